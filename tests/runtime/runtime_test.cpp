/*
 * Probe components write each callback they receive into one log as "name:event", and the tests
 * compare that log with the exact sequence they expect. A test registers screens whose builders
 * create the probes, opens one, queues pointer or key events and runs frames one at a time.
 * Clearing the log between steps cuts off what came before, so an expected list covers just the
 * frames run since. The image library has a plain test of its own, without a runtime.
 */
#include "runtime/runtime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qv {
namespace {

// Points at the running test's log between SetUp and TearDown and is null otherwise, in which case
// Probe::log drops the entry.
std::vector<std::string>* g_log = nullptr;

class Probe : public Component {
 public:
  // Held events are left out of the default, so a probe that should log "held" has to pass
  // kPointerHeld itself. The tests press at points such as (10, 10), inside this area, and use
  // (500, 500) for a miss.
  explicit Probe(std::string name, unsigned events = kPointerPress | kPointerRelease) : name_(std::move(name)) {
    pointer_events = events;
    set_touch_area({0, 0, 100, 100});
  }
  void on_create() override { log("create"); }
  void on_update() override { log("update"); }
  void on_draw(Canvas&) override { log("draw"); }
  void on_press() override { log("press"); }
  void on_release() override { log("release"); }
  void on_held() override { log("held"); }
  void on_key_down(Key) override { log("key"); }
  // The index follows the word with no separator: alarm 1 of probe "p" is logged as "p:alarm1",
  // the exact text the tests search for.
  void on_alarm(int i) override { log("alarm" + std::to_string(i)); }
  void on_app_end() override { log("end"); }
  const char* type_name() const override { return "Probe"; }
  void log(const std::string& what) { if (g_log) g_log->push_back(name_ + ":" + what); }

