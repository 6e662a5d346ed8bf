// The alert settings screens driven frame by frame: what each screen holds and draws, the
// toggles reacting on the press, the schedule switch's walk-throughs, the catalogue with its
// overlay and gold-needed notices (timed to the frame), the current-choice, check and stop
// buttons, and the sound screen.
#include "alerts/alert_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alerts/effect_components.h"
#include "alerts/layout.h"
#include "alerts/schedule_components.h"
#include "alerts/sound_components.h"
#include "art/alert_art.h"
#include "screens/screens_fixture.h"
#include "screens/settings_menu.h"

namespace qv {
namespace {

namespace L = alerts_layout;

// Adds ways to press a component, find it by type and role, and read back what the last frame drew
// or what the platform was asked to play. Looks are read from the display list rather than from a
// component's fields, so a check of a look also shows that the component was drawn.
struct AlertScreensTest : testing::ScreensFixture {
  // Queues press and release at the centre of the touch area and runs one frame, so both fall in
  // the same frame. A component covered by another at that point is not reached, which is why some
  // tests call on_press directly. A null component records a failure, but the assertion returns
  // from this helper only and the calling test runs on.
  void press_on(const Component* c) {
    ASSERT_NE(c, nullptr);
    const Rect a = c->touch_area();
    rt.queue_pointer({PointerEvent::Kind::Press, a.left + a.w / 2, a.top + a.h / 2});
    rt.queue_pointer({PointerEvent::Kind::Release, a.left + a.w / 2, a.top + a.h / 2});
    frames(1);
  }
  template <class T>
  T* nth(int i) const {
    const std::vector<T*> all = rt.all<T>();
    return i < static_cast<int>(all.size()) ? all[static_cast<size_t>(i)] : nullptr;
  }
  // The role tells components of one type apart: an hour or effect number as text, or the side,
  // hourly or timer.
  template <class T>
  T* member(const std::string& role) const { return find<T>(role); }
  // The frame the last draw showed at (x, y) from image set `id`; -1 when none.
  int frame_at(ImageSetId id, double x, double y) const {
    // Positions are compared exactly and the first match wins, so this finds only images drawn at
    // precisely the given point.
    for (const DrawCommand& c : commands_of(id))
      if (c.x == x && c.y == y) return c.frame;
    return -1;
  }
  // A null component gives -2, which keeps a failed lookup apart from -1, a component that was not
  // drawn at its position.
  int frame_of(const Component* c) const { return c ? frame_at(c->image, c->x, c->y) : -2; }
  bool text_drawn(const std::string& text) const {
    for (const DrawCommand& c : canvas.display_list())
      if (c.kind == DrawCommand::Kind::Text && c.text == text) return true;
    return false;
  }
  // Reads the log without emptying it, so calls from earlier steps are included; a test that needs
  // a fresh start calls platform.log.take() first.
  std::vector<ServiceCall> calls(const char* kind) {
    std::vector<ServiceCall> out;
    for (const ServiceCall& c : platform.log.peek())
      if (c.kind == kind) out.push_back(c);
    return out;
  }
  // The effect number of the latest vibrate call. No call gives -1, because 0 is a number the
  // tests expect to see played.
  double last_effect() {
    const std::vector<ServiceCall> v = calls("vibrate");
    return v.empty() ? -1 : v.back().number.at("effect");
  }
  double last_sound() {
    const std::vector<ServiceCall> v = calls("sound");
    return v.empty() ? -1 : v.back().number.at("id");
  }
  EffectPickButton* pick(int n) { return member<EffectPickButton>(std::to_string(n)); }
  EffectPreviewButton* preview(int n) { return member<EffectPreviewButton>(std::to_string(n)); }
  // The open overlay has one part of each of these six types, so 6 means fully up and 0 fully
  // gone; a number between would show a partial build or removal.
  int overlay_parts() const {
    return rt.count<HourlyChoicePanel>() + rt.count<TimerChoicePanel>() + rt.count<ApplyHourlyButton>() +
           rt.count<ApplyTimerButton>() + rt.count<OverlayCloseButton>() + rt.count<OverlayBackdrop>();
  }
};

// --- schedules ---

TEST_F(AlertScreensTest, BothScheduleScreensHoldTwentyFiveTogglesTwentyFourLabelsAndTheSwitch) {
  open(screen::kTimeRoom);
  EXPECT_EQ(rt.count<ChimeHourToggle>(), 25);
  EXPECT_EQ(rt.count<VibrateHourToggle>(), 0);
  EXPECT_EQ(rt.count<ScheduleSwitch>(), 1);
  open(screen::kTimeVibrateRoom);
  EXPECT_EQ(rt.count<VibrateHourToggle>(), 25);
  EXPECT_EQ(rt.count<ChimeHourToggle>(), 0);
  // Toggles run from 0 to 24 but labels only from 0 to 23, so toggle 24 has no label and the loop
  // below stops at 23.
  EXPECT_EQ(rt.count<HourLabel>(), 24);
  // Each label shows its own hour, and stands above the toggle of the same index.
  for (int h = 0; h < 24; ++h) {
    SCOPED_TRACE(h);
    const HourLabel* label = member<HourLabel>(std::to_string(h));
    const VibrateHourToggle* toggle = member<VibrateHourToggle>(std::to_string(h));
    ASSERT_NE(label, nullptr);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(frame_of(label), h);
    EXPECT_EQ(label->x, toggle->x);
    EXPECT_LT(label->y, toggle->y);
  }
  // One image set holds a frame for each label, which is why a label's frame equals its hour. The
  // check has two frames, 0 for off and 1 for on.
  ASSERT_EQ(images.get(art::kHourLabel)->frame_count(), 24);
  ASSERT_EQ(images.get(art::kHourCheck)->frame_count(), 2);
}

TEST_F(AlertScreensTest, FirstRunShowsZeroToSevenOffAndTheRestOnInBothSchedules) {
  for (const char* id : {screen::kTimeRoom, screen::kTimeVibrateRoom}) {
    SCOPED_TRACE(id);
    open(id);
    for (int h = 0; h < 25; ++h) {
      // The two arms are pointers to different classes; casting one to Component gives the
      // conditional a common type.
      const Component* t = std::string(id) == screen::kTimeRoom
                               ? static_cast<const Component*>(member<ChimeHourToggle>(std::to_string(h)))
                               : member<VibrateHourToggle>(std::to_string(h));
      // Indices 8 to 24 start on, so 17 of the 25 toggles show frame 1, the unlabelled last one
      // among them.
      EXPECT_EQ(frame_of(t), h >= 8 ? 1 : 0) << h;
    }
  }
}

TEST_F(AlertScreensTest, ATogglePressActsOnThePressAndWritesAtOnce) {
  open(screen::kTimeRoom);
  ChimeHourToggle* t = member<ChimeHourToggle>("9");
  // No release is queued, so a change seen after this frame can only come from the press.
  rt.queue_pointer({PointerEvent::Kind::Press, t->x, t->y});
  frames(1);
  EXPECT_EQ(app.state.time_on[9], 0);
  EXPECT_NE(platform.memory_files.files()["global.time_on9.ini"].find("global.time_on9 = 0"), std::string::npos);
  EXPECT_EQ(frame_of(t), 0);
  // The same hour of the other schedule keeps its 1: the two schedules do not share entries.
  EXPECT_EQ(app.state.vibrate_time_on[9], 1);
  // The stored 2 of an entry shows off, and the next press makes it 0.
  app.state.time_on[3] = 2;
  // The state was changed without a press, so a frame has to run before the display list shows the
  // new look.
  frames(1);
  EXPECT_EQ(frame_of(member<ChimeHourToggle>("3")), 0);
  press_on(member<ChimeHourToggle>("3"));
  // The press treats the 2 as set although it is drawn as off; a toggle that went by its look
  // would write 1 here.
  EXPECT_EQ(app.state.time_on[3], 0);
}

TEST_F(AlertScreensTest, TheSwitchWalksBetweenTheSchedulesAndFollowsItsNumberFromTheMenu) {
  open(screen::kTimeRoom);
  EXPECT_EQ(frame_of(rt.first<ScheduleSwitch>()), 0);
  // A press flips switch_num and opens the schedule of the new number: 0 becomes 1 and leads to
  // the vibration schedule, 1 becomes 0 and leads back.
  press_on(rt.first<ScheduleSwitch>());
  EXPECT_EQ(rt.screen(), screen::kTimeVibrateRoom);
  EXPECT_EQ(app.state.switch_num, 1);
  EXPECT_EQ(frame_of(rt.first<ScheduleSwitch>()), 1);
  press_on(rt.first<ScheduleSwitch>());
  EXPECT_EQ(rt.screen(), screen::kTimeRoom);
  EXPECT_EQ(app.state.switch_num, 0);
  // Left at 1, the chime entry opens time_room with the switch at 1: the first press rebuilds
  // time_room, the second opens the vibration schedule.
  press_on(rt.first<ScheduleSwitch>());
  open(screen::kMainRoom);
  open(screen::kTimeRoom);
  EXPECT_EQ(frame_of(rt.first<ScheduleSwitch>()), 1);
  const ChimeHourToggle* before = member<ChimeHourToggle>("0");
  // Copied before the press, because the rebuild replaces the toggle and the old pointer must not
  // be read afterwards. Serials are compared rather than addresses, since a new component may be
  // given the old one's memory.
  const uint64_t serial = before->serial();
  press_on(rt.first<ScheduleSwitch>());
  EXPECT_EQ(rt.screen(), screen::kTimeRoom);
  EXPECT_NE(member<ChimeHourToggle>("0")->serial(), serial);
  EXPECT_EQ(frame_of(rt.first<ScheduleSwitch>()), 0);
  press_on(rt.first<ScheduleSwitch>());
  EXPECT_EQ(rt.screen(), screen::kTimeVibrateRoom);
}

// --- the catalogue ---

TEST_F(AlertScreensTest, TheCatalogueHasAPreviewAndAPickButtonForEachEffect) {
  open(screen::kVibrateRoom);
  EXPECT_EQ(rt.count<EffectPreviewButton>(), 24);
  EXPECT_EQ(rt.count<EffectPickButton>(), 24);
  for (const Effect& e : kEffectCatalogue) {
    SCOPED_TRACE(e.number);
    ASSERT_NE(preview(e.number), nullptr);
    ASSERT_NE(pick(e.number), nullptr);
    // Emptied for each effect, so a preview that plays nothing reads as -1 and not as the number
    // of the one before.
    platform.log.take();
    press_on(preview(e.number));
    EXPECT_EQ(last_effect(), e.number);
  }
}

// Entered with 4 gold, the eighteen notices stand below the paid previews from the first
// frame to the one before the first counter reaches twice the frame rate; with 10 none.
TEST_F(AlertScreensTest, EnteringWithFourGoldShowsTheNoticesForOneSecond) {
  const int F = static_cast<int>(testing::kTestFps);
  for (double gold : {4.0, 10.0}) {
    SCOPED_TRACE(gold);
    app.state.rhfem = gold;
    // Not open(), which already runs at least one frame, as the looks read straight after it in
    // other tests show. Here the loop has to count from the very first frame.
    rt.goto_screen(screen::kVibrateRoom);
    for (int frame = 1; frame <= F + 2; ++frame) {
      frames(1);
      // Counters gain 2 a frame and the limit is twice the frame rate. At 60 frames a second, for
      // example, the counter is 118 on frame 59, the last with notices, and 120 on frame 60, the
      // first without.
      const int expected = gold < 10 && frame < F ? 18 : 0;
      ASSERT_EQ(static_cast<int>(commands_of(art::kGoldNotice).size()), expected) << "frame " << frame;
    }
    // The flag rests at 1 when no notices are wanted, and both amounts of gold end there.
    EXPECT_EQ(app.state.need_rhfem_a, 1);
  }
  // Each notice hangs 82 units below its own paid preview button.
  app.state.rhfem = 4;
  rt.goto_screen(screen::kVibrateRoom);
  frames(2);
  for (const GoldNeededNotice* n : rt.all<GoldNeededNotice>()) {
    const EffectPreviewButton* p = preview(n->owner());
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(find_effect(n->owner())->paid());
    EXPECT_EQ(n->x, p->x);
    EXPECT_EQ(n->y, p->y + L::kNoticeBelow);
  }
}

// After the first second one counter starts again from 0 and the others keep theirs, one
// step short: a paid pick asks for the notices again, and in that very frame a kept counter
// reaches the threshold, so no notice is drawn.
TEST_F(AlertScreensTest, APaidPickWithNineGoldFlipsTheNoticeFlagOnly) {
  const double F = testing::kTestFps;
  app.state.rhfem = 9;
  open(screen::kVibrateRoom);
  frames(static_cast<int>(F));
  ASSERT_EQ(rt.count<GoldNeededNotice>(), 0);
  int restarted = 0, kept = 0;
  for (const EffectPreviewButton* p : rt.all<EffectPreviewButton>()) {
    // The comparison adds 0 or 1. The paid() test keeps free previews out of the count whatever
    // their counters hold.
    restarted += find_effect(std::stoi(p->role()))->paid() && p->notice_counter() == 0;
    kept += p->notice_counter() == 2 * F - 2;
  }
  // One and seventeen make up the eighteen paid previews. The first to reach the limit ended the
  // notices and began again from 0; the others stopped at 2 * F - 2, a single step of 2 below it.
  EXPECT_EQ(restarted, 1);
  EXPECT_EQ(kept, 17);
  rt.queue_pointer({PointerEvent::Kind::Press, pick(15)->x, pick(15)->y});
  frames(1);
  // Nine gold falls short where the ten of the next test is enough, so no effect is chosen and no
  // overlay opens.
  EXPECT_EQ(app.state.check_vibrate, 0);
  EXPECT_EQ(overlay_parts(), 0);
  EXPECT_EQ(app.state.need_rhfem_a, 1);
  EXPECT_EQ(commands_of(art::kGoldNotice).size(), 0u);
}

TEST_F(AlertScreensTest, TenGoldPickApplyAndCloseThroughTheButtons) {
  app.state.rhfem = 10;
  open(screen::kVibrateRoom);
  press_on(pick(7));
  EXPECT_EQ(app.state.check_vibrate, 7);
  // Holds 3 while the overlay is open and goes back to 0 when it closes.
  EXPECT_EQ(app.state.change_vibrate, 3);
  EXPECT_EQ(overlay_parts(), 6);
  struct Place {
    const Component* part;
    double x, y;
  };
  for (const Place& p : {Place{rt.first<HourlyChoicePanel>(), 263, 210}, Place{rt.first<TimerChoicePanel>(), 880, 211},
                         Place{rt.first<ApplyHourlyButton>(), 285, 518}, Place{rt.first<ApplyTimerButton>(), 900, 518},
                         Place{rt.first<OverlayCloseButton>(), 1040, 90}, Place{rt.first<OverlayBackdrop>(), 40, 140}}) {
    // The null check has to come before the trace, which already dereferences the part.
    ASSERT_NE(p.part, nullptr);
    SCOPED_TRACE(p.part->type_name());
    EXPECT_EQ(p.part->x, p.x);
    EXPECT_EQ(p.part->y, p.y);
  }
  EXPECT_EQ(frame_of(rt.first<ApplyHourlyButton>()), 0);
  EXPECT_EQ(frame_of(rt.first<ApplyTimerButton>()), 1);
  // Open: every preview shows look 3 and asks for 486, picks keep their look and do nothing.
  for (const Effect& e : kEffectCatalogue) {
    SCOPED_TRACE(e.number);
    EXPECT_EQ(frame_of(preview(e.number)), look::kOverlay);
    EXPECT_EQ(frame_of(pick(e.number)), look::kAvailable);
    platform.log.take();
    preview(e.number)->on_press();  // some stand under the overlay's own buttons
    EXPECT_EQ(last_effect(), kSilentEffect);
  }
  // With the overlay open another pick is ignored, so the candidate stays 7 and the applies below
  // use it.
  press_on(pick(2));
  EXPECT_EQ(app.state.check_vibrate, 7);
  // Each apply takes one gold, 10 to 9 to 8, and copies the candidate to its own side only:
  // vibrate_ontime for hourly, vibrate_time for the timer. The overlay stays open after the first,
  // so the second needs no new pick.
  press_on(rt.first<ApplyHourlyButton>());
  EXPECT_EQ(app.state.rhfem, 9);
  EXPECT_EQ(app.state.vibrate_ontime, 7);
  press_on(rt.first<ApplyTimerButton>());
  EXPECT_EQ(app.state.rhfem, 8);
  EXPECT_EQ(app.state.vibrate_time, 7);
  press_on(rt.first<OverlayCloseButton>());
  EXPECT_EQ(app.state.check_vibrate, 0);
  EXPECT_EQ(app.state.change_vibrate, 0);
  EXPECT_EQ(overlay_parts(), 0);
  // Looks are read from a further frame, one that starts with the overlay already gone.
  frames(1);
  for (const Effect& e : kEffectCatalogue) {
    SCOPED_TRACE(e.number);
    // Effect 7 is now the choice of both sides and shows kBoth, which takes precedence over the
    // lock. The other paid previews are locked, as the two applies left 8 gold.
    const int want = e.number == 7 ? look::kBoth : e.paid() ? look::kLocked : frame_of(preview(e.number));
    EXPECT_EQ(frame_of(preview(e.number)), want);
    // Paid picks, still available above when the overlay was opened with 10 gold, are locked now
    // that 8 is left; free picks do not depend on gold.
    EXPECT_EQ(frame_of(pick(e.number)), e.paid() ? look::kLocked : look::kAvailable);
  }
}

TEST_F(AlertScreensTest, TheCurrentChoiceButtonsShowPlayAndFollowAnApply) {
  app.state.rhfem = 10;
  open(screen::kVibrateRoom);
  const CurrentEffectButton* hourly = member<CurrentEffectButton>("hourly");
  const CurrentEffectButton* timer = member<CurrentEffectButton>("timer");
  // The look follows whether the two sides hold the same effect. They start equal and show kBoth,
  // differ once only hourly has 7, and are equal again when the timer gets 7 too.
  EXPECT_EQ(frame_of(hourly), look::kBoth);
  press_on(pick(7));
  press_on(rt.first<ApplyHourlyButton>());
  EXPECT_TRUE(text_drawn("7"));
  EXPECT_EQ(frame_of(hourly), look::kHourly);
  EXPECT_EQ(frame_of(timer), look::kTimer);
  platform.log.take();
  // The overlay is still open, yet these buttons play their side's stored effect, unlike the
  // previews, which ask for the silent one meanwhile.
  press_on(hourly);
  EXPECT_EQ(last_effect(), 7);
  press_on(timer);
  EXPECT_EQ(last_effect(), 0);
  press_on(rt.first<ApplyTimerButton>());
  EXPECT_EQ(frame_of(hourly), look::kBoth);
  EXPECT_EQ(frame_of(timer), look::kBoth);
}

TEST_F(AlertScreensTest, TheOverlaysPlayAndCheckButtonsWorkOnlyWhileItIsOpen) {
  // Two different stored effects, so that a button playing the wrong side's choice is noticed.
  app.state.vibrate_ontime = 33;
  app.state.vibrate_time = 112;
  open(screen::kVibrateRoom);
  std::vector<Component*> four;
  for (const char* side : {"hourly", "timer"}) {
    four.push_back(member<OverlayEffectButton>(side));
    four.push_back(member<CandidateCheckButton>(side));
  }
  platform.log.take();
  for (Component* c : four) {
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(frame_of(c), look::kLocked);
    c->on_press();  // under the sheet: reached directly
  }
  frames(1);
  EXPECT_TRUE(calls("vibrate").empty());
  press_on(pick(33));
  // The candidate 33 is already the hourly choice, so the hourly check button shows kHourly, while
  // the timer side, which holds 112, shows kOverlay.
  EXPECT_EQ(frame_of(member<CandidateCheckButton>("hourly")), look::kHourly);
  EXPECT_EQ(frame_of(member<CandidateCheckButton>("timer")), look::kOverlay);
  EXPECT_EQ(frame_of(member<OverlayEffectButton>("hourly")), look::kOverlay);
  // A check button plays the candidate, 33 on either side, and a play button plays what its side
  // has stored. Only the timer side tells the two apart, with 33 against 112.
  const std::pair<const char*, double> plays[] = {{"hourly", 33}, {"timer", 112}};
  for (const auto& [side, effect] : plays) {
    SCOPED_TRACE(side);
    press_on(member<CandidateCheckButton>(side));
    EXPECT_EQ(last_effect(), 33);
    press_on(member<OverlayEffectButton>(side));
    EXPECT_EQ(last_effect(), effect);
  }
}

TEST_F(AlertScreensTest, TheStopButtonStopsAPlayingEffect) {
  open(screen::kVibrateRoom);
  press_on(preview(999));
  // Drops the calls made by the preview, so the count below covers the press on the stop button
  // alone.
  platform.log.take();
  press_on(rt.first<StopVibrationButton>());
  EXPECT_EQ(platform.log.count("vibrate_stop"), 1);
}

TEST_F(AlertScreensTest, TheMenusVibrationEntryTakesAnOpenOverlayDown) {
  app.state.rhfem = 10;
  open(screen::kVibrateRoom);
  press_on(pick(7));
  ASSERT_EQ(overlay_parts(), 6);
  // The entry's first steps, as the menu runs them on its way here.
  MenuEntry entry(app, EntryKind::Vibration);
  entry.on_press();
  // No frame has run since the entry's on_press, so the press itself must have removed all six
  // parts and cleared the candidate.
  EXPECT_EQ(overlay_parts(), 0);
  EXPECT_EQ(app.state.check_vibrate, 0);
}

// --- sounds ---

TEST_F(AlertScreensTest, TheSoundScreenPlaysToneZeroUntilItsOverlayIsOpen) {
  open(screen::kBeepRoom);
  const SoundPreviewButton* p = rt.first<SoundPreviewButton>();
  EXPECT_EQ(frame_of(p), look::kBoth);
  EXPECT_EQ(frame_of(rt.first<SoundPickButton>()), look::kAvailable);
  press_on(p);
  EXPECT_EQ(last_sound(), 0);
  for (const char* side : {"hourly", "timer"}) {
    SCOPED_TRACE(side);
    EXPECT_EQ(frame_of(member<CurrentSoundButton>(side)), look::kBoth);
    EXPECT_EQ(frame_of(member<OverlaySoundButton>(side)), look::kBoth);
    EXPECT_EQ(frame_of(member<SoundCheckButton>(side)), look::kBoth);
    // Emptied on each pass, because the current-choice button pressed at the end of the previous
    // one has logged a sound.
    platform.log.take();
    member<OverlaySoundButton>(side)->on_press();
    member<SoundCheckButton>(side)->on_press();
    EXPECT_TRUE(calls("sound").empty());
    press_on(member<CurrentSoundButton>(side));
    EXPECT_EQ(last_sound(), 0);
  }
  press_on(rt.first<SoundPickButton>());
  // The sound pick brings up the same six overlay parts as an effect pick but marks change_beep,
  // so change_vibrate has to stay 0.
  EXPECT_EQ(app.state.change_beep, 3);
  EXPECT_EQ(app.state.change_vibrate, 0);
  EXPECT_EQ(overlay_parts(), 6);
  EXPECT_EQ(frame_of(p), look::kOverlay);
  press_on(p);
  EXPECT_EQ(last_sound(), kSilentEffect);
  for (const char* side : {"hourly", "timer"}) {
    EXPECT_EQ(frame_of(member<OverlaySoundButton>(side)), look::kOverlay);
    EXPECT_EQ(frame_of(member<SoundCheckButton>(side)), look::kBoth);
    platform.log.take();
    // With the overlay open the check button plays the candidate tone 0, whereas the same button
    // was mute before the pick.
    press_on(member<SoundCheckButton>(side));
    EXPECT_EQ(last_sound(), 0);
  }
  // Still asking for 486 after leaving; the menu button's press ends it.
  open(screen::kMainRoom);
  frames(1);
  SettingsMenu* menu = rt.first<SettingsMenu>();
  ASSERT_NE(menu, nullptr);
  open(screen::kBeepRoom);
  // change_beep lives in the app state, not in the screen, so leaving and coming back does not
  // clear it and the preview still shows the overlay look.
  EXPECT_EQ(frame_of(rt.first<SoundPreviewButton>()), look::kOverlay);
  open(screen::kMainRoom);
  frames(1);
  // Looked up again, because the main screen has been opened anew since menu was fetched and that
  // pointer may no longer be valid.
  rt.first<SettingsMenu>()->on_press();
  open(screen::kBeepRoom);
  press_on(rt.first<SoundPreviewButton>());
  // Tone 0 instead of the silent number shows that the menu press has ended the overlay state.
  EXPECT_EQ(last_sound(), 0);
}

}  // namespace
}  // namespace qv
