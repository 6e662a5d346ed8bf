// The control kit on a bare runtime: pop-in, image numbers, re-creation in place and the
// on-demand group with its idle timeout.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/image_counter.h"
#include "kit/on_demand_group.h"
#include "kit/pop_in_control.h"
#include "kit/recreate.h"
#include "runtime/runtime.h"

namespace qv {
namespace {

struct KitTest : ::testing::Test {
  Canvas canvas{1.0};
  ImageLibrary images;
  Runtime rt{canvas, images, 30};
  void SetUp() override {
    rt.register_screen("s", [](Runtime&) {});
    rt.goto_screen("s");
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt.run_frame();
  }
  void tap(const Component& c) {
    rt.queue_pointer({PointerEvent::Kind::Press, c.x, c.y});
    rt.queue_pointer({PointerEvent::Kind::Release, c.x, c.y});
    rt.run_frame();
  }
};

// A control that shows `counter` and, tapped, advances it and re-creates itself.
class Counter : public kit::PopInControl {
 public:
  Counter(double& counter, int& creations) : PopInControl(7, {-10, -10, 20, 20}), counter_(counter), creations_(creations) {}
  void on_create() override {
    PopInControl::on_create();
    ++creations_;
  }
  void on_release() override {
    kit::advance_image_number(counter_);
    kit::recreate_in_place(*this, counter_, creations_);
  }
  void on_draw(Canvas&) override {}
  const char* type_name() const override { return "Counter"; }

 protected:
  double shown_frame() const override { return counter_; }

