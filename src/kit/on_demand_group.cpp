/*
 * Creates and removes a group's members together, on the host's flags. Each query goes through a
 * per-member count that is retaken only when the runtime's population differs from the stored one.
 * A group only partly present counts as neither absent nor complete, so it is neither created
 * again nor removed.
 */
#include "kit/on_demand_group.h"

#include "kit/tolerance.h"

namespace qv::kit {

bool idle_count(Visibility v, double& counter, double by, double limit) {
  // Any value above one half counts as true: only a plain 0 arms the timeout.
  if (v.disarmed > 0.5) return false;
  counter += by;
  // From 0, with `by` 2 and `limit` 1200, this fires on the 600th armed call; the tolerance keeps
  // rounding residue from delaying it by one.
  if (counter <= limit - kTolerance) return false;
  v.wanted = 0;
  v.disarmed = 1;
  counter = 0;
  return true;
}

void OnDemandGroup::add(GroupMember m) {
  if (find(m.name) != nullptr) return;
  members_.push_back(std::move(m));
  counts_.push_back(0);
  counted_at_.push_back(0);  // no population is 0: counted on first use
}

int OnDemandGroup::count_of(const Runtime& rt, size_t i) const {
  if (counted_at_[i] != rt.population()) {
    counts_[i] = members_[i].count(rt);
    counted_at_[i] = rt.population();
  }
  return counts_[i];
}

const GroupMember* OnDemandGroup::find(const std::string& name) const {
  for (const GroupMember& m : members_) if (m.name == name) return &m;
  return nullptr;
}

bool OnDemandGroup::none_exist(const Runtime& rt) const {
  if (members_.empty()) return false;
  for (size_t i = 0; i < members_.size(); ++i) if (count_of(rt, i) != 0) return false;
  return true;
}

bool OnDemandGroup::all_exist(const Runtime& rt) const {
  if (members_.empty()) return false;
  for (size_t i = 0; i < members_.size(); ++i) if (count_of(rt, i) != members_[i].full_count) return false;
  return true;
}

bool OnDemandGroup::show_if(Runtime& rt, bool wanted, double x, double y) const {
  if (!wanted || !none_exist(rt)) return false;
  for (const GroupMember& m : members_) m.create(rt, x, y);
  return true;
}

bool OnDemandGroup::hide_if(Runtime& rt, bool unwanted) const {
  if (!unwanted || !all_exist(rt)) return false;
  for (const GroupMember& m : members_) m.remove(rt);
  return true;
}

void OnDemandGroup::step(Runtime& rt, double x, double y, Visibility v, double& counter, double by,
                         double limit) const {
  show_if(rt, is(v.wanted, 1), x, y);
  idle_count(v, counter, by, limit);
  // `v` holds references, so a timeout that fired just above is seen here and removes a complete
  // group in the same update.
  hide_if(rt, is(v.wanted, 0));
}

}  // namespace qv::kit