 private:
  std::string name_;
};

// A distinct type below Probe, so that a query by type can be told from one that also takes in
// subclasses.
class Other : public Probe {
 public:
  Other() : Probe("other") {}
  const char* type_name() const override { return "Other"; }
};

struct RuntimeTest : ::testing::Test {
  Canvas canvas{1.0};
  ImageLibrary images;
  // Constructed from the two members above, which must stay declared before it.
  Runtime rt{canvas, images, 60};
  std::vector<std::string> log;
  void SetUp() override { g_log = &log; }
  // The log is declared after the runtime and so is destroyed before it. Clearing the pointer here
  // keeps any callback made while the runtime goes down from writing to a dead vector.
  void TearDown() override { g_log = nullptr; }
};

TEST_F(RuntimeTest, FramePhasesRunInOrderAndDrawFollowsDepth) {
  rt.register_screen("s", [](Runtime& r) {
    r.create<Probe>(0, 0, "back")->depth = 10;
    r.create<Probe>(0, 0, "front")->depth = -5;
  });
  // Outside a frame the switch happens at once: both creations are in the log before any frame has
  // run.
  rt.goto_screen("s");
  EXPECT_EQ(log, (std::vector<std::string>{"back:create", "front:create"}));
  log.clear();
  rt.queue_pointer({PointerEvent::Kind::Press, 10, 10});
  rt.run_frame();
  // The topmost (front) takes the press; updates in creation order; draws back to front.
  EXPECT_EQ(log, (std::vector<std::string>{"front:press", "back:update", "front:update", "back:draw", "front:draw"}));
}

// The draw order is kept between frames: a depth changed, a component created or one
// destroyed each put it right in the very next frame.
TEST_F(RuntimeTest, DrawOrderFollowsDepthChangesFrameByFrame) {
  Probe* a = nullptr;
  Probe* b = nullptr;
  // The builder runs inside goto_screen below, so a and b are null until that call has returned.
  rt.register_screen("s", [&](Runtime& r) {
    a = r.create<Probe>(0, 0, "a");
    b = r.create<Probe>(0, 0, "b");
  });
  rt.goto_screen("s");
  auto draws = [&] {
    log.clear();
    rt.run_frame();
    std::vector<std::string> out;
    for (const std::string& e : log)
      if (e.ends_with(":draw")) out.push_back(e.substr(0, e.size() - 5));
    return out;
  };
  using L = std::vector<std::string>;
  EXPECT_EQ(draws(), (L{"a", "b"}));  // ties: creation order
  EXPECT_EQ(draws(), (L{"a", "b"}));
  // The larger depth is drawn first: b at 1 now comes before a, still at 0.
  b->depth = 1;
  EXPECT_EQ(draws(), (L{"b", "a"}));
  // Nothing changed since the last frame, so the kept order has to stand as it was.
  EXPECT_EQ(draws(), (L{"b", "a"}));
  Probe* c = rt.create<Probe>(0, 0, "c");
  // The depth is set after the creation, so the next frame has to place the new component by 2,
  // ahead of b at 1 and a at 0.
  c->depth = 2;
  EXPECT_EQ(draws(), (L{"c", "b", "a"}));
  rt.destroy(b);
  EXPECT_EQ(draws(), (L{"c", "a"}));
  // Moves a from last to first, past c at 2.
  a->depth = 3;
  EXPECT_EQ(draws(), (L{"a", "c"}));
}

// Sets found once are handed out again from a table by number: a set put anew, a library
// cleared or one taken over answer as the map does.
TEST(ImageLibraryTest, FoundSetsFollowEveryChange) {
  ImageLibrary lib;
  auto one = std::make_shared<ImageSet>(), two = std::make_shared<ImageSet>();
  lib.put(5, one);
  EXPECT_EQ(lib.get(5), one.get());
  // Asked twice on purpose: the second answer may come from the table that the first one filled,
  // and must be the same.
  EXPECT_EQ(lib.get(5), one.get());
  lib.put(5, two);
  EXPECT_EQ(lib.get(5), two.get());
  // A miss comes first, so that the pending set put next shows whether an earlier null answer is
  // wrongly kept.
  EXPECT_EQ(lib.get(6), nullptr);
  lib.put_pending({6}, [&](ImageLibrary& l) { l.put(6, one); });
  EXPECT_EQ(lib.get(6), one.get());
  // A number far beyond the others, and below a negative one, try the ends of the table's range.
  lib.put(100000, one);
  EXPECT_EQ(lib.get(100000), one.get());
  EXPECT_EQ(lib.get(-1), nullptr);
  ImageLibrary other;
  other.put(5, one);
  // Number 5 held the second set until now. After the take it answers with the other library's
  // set, and the other library no longer has it.
  lib.take(other);
  EXPECT_EQ(lib.get(5), one.get());
  EXPECT_EQ(other.get(5), nullptr);
  lib.clear();
  EXPECT_EQ(lib.get(5), nullptr);
  EXPECT_EQ(lib.get(6), nullptr);
}

TEST_F(RuntimeTest, CreatedInUpdateIsDrawnSameFrameDestroyedIsGoneAtOnce) {
  struct Spawner : Probe {
    Spawner() : Probe("spawner") {}
    void on_update() override {
      Probe::on_update();
      // The flag limits the creation to one; without it each update would add another component.
      if (!spawned) { runtime().create<Other>(0, 0); spawned = true; }
    }
    bool spawned = false;
  };
  rt.register_screen("s", [](Runtime& r) { r.create<Spawner>(0, 0); });
  rt.goto_screen("s");
  log.clear();
  rt.run_frame();
  // The new component is drawn in this frame but gets no update in it, since it was created while
  // the updates were running.
  EXPECT_EQ(log, (std::vector<std::string>{"spawner:update", "other:create", "spawner:draw", "other:draw"}));
  ASSERT_EQ(rt.count<Other>(), 1);
  rt.destroy(rt.first<Other>());
  // No frame runs between the destroy and this query, so the component must be gone from queries
  // immediately.
  EXPECT_FALSE(rt.exists<Other>());
  EXPECT_EQ(rt.count<Probe>(), 1);  // queries see the subclass hierarchy
}

TEST_F(RuntimeTest, ScreenSwitchRequestedInHandlerHappensAtEndOfFrame) {
  struct Switcher : Probe {
    Switcher() : Probe("switcher") {}
    // Called from inside a frame, the request has to wait: the old screen still gets its update
    // and draw, and the new one is built after them.
    void on_release() override { Probe::on_release(); runtime().goto_screen("b"); }
  };
  rt.register_screen("a", [](Runtime& r) { r.create<Switcher>(0, 0); });
  rt.register_screen("b", [](Runtime& r) { r.create<Other>(0, 0); });
  rt.goto_screen("a");
  log.clear();
  rt.queue_pointer({PointerEvent::Kind::Release, 5, 5});
  rt.run_frame();
  // The list ends with the creation: the new screen's component is neither updated nor drawn until
  // the following frame.
  EXPECT_EQ(log, (std::vector<std::string>{"switcher:release", "switcher:update", "switcher:draw", "other:create"}));
  EXPECT_EQ(rt.screen(), "b");
  EXPECT_TRUE(rt.released_anywhere());
}

TEST_F(RuntimeTest, KeysAlarmsAndAppEndReachEveryComponent) {
  rt.register_screen("s", [](Runtime& r) {
    // Alarm 1 with a count of 2 fires in the second frame, and once.
    r.create<Probe>(0, 0, "p")->set_alarm(1, 2);
    r.create<Other>(0, 0);
  });
  rt.goto_screen("s");
  log.clear();
  rt.queue_key(Key::Back, true);
  rt.run_frame();
  rt.queue_key(Key::Back, true);  // still held: not a new press
  rt.run_frame();
  int keys = 0, alarms = 0;
  for (const auto& l : log) { keys += l.ends_with(":key"); alarms += l == "p:alarm1"; }
  // One key press reaching two components makes 2; had the repeat counted as a press, it would be
  // 4.
  EXPECT_EQ(keys, 2);
  EXPECT_EQ(alarms, 1);
  log.clear();
  rt.end_app();
  // The second call must add nothing: each component hears of the end once.
  rt.end_app();
  EXPECT_EQ(log, (std::vector<std::string>{"p:end", "other:end"}));
}

// An alarm's handler that creates a component or destroys one: the new one updates in that
// very frame, the destroyed one no more.
class Spawner : public Probe {
 public:
  Spawner(Runtime& rt, Probe* victim) : Probe("spawner"), rt_(rt), victim_(victim) {}
  void on_alarm(int i) override {
    Probe::on_alarm(i);
    if (i == 0) rt_.create<Probe>(0, 0, "spawned");
    // The victim is destroyed here and the pointer dangles afterwards, so alarm 1 must not be set
    // a second time.
    if (i == 1) rt_.destroy(victim_);
  }