 private:
  double& counter_;
  int& creations_;
};

class Plain : public Component {
 public:
  void on_draw(Canvas&) override {}
  const char* type_name() const override { return "Plain"; }
};
// Members of one group, each its own type: a member counts every live component of its type.
struct Left : Plain {};
struct Right : Plain {};
struct Part : Plain {};
struct Tally : Plain {
  explicit Tally(int& made) { ++made; }
};

TEST_F(KitTest, PopInGrowsSettlesAndRestsAtOne) {
  double n = 0;
  int creations = 0;
  Counter* c = rt.create<Counter>(100, 100, n, creations);
  EXPECT_EQ(c->xscale, 1);
  const double expected[] = {1.1, 1.05, 1.0, 1.0, 1.0};
  for (double scale : expected) {
    frames(1);
    EXPECT_NEAR(c->xscale, scale, 1e-9);
    EXPECT_EQ(c->yscale, c->xscale);
  }
  EXPECT_EQ(c->xscale, 1.0);  // exactly, not 1 - residue
  EXPECT_TRUE(c->pop_in().resting());
  // Restarting mid-pop begins again from 1.
  kit::PopIn pop;
  pop.start(*c);
  pop.update(*c);
  pop.start(*c);
  EXPECT_EQ(c->xscale, 1);
  EXPECT_EQ(pop.step(), kit::PopIn::kGrowStep);
  EXPECT_FALSE(pop.settling());
}

TEST_F(KitTest, ImageNumbersRunOneTwoOneTwoOrWrapToZero) {
  struct Row {
    const char* name;
    bool to_zero;
    std::vector<double> seen;
  } rows[] = {{"advance", false, {1, 2, 1, 2, 1}}, {"wrapping to zero", true, {1, 2, 0, 1, 2, 0}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    double n = 0;
    for (double want : row.seen) {
      const bool wrapped = row.to_zero ? kit::advance_wrapping_to_zero(n) : (kit::advance_image_number(n), false);
      EXPECT_EQ(n, want);
      EXPECT_EQ(wrapped, row.to_zero && want == 0);
    }
  }
  // Residue just above 2 still counts as 2.
  double n = 1 + 1e-9;
  kit::advance_image_number(n);
  EXPECT_NEAR(n, 2, 1e-8);
}

TEST_F(KitTest, ATapRecreatesTheControlInPlaceWithItsNewFrameAndAFreshPop) {
  double n = 0;
  int creations = 0;
  Counter* first = rt.create<Counter>(300, 200, n, creations);
  first->depth = 3;  // the constructor's depth, not the old one's, goes with the new control
  frames(4);
  const uint64_t serial = first->serial();
  tap(*first);
  ASSERT_EQ(rt.count<Counter>(), 1);
  Counter* fresh = rt.first<Counter>();
  EXPECT_NE(fresh->serial(), serial);
  EXPECT_EQ(creations, 2);
  EXPECT_EQ(fresh->x, 300);
  EXPECT_EQ(fresh->y, 200);
  EXPECT_EQ(fresh->depth, 0);
  EXPECT_EQ(fresh->image, 7);
  EXPECT_EQ(fresh->image_index, 1);
  EXPECT_EQ(fresh->image_speed, 0);
  // Created in the input phase, it already took its first pop step in this frame.
  EXPECT_NEAR(fresh->xscale, 1.1, 1e-9);
  tap(*fresh);
  EXPECT_EQ(rt.first<Counter>()->image_index, 2);
  tap(*rt.first<Counter>());
  EXPECT_EQ(rt.first<Counter>()->image_index, 1);
}

TEST_F(KitTest, ReplacedControlLeavesQueriesAtOnceAndTheCountNeverDips) {
  double n = 0;
  int creations = 0;
  Counter* old = rt.create<Counter>(0, 0, n, creations);
  Counter* fresh = kit::recreate_in_place(*old, n, creations);
  EXPECT_TRUE(old->destroyed());
  EXPECT_EQ(rt.count<Counter>(), 1);
  EXPECT_EQ(rt.first<Counter>(), fresh);
  EXPECT_EQ(rt.components().size(), 1u);
}

kit::OnDemandGroup three_member_group() {
  kit::OnDemandGroup g;
  g.add(kit::member<Left>("left", 19, 518));
  g.add(kit::member<Right>("right", 859, 518));
  kit::GroupMember pair = kit::member<Part>("pair", 0, 0);  // a family: two of one type
  pair.create = [](Runtime& r, double x, double y) {
    r.create<Part>(x, y);
    r.create<Part>(x + 1, y);
  };
  pair.full_count = 2;
  g.add(pair);
  g.add(kit::member<Left>("right", 0, 0));  // a name already there adds nothing
  return g;
}

// The group remembers its members' counts between frames: whatever changes the components
// (a screen change, a frame's creations, another runtime) is seen at the next question.
TEST_F(KitTest, GroupCountsFollowEveryChangeOfTheComponents) {
  const kit::OnDemandGroup g = three_member_group();
  ASSERT_TRUE(g.show_if(rt, true, 0, 0));
  frames(2);
  EXPECT_TRUE(g.all_exist(rt));
  rt.goto_screen("s");
  frames(1);
  EXPECT_TRUE(g.none_exist(rt));
  rt.create<Left>(0, 0);
  EXPECT_FALSE(g.none_exist(rt));
  Runtime other{canvas, images, 30};
  EXPECT_TRUE(g.none_exist(other));
  EXPECT_FALSE(g.none_exist(rt));
}

TEST_F(KitTest, GroupIsCreatedAndRemovedOnlyAsAWhole) {
  const kit::OnDemandGroup g = three_member_group();
  ASSERT_EQ(g.size(), 3u);
  EXPECT_TRUE(g.none_exist(rt));
  EXPECT_FALSE(g.show_if(rt, false, 10, 20));
  EXPECT_EQ(rt.components().size(), 0u);
  EXPECT_TRUE(g.show_if(rt, true, 10, 20));
  const std::vector<Component*> made = rt.components();
  ASSERT_EQ(made.size(), 4u);
  EXPECT_EQ(made[0]->x, 29);
  EXPECT_EQ(made[0]->y, 538);
  EXPECT_NE(dynamic_cast<Right*>(made[1]), nullptr);
  EXPECT_EQ(made[1]->x, 869);
  EXPECT_EQ(made[3]->x, 11);
  EXPECT_TRUE(g.all_exist(rt));
  EXPECT_FALSE(g.show_if(rt, true, 10, 20));  // already there: nothing doubles
  EXPECT_EQ(rt.components().size(), 4u);

  // One component of the family gone: neither show nor hide acts.
  rt.destroy(made[3]);
  EXPECT_FALSE(g.hide_if(rt, true));
  EXPECT_FALSE(g.show_if(rt, true, 10, 20));
  EXPECT_EQ(rt.components().size(), 3u);
  rt.create<Part>(0, 0);
  EXPECT_FALSE(g.hide_if(rt, false));
  EXPECT_TRUE(g.hide_if(rt, true));
  EXPECT_EQ(rt.components().size(), 0u);

  // Constructor arguments are copied into the table; a reference travels as std::ref.
  int tallies = 0;
  kit::OnDemandGroup by_ref;
  by_ref.add(kit::member<Tally>("tally", 0, 0, std::ref(tallies)));
  by_ref.show_if(rt, true, 0, 0);
  by_ref.hide_if(rt, true);
  by_ref.show_if(rt, true, 0, 0);
  EXPECT_EQ(tallies, 2);

  const kit::OnDemandGroup empty;
  EXPECT_FALSE(empty.show_if(rt, true, 0, 0));
  EXPECT_FALSE(empty.hide_if(rt, true));
}

// A row host in the usual three-step form, with the stopwatch row's numbers.
class RowHost : public Component {
 public:
  RowHost(kit::OnDemandGroup& group, double& wanted, double& disarmed) : group_(group), wanted_(wanted), disarmed_(disarmed) {}
  void on_update() override {
    group_.step(runtime(), x, y, {wanted_, disarmed_}, intertime, 2, 20 * runtime().fps());
  }
  void on_draw(Canvas&) override {}
  const char* type_name() const override { return "RowHost"; }
  double intertime = 0;

 private:
  kit::OnDemandGroup& group_;
  double& wanted_;
  double& disarmed_;
};

TEST_F(KitTest, IdleTimeoutHidesTheRowTenSecondsAfterArmingInThatSameFrame) {
  kit::OnDemandGroup g;
  g.add(kit::member<Left>("only", 0, 0));
  double wanted = 1, disarmed = 0;
  RowHost* host = rt.create<RowHost>(0, 0, g, wanted, disarmed);
  frames(1);
  EXPECT_EQ(rt.count<Left>(), 1);
  frames(298);  // 299 frames: 598 of 600
  EXPECT_EQ(wanted, 1);
  EXPECT_EQ(host->intertime, 598);
  frames(1);  // frame 300 = 10 s at 30 frames per second
  EXPECT_EQ(wanted, 0);
  EXPECT_EQ(disarmed, 1);
  EXPECT_EQ(host->intertime, 0);
  EXPECT_EQ(rt.count<Left>(), 0);  // removed by the same update

  // Wanted again but disarmed: it stays.
  wanted = 1;
  frames(1000);
  EXPECT_EQ(rt.count<Left>(), 1);
  EXPECT_EQ(host->intertime, 0);
}

TEST_F(KitTest, DisarmedTimeoutKeepsItsCountAndResumes) {
  double wanted = 1, disarmed = 0, counter = 0;
  const kit::Visibility vis{wanted, disarmed};
  for (int i = 0; i < 100; ++i) EXPECT_FALSE(kit::idle_count(vis, counter, 2, 600));
  disarmed = 1;
  for (int i = 0; i < 100; ++i) kit::idle_count(vis, counter, 2, 600);
  EXPECT_EQ(counter, 200);
  disarmed = 0;
  for (int i = 0; i < 199; ++i) EXPECT_FALSE(kit::idle_count(vis, counter, 2, 600));
  EXPECT_TRUE(kit::idle_count(vis, counter, 2, 600));  // 600 reached: fires
  EXPECT_EQ(wanted, 0);
  EXPECT_EQ(counter, 0);
}

}  // namespace
}  // namespace qv
