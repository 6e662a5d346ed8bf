// On-demand groups: components created as a whole while a flag wants them and removed as a
// whole while it does not, with an idle timeout that stops wanting them after a while.
// The control bar, the stopwatch and timer control rows, the saving indicator, the
// gold-needed notice and the change overlays are such groups.
//
// A group is a table of members; a member is one kind of component (or a family of them)
// that the group creates at an offset from its host, counts and removes:
//
//   kit::OnDemandGroup row;
//   row.add(kit::member<StopwatchResetButton>("reset", 19, 518, std::ref(app)));
//   row.add(kit::member<StopwatchStartButton>("start", 439, 518, std::ref(app)));
//
// The host runs it from its update, usually in the three-step form
//
//   kit::Visibility vis{st.stop_react, st.stop_a};
//   row.step(rt, x, y, vis, intertime, /*by=*/2, /*limit=*/20 * rt.fps());
//
// (create when wanted and none exists; count the idle timeout; remove when not wanted and
// all exist). A host with another order calls show_if, idle_count and hide_if itself.
// Constructor arguments given to member() are copied into the table: pass references as
// std::ref.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/runtime.h"

namespace qv::kit {

struct GroupMember {
  std::string name;
  // Creates the member relative to the host's position.
  std::function<void(Runtime& rt, double x, double y)> create;
  // How many of its components exist now, and how many when it is fully present. The
  // count may depend only on which components live (their types and fixed roles): the
  // group asks again only after the runtime's population changed.
  std::function<int(const Runtime& rt)> count;
  int full_count = 1;
  std::function<void(Runtime& rt)> remove;
};

// One component of type T at (dx, dy) from the host, counted and removed by its type: every
// live T (subclasses too) counts, so give each member of a group a type of its own.
template <class T, class... Args>
GroupMember member(std::string name, double dx, double dy, Args... args) {
  GroupMember m;
  m.name = std::move(name);
  m.create = [dx, dy, args...](Runtime& rt, double x, double y) { rt.create<T>(x + dx, y + dy, args...); };
  m.count = [](const Runtime& rt) { return rt.count<T>(); };
  m.full_count = 1;
  m.remove = [](Runtime& rt) { rt.destroy_all<T>(); };
  return m;
}

// The pair of flags that drives a group: `wanted` (1: on screen) and `disarmed` (0: the
// idle timeout is counting). Both refer to fields of the app's state record.
struct Visibility {
  double& wanted;
  double& disarmed;
};

// One idle count: while armed, `counter` gains `by`; once it reaches `limit` the group is no
// longer wanted, the timeout disarms and the counter starts again from 0. True when it fired.
// A counter left alone while disarmed keeps its count and resumes from it.
bool idle_count(Visibility v, double& counter, double by, double limit);

class OnDemandGroup {
 public:
  // Adds a member at the end of the creation order. A name already in the group is ignored,
  // so registering twice adds nothing.
  void add(GroupMember m);
  bool empty() const { return members_.empty(); }
  size_t size() const { return members_.size(); }
  const GroupMember* find(const std::string& name) const;
  const std::vector<GroupMember>& members() const { return members_; }

  // An empty group has nothing to show, so it counts as neither absent nor present.
  bool none_exist(const Runtime& rt) const;
  bool all_exist(const Runtime& rt) const;

  // Creates every member, in order, when `wanted` and none of the group exists. True when
  // it created them.
  bool show_if(Runtime& rt, bool wanted, double x, double y) const;
  // Removes every member when `unwanted` and all of the group exists. True when it did.
  bool hide_if(Runtime& rt, bool unwanted) const;

  // The usual host update: show (wanted is 1), one idle count of `by`, hide (wanted is 0).
  void step(Runtime& rt, double x, double y, Visibility v, double& counter, double by, double limit) const;

 private:
  // Member i's count, remembered with the runtime population it was taken at: the groups
  // are asked every frame, the components change rarely.
  int count_of(const Runtime& rt, size_t i) const;

  std::vector<GroupMember> members_;
  mutable std::vector<int> counts_;
  mutable std::vector<uint64_t> counted_at_;
};

}  // namespace qv::kit