 private:
  Runtime& rt_;
  Probe* victim_;
};

TEST_F(RuntimeTest, WhatAnAlarmCreatesUpdatesInItsFrameAndWhatItDestroysDoesNot) {
  rt.register_screen("s", [](Runtime& r) {
    Probe* victim = r.create<Probe>(0, 0, "victim");
    // The arguments after the position go on to the constructor, which is how the spawner gets its
    // victim.
    Spawner* s = r.create<Spawner>(0, 0, r, victim);
    s->set_alarm(0, 1);
    s->set_alarm(1, 2);
  });
  rt.goto_screen("s");
  log.clear();
  rt.run_frame();
  // Alarms run before all updates. The spawned probe therefore exists when the updates start and
  // takes its turn last, in creation order.
  EXPECT_EQ(log, (std::vector<std::string>{"spawner:alarm0", "spawned:create", "victim:update", "spawner:update",
                                           "spawned:update", "victim:draw", "spawner:draw", "spawned:draw"}));
  log.clear();
  rt.run_frame();
  // The victim falls to alarm 1 before the updates, so it has neither an update nor a draw in this
  // frame.
  EXPECT_EQ(log, (std::vector<std::string>{"spawner:alarm1", "spawner:update", "spawned:update", "spawner:draw",
                                           "spawned:draw"}));
}

// Alarm 0's handler sets alarm 1 to 3: it fires 3 frames later, not 2, although alarm 1
// is counted after alarm 0 in the same frame.
class Chain : public Probe {
 public:
  Chain() : Probe("chain") {}
  void on_alarm(int i) override {
    Probe::on_alarm(i);
    if (i == 0) set_alarm(1, 3);
  }
};

TEST_F(RuntimeTest, AnAlarmSetByAnotherAlarmRunsItsFullCount) {
  rt.register_screen("s", [](Runtime& r) { r.create<Chain>(0, 0)->set_alarm(0, 1); });
  rt.goto_screen("s");
  std::vector<int> fired;
  for (int frame = 1; frame <= 6; ++frame) {
    log.clear();
    rt.run_frame();
    for (const auto& l : log)
      if (l == "chain:alarm1") fired.push_back(frame);
  }
  // Alarm 0 fires in frame 1 and sets a count of 3, giving 1 + 3 = 4. If the new count were
  // already lowered in frame 1, this would be 3. The frames after the fourth show that it does not
  // fire again.
  EXPECT_EQ(fired, (std::vector<int>{4}));
}

TEST_F(RuntimeTest, PointerGoesOnlyToComponentsThatTakeThatKind) {
  rt.register_screen("s", [](Runtime& r) {
    r.create<Probe>(0, 0, "releases", kPointerRelease);
    // Depth -1 puts this one on top, yet it takes no releases, so the release must pass through to
    // the probe beneath.
    r.create<Probe>(0, 0, "presses", kPointerPress)->depth = -1;
  });
  rt.goto_screen("s");
  log.clear();
  rt.queue_pointer({PointerEvent::Kind::Press, 1, 1});
  rt.queue_pointer({PointerEvent::Kind::Release, 1, 1});
  rt.queue_pointer({PointerEvent::Kind::Release, 500, 500});  // outside every area
  rt.run_frame();
  EXPECT_EQ(log[0], "presses:press");
  EXPECT_EQ(log[1], "releases:release");
  // An update directly after the release shows that the release outside both areas was delivered
  // to neither probe.
  EXPECT_EQ(log[2], "releases:update");
}

TEST_F(RuntimeTest, CancelledPressEndsWithoutARelease) {
  rt.register_screen("s", [](Runtime& r) { r.create<Probe>(0, 0, "p", kPointerPress | kPointerRelease | kPointerHeld); });
  rt.goto_screen("s");
  log.clear();
  rt.queue_pointer({PointerEvent::Kind::Press, 1, 1});
  rt.run_frame();
  EXPECT_TRUE(rt.pointer_down());
  rt.queue_pointer({PointerEvent::Kind::Cancel, 1, 1});
  rt.run_frame();
  EXPECT_FALSE(rt.pointer_down());
  EXPECT_FALSE(rt.released_anywhere());
  for (const auto& l : log) EXPECT_NE(l, "p:release");
  // The test compares counts instead of fixing a number: however many held events came before the
  // cancel, one more frame must add none.
  const auto held = std::count(log.begin(), log.end(), "p:held");
  rt.run_frame();
  EXPECT_EQ(std::count(log.begin(), log.end(), "p:held"), held);  // not held after the cancel
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// Switches screens on the press, as menu entries and page switches do.
class PressSwitcher : public Component {
 public:
  // Derived from Component and not Probe, so it logs nothing and the log holds the second screen's
  // events alone.
  PressSwitcher() {
    pointer_events = kPointerPress;
    set_touch_area({0, 0, 100, 100});
  }
  void on_press() override { runtime().goto_screen("second"); }
  const char* type_name() const override { return "PressSwitcher"; }
};

class HeldProbe : public Probe {
 public:
  // Takes all three kinds, so a missing "held" or "release" in the log is due to the runtime's
  // handling of the touch and not to the probe's mask.
  HeldProbe() : Probe("under", kPointerPress | kPointerRelease | kPointerHeld) {}
  void on_held() override { log("held"); }
  const char* type_name() const override { return "HeldProbe"; }
};

TEST_F(RuntimeTest, ATouchThatSwitchedScreensIsNoTapOrHoldOnTheNewScreen) {
  rt.register_screen("first", [](Runtime& r) { r.create<PressSwitcher>(0, 0); });
  rt.register_screen("second", [](Runtime& r) { r.create<HeldProbe>(0, 0); });
  rt.goto_screen("first");
  rt.queue_pointer({PointerEvent::Kind::Press, 10, 10});
  rt.run_frame();
  EXPECT_EQ(rt.screen(), "second");
  log.clear();
  rt.run_frame();  // the finger stays down over the new screen's component
  // The touch is still down as a fact, but it belongs to the old screen: pointer_down reports the
  // first, pointer_held the second.
  EXPECT_TRUE(rt.pointer_down());
  EXPECT_FALSE(rt.pointer_held()) << "what follows a held finger leaves this one alone";
  rt.queue_pointer({PointerEvent::Kind::Release, 10, 10});
  rt.run_frame();
  for (const std::string& line : log) {
    EXPECT_NE(line, "under:held");
    EXPECT_NE(line, "under:release");
  }
  EXPECT_TRUE(rt.released_anywhere()) << "the release still ends the touch";
  // The next touch is the new screen's own.
  log.clear();
  rt.queue_pointer({PointerEvent::Kind::Press, 10, 10});
  rt.run_frame();
  // True in the very frame of the press, because this touch began on the screen that is now
  // showing.
  EXPECT_TRUE(rt.pointer_held());
  rt.queue_pointer({PointerEvent::Kind::Release, 10, 10});
  rt.run_frame();
  EXPECT_NE(std::find(log.begin(), log.end(), "under:press"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "under:held"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "under:release"), log.end());
}

// A full-screen advert takes the touches made while it is up; one still down when it goes is
// no tap or hold on what lies under the finger.
TEST_F(RuntimeTest, ATouchTheGrabTookIsNoTapOrHoldAfterTheGrabEnds) {
  rt.register_screen("only", [](Runtime& r) { r.create<HeldProbe>(0, 0); });
  rt.goto_screen("only");
  bool up = true;
  int grabbed = 0;
  Runtime::InputGrab grab;
  // Reads the local flag by reference, so setting it to false later ends the grab without another
  // call to the runtime.
  grab.active = [&up] { return up; };
  grab.pointer = [&grabbed](const PointerEvent&) { ++grabbed; };
  rt.set_input_grab(std::move(grab));
  rt.queue_pointer({PointerEvent::Kind::Press, 10, 10});
  rt.run_frame();
  // The press went to the grab, and so it does not count as held for the components below.
  EXPECT_EQ(grabbed, 1);
  EXPECT_FALSE(rt.pointer_held());
  up = false;
  log.clear();
  // The grab is over but the finger has not lifted; this frame must not hand the old touch to the
  // probe under it.
  rt.run_frame();
  EXPECT_FALSE(rt.pointer_held());
  rt.queue_pointer({PointerEvent::Kind::Release, 10, 10});
  rt.run_frame();
  for (const std::string& line : log) {
    EXPECT_NE(line, "under:held");
    EXPECT_NE(line, "under:release");
  }
}

}  // namespace
}  // namespace qv
