// The lap list screen through the headless host: the rows, scrolling with inertia, the
// interstitial cadence, screenshots with the saving indicator, the mode bar on request and
// the clock that keeps counting underneath.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "clock/master_clock.h"
#include "support/png_load.h"
#include "screens/mode_bar.h"
#include "stopwatch/lap_book.h"
#include "stopwatch/lap_list.h"
#include "stopwatch/stopwatch_controls.h"
#include "stopwatch/stopwatch_fixture.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Shared steps for the lap list tests: fill the book, open the screen, drag with the pointer, then
// read back what was drawn and which services were called. Laps go in before the screen opens,
// because the list keeps the readings it copied then.
struct LapListScreen : testing::StopwatchFixture {
  // Laps with readings that name them: lap n at n seconds and n hundredths (n < 100).
  void fill_laps(int n) {
    // Starting from a zero count lets a loop over several cases call this again and get n laps,
    // not n more.
    st.stop_lap = 0;
    for (int i = 1; i <= n; ++i) {
      st.cF_stop_hh = 0;
      st.cF_stop_mm = i / 60;
      st.cF_stop_ss = i % 60;
      // Lap 63 reads 1 min 3 s and 63 hundredths; lap 100 reads 1 min 40 s and 0 hundredths.
      st.stop_s = i % 100;
      LapBook(st).record();
    }
  }
  void open_list(int laps) {
    fill_laps(laps);
    open(screen::kRoomLap);
  }
  LapList* list() const { return the<LapList>(); }

  struct Row {
    std::string text;
    double x, y;
  };
  // The rows the list drew in the last frame: images turned from the row texts, named by
  // them (or the texts themselves where no font could turn them).
  std::vector<Row> rows() const {
    std::vector<Row> out;
    for (const DrawCommand& c : rt.canvas().display_list()) {
      if (c.kind == DrawCommand::Kind::Text) out.push_back({c.text, c.x, c.y});
      if (c.kind != DrawCommand::Kind::Image || c.image == nullptr) continue;
      // A row image is recognised by its address, so other pictures on the screen drop out.
      // Commands keep their drawing order, which is why callers may take element n - 1 as lap n.
      for (int n = 1; n <= 100; ++n)
        if (list() && c.image == list()->row_image(n)) out.push_back({c.image->name, c.x, c.y});
    }
    return out;
  }
  // Whether a row image leans as text turned anticlockwise does: its ink starts lower at
  // the left end than at the right.
  static bool leans_up_to_the_right(const ImageSet& row) {
    const Bitmap& b = row.frames.at(0);
    auto top_ink = [&](int x0, int x1) {
      for (int y = 0; y < b.height; ++y)
        for (int x = x0; x < x1; ++x)
          if (b.at(x, y).r > 128) return y;
      return b.height;
    };
    // Compares the first bright pixel row in the left and right quarters. As y grows downwards,
    // the larger value is the lower end: across 300 pixels, one degree makes a difference of about
    // 5. A quarter without ink gives the full height, so a blank image compares equal and fails.
    return top_ink(0, b.width / 4) > top_ink(3 * b.width / 4, b.width);
  }
  int count_events(const std::string& kind) { return host.platform().log.count(kind); }
  std::vector<ServiceCall> take_events() { return host.platform().log.take(); }

  // Moves the pointer by step before each frame, so the list sees a steady speed, and leaves it
  // pressed: the caller decides where to let go. From 500 with step -10, twelve moves end at 380.
  void drag_frames(double from_y, double step, int frames_moved, double x = 640) {
    press(x, from_y);
    frames(1);
    for (int i = 1; i <= frames_moved; ++i) {
      move(x, from_y + step * i);
      frames(1);
    }
  }
};

TEST_F(LapListScreen, OpensFromTheStopwatchWithoutTheBarAndWithoutABanner) {
  open(screen::kRoomStopw);
  st.stop_react = 1;
  quick_tap_on<LapButton>();
  frames(1);
  // Empties the log so that the banner calls counted below come from opening the list, not from
  // the stopwatch screen before it.
  take_events();
  tap_on<LapListButton>();
  EXPECT_EQ(rt.screen(), screen::kRoomLap);
  EXPECT_EQ(st.buttonAcreate, 0);
  frames(30);
  EXPECT_EQ(rt.count<ModeButton>(), 0) << "no bar, though the stopwatch screen's bar was up";
  int removes = 0, adds = 0;
  for (const ServiceCall& c : take_events()) {
    removes += c.kind == "banner_remove";
    adds += c.kind == "banner_add";
  }
  EXPECT_GE(removes, 1);
  EXPECT_EQ(adds, 0);
  EXPECT_EQ(rt.count<LapMasterClock>(), 1);
  EXPECT_EQ(rt.count<LapTapArea>(), 1);
  EXPECT_EQ(list()->snapshot().laps[0].seconds, 0);
}

TEST_F(LapListScreen, RowsStandInTwoColumnsOfFiftyTurnedOneDegree) {
  struct Case {
    int laps;
    int rows;
  } cases[] = {{0, 0}, {1, 1}, {50, 50}, {51, 51}, {100, 100}};
  // The cases sit on the edges of the layout: an empty book, a single lap, a full first column,
  // the first row of the second column, and a full list.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.laps);
    open_list(c.laps);
    frames(1);
    const std::vector<Row> drawn = rows();
    ASSERT_EQ(static_cast<int>(drawn.size()), c.rows);
    const LapList* l = list();
    for (int n = 1; n <= c.rows; ++n) {
      const Row& r = drawn[n - 1];
      EXPECT_EQ(r.text, lap_row_text(n, LapBook(st).slot(n)));
      EXPECT_EQ(r.x, l->x + (n <= 50 ? 100 : 500)) << "lap " << n;
      // Lap 50 stands 150 + 40 * 49 = 2110 below the list's origin; for lap 51 the remainder is 0
      // again, so it starts the second column at 150.
      EXPECT_EQ(r.y, l->y + 150 + 40 * ((n - 1) % 50)) << "lap " << n;
      ASSERT_NE(l->row_image(n), nullptr);
      EXPECT_TRUE(leans_up_to_the_right(*l->row_image(n))) << "lap " << n << " turned 1 degree anticlockwise";
    }
    if (c.laps >= 51) {
      EXPECT_EQ(drawn[50].y, drawn[0].y) << "lap 51 stands level with lap 1";
    }
  }
  EXPECT_EQ(rt.canvas().text_align(), TextAlign::Center);
  EXPECT_EQ(rt.canvas().text_color(), (Rgba{255, 255, 255, 255})) << "the card colour";
}

TEST_F(LapListScreen, RowsAreTurnedAgainWhenTheRenderScaleChanges) {
  open_list(3);
  frames(1);
  // The width is copied as a number and the image is asked for again after the change, since
  // turning the rows anew may replace the image set.
  const int narrow = list()->row_image(1)->frames.at(0).width;
  rt.canvas().set_render_scale(2);
  frames(1);
  const ImageSet* row = list()->row_image(1);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->render_scale, 2);
  EXPECT_NEAR(row->frames.at(0).width, 2 * narrow, 4) << "turned at the new scale, not stretched";
  EXPECT_EQ(rows().size(), 3u);
}

TEST_F(LapListScreen, TheCountIsReadLiveButTheSnapshotIsNotTakenAgain) {
  open_list(63);
  frames(1);
  // Changing the book behind the open list separates the two sources: the drawn reading must stay
  // at 1 second, while clearing the book afterwards must empty the rows at once.
  st.stop_ss_lap[1] = 42;
  frames(1);
  EXPECT_EQ(rows()[0].text, "1.  0'  0'  1''  0.10") << "the snapshot, not the book";
  LapBook(st).clear();
  frames(1);
  EXPECT_TRUE(rows().empty());
}

TEST_F(LapListScreen, ADragFollowsTheFingerAndGlidesNinetyFivePixelsAfterTenPixelFrames) {
  open_list(100);
  drag_frames(500, -10, 12);
  EXPECT_EQ(list()->y, -120 - 9.5) << "under the finger, plus this frame's own glide";
  release(640, 380);
  frames(1);
  EXPECT_FALSE(list()->dragging());
  frames(40);
  // The 95 is 9.5 + 9 + 8.5 and so on down to 0.5: a speed of 10 that loses half a pixel a frame
  // is spent after 19 frames, so the 40 frames leave ample room.
  EXPECT_DOUBLE_EQ(list()->y, -120 - 95);
  EXPECT_EQ(list()->vspeed, 0);
}

TEST_F(LapListScreen, AFlingStopsDeadAtEitherBoundWithoutBouncing) {
  open_list(100);
  // Past the top: the list stays at 0 with no speed.
  drag_frames(300, 25, 8);
  release(640, 500);
  frames(2);
  EXPECT_EQ(list()->y, 0);
  EXPECT_EQ(list()->vspeed, 0);
  // A hard fling upwards ends at -1600 and stays there.
  for (int flick = 0; flick < 6; ++flick) {
    // One flick drags 8 * 60 = 480 pixels, so six cover 2880 and pass the bound of 1600 even
    // without their glide. At that bound the last row of a column, 2110 down, stands at 510.
    drag_frames(650, -60, 8);
    release(640, 650 - 480);
    frames(1);
  }
  frames(200);
  EXPECT_EQ(list()->y, -1600);
  EXPECT_EQ(list()->vspeed, 0);
  const double before = list()->y;
  frames(10);
  EXPECT_EQ(list()->y, before);
}

TEST_F(LapListScreen, AReleaseOffTheListEndsTheDragWithoutTheGlide) {
  open_list(100);
  drag_frames(500, -10, 10);
  // Let go over the screenshot button, which takes no releases.
  release(1200, 400);
  frames(1);
  EXPECT_FALSE(list()->dragging());
  const double stopped = list()->y;
  // While held, the list was drawn at -109.5, the finger's -100 plus that frame's glide. Ending
  // the drag must drop the extra 9.5, so the comparison is exact.
  EXPECT_EQ(stopped, -100) << "where the pointer let go";
  // The pointer goes 300 pixels up without a press; a drag that had not ended would carry the list
  // along.
  move(640, 100);
  frames(30);
  EXPECT_EQ(list()->y, stopped) << "neither gliding nor following a hovering pointer";
}

TEST_F(LapListScreen, OneInterstitialPerCreationLoadedAtTwentyFramesShownWhenReady) {
  open_list(5);
  take_events();
  frames(18);  // the screen's first frame ran in open()
  EXPECT_EQ(count_events("interstitial_load"), 0);
  // With the frame from open(), 19 have run, so the next one is the twentieth and fires alarm A.
  frames(1);
  EXPECT_EQ(count_events("interstitial_load"), 1) << "alarm A, 20 frames after creation";
  frames(9);
  EXPECT_EQ(count_events("interstitial_show"), 0);
  frames(1);
  EXPECT_EQ(count_events("interstitial_show"), 1) << "alarm B, 10 frames later";
  EXPECT_TRUE(list()->advert_shown());
  frames(600);
  EXPECT_EQ(count_events("interstitial_show"), 1);
  EXPECT_EQ(count_events("interstitial_load"), 1);
}

TEST_F(LapListScreen, AnInterstitialThatNeverBecomesReadyIsPolledEveryTenFrames) {
  EXPECT_NE(host.execute("interstitial never").find("\"ok\":true"), std::string::npos);
  open_list(5);
  // The first 19 frames reach alarm A, and the rest give alarm B thirty polls. The later wait of
  // 10 frames is one polling interval, so it holds a poll wherever it starts.
  frames(19 + 10 * 30);
  EXPECT_EQ(count_events("interstitial_load"), 1);
  EXPECT_EQ(count_events("interstitial_show"), 0);
  EXPECT_FALSE(list()->advert_shown());
  EXPECT_GT(list()->alarm(LapList::kAlarmB), 0) << "still polling";
  host.execute("interstitial ready");
  frames(10);
  EXPECT_EQ(count_events("interstitial_show"), 1);
}

TEST_F(LapListScreen, NoNetworkAtAlarmAMeansNoAdvertThisVisitAndTheBarButtonTriesAgain) {
  host.platform().system.network = false;
  open_list(5);
  // Together with the frame from open() this passes frame 20, so alarm A has already found the
  // network down before it returns.
  frames(25);
  host.platform().system.network = true;  // too late for this list
  frames(300);
  EXPECT_EQ(count_events("interstitial_load"), 0);
  EXPECT_EQ(count_events("interstitial_show"), 0);
  tap_on<LapBarButton>();
  // The button creates a new list with its own alarms; 30 frames cover the 20 to the load and the
  // 10 to the show.
  frames(30);
  EXPECT_EQ(count_events("interstitial_load"), 1);
  EXPECT_EQ(count_events("interstitial_show"), 1);
}

TEST_F(LapListScreen, TheBarButtonRebuildsWithTheModeBarThatLeadsBackToTheStopwatch) {
  open_list(70);
  drag_frames(500, -10, 10);
  release(640, 400);
  frames(40);
  ASSERT_LT(list()->y, 0);
  press(cx(*the<LapBarButton>()), cy(*the<LapBarButton>()));
  frames(1);
  EXPECT_EQ(st.button_F, 2);
  EXPECT_EQ(st.buttonAcreate, 1);
  frames(1);
  EXPECT_EQ(list()->y, 0) << "a fresh list at its start";
  const std::vector<ModeButton*> bar = rt.all<ModeButton>();
  ASSERT_EQ(bar.size(), 7u);
  const LapScreenController* controller = the<LapScreenController>();
  for (size_t i = 0; i < bar.size(); ++i) {
    EXPECT_EQ(bar[i]->x, controller->x + kModeBarOffsets[i]);
    EXPECT_EQ(bar[i]->y, controller->y);
  }
  // The button is looked up again because the rebuild replaced the objects on the screen; a
  // pointer from before the press would be stale.
  release(cx(*the<LapBarButton>()), cy(*the<LapBarButton>()));
  frames(20 * 60);
  EXPECT_EQ(rt.count<ModeButton>(), 7) << "this bar does not hide by itself";

  ModeButton* stopwatch = nullptr;
  for (ModeButton* b : rt.all<ModeButton>())
    if (b->kind() == ModeKind::Stopwatch) stopwatch = b;
  ASSERT_NE(stopwatch, nullptr);
  const double x = stopwatch->x, y = stopwatch->y;
  press(x, y);
  release(x, y);
  frames(1);
  EXPECT_EQ(rt.screen(), screen::kRoomStopw);
}

TEST_F(LapListScreen, TheStopwatchRunsOnUnderTheListAndBackAsksTheExitQuestion) {
  st.stop_buttona = 1;
  open_list(3);
  const double before = st.stop_ss;
  // 180 frames are three seconds at 60 a second. The tolerance of one leaves room for where the
  // carry from hundredths into seconds falls.
  frames(180);
  EXPECT_NEAR(st.stop_ss - before, 3, 1);
  take_events();
  host.platform().system.answers.push_back(false);
  host.execute("key back");
  EXPECT_EQ(count_events("question"), 1);
  EXPECT_EQ(rt.screen(), screen::kRoomLap);
}

// Adds a second host that writes to a real directory, so saved pictures can be inspected. These
// tests drive it through drt() and dst(), not through the base fixture's runtime and state. The
// directory name must be declared before the host, whose initialiser uses it.
struct Screenshots : LapListScreen {
  fs::path dir = fs::temp_directory_path() / ("qv_laps_" + std::to_string(::getpid()));
  HeadlessHost disk_host{[this] {
    fs::remove_all(dir);
    HostOptions o = options();
    o.data_dir = dir.string();
    return o;
  }()};
  ~Screenshots() override {
    // The error_code form keeps a failed removal from throwing out of the destructor, which would
    // end the whole test run.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::set<std::string> pictures() const {
    // A set gives a fixed order to compare, as directory iteration promises none.
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".png") out.insert(e.path().filename().string());
    return out;
  }
  Runtime& drt() { return disk_host.runtime(); }
  AppState& dst() { return disk_host.app().state; }
  // Runs held_frames frames with the button down and one more for the release, so a call takes
  // held_frames + 1 frames in total.
  void hold_screenshot(int held_frames) {
    ScreenshotButton* b = drt().first<ScreenshotButton>();
    ASSERT_NE(b, nullptr);
    const double x = cx(*b), y = cy(*b);
    drt().queue_pointer({PointerEvent::Kind::Press, x, y});
    disk_host.run_frames(static_cast<uint64_t>(held_frames));
    drt().queue_pointer({PointerEvent::Kind::Release, x, y});
    disk_host.run_frames(1);
  }
  void open_disk_list() {
    disk_host.app().state.stop_lap = 3;
    drt().goto_screen(screen::kRoomLap);
    disk_host.run_frames(1);
  }
};

TEST_F(Screenshots, TwoInOneSecondGiveOneRealPngOfTheScreenNamedByTheSecond) {
  open_disk_list();
  // Both presses must fall within the clock's second 1, frames 60 to 119: the first comes at about
  // frame 72, the second at about 79.
  disk_host.run_frames(70);  // the resting state
  hold_screenshot(1);
  disk_host.run_frames(5);
  hold_screenshot(1);
  // 12:00:01 on 1 March 2026: second 59 * 86400 + 43201 of the year.
  EXPECT_EQ(pictures(), (std::set<std::string>{"Quorvane Lap_5140801.png"}));
  Bitmap png;
  ASSERT_TRUE(load_png((dir / "Quorvane Lap_5140801.png").string(), png, 1 << 24));
  EXPECT_EQ(png.width, disk_host.canvas().pixel_width());
  EXPECT_EQ(png.height, disk_host.canvas().pixel_height());
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << "no temporary file left";
}

TEST_F(Screenshots, AHoldOfSeveralSecondsLeavesOneFilePerSecond) {
  open_disk_list();
  // The 210 frames begin just after the opening one and end about halfway through second 3. The
  // button saves while held, and pictures from the same second share one name.
  hold_screenshot(60 * 3 + 30);
  EXPECT_EQ(pictures().size(), 4u) << "seconds 0, 1, 2 and 3 of the hold";
}

TEST_F(Screenshots, TheIndicatorShowsForASecondAfterAnOddPressAndNotAfterAnEvenOne) {
  open_disk_list();
  disk_host.run_frames(70);
  ASSERT_EQ(dst().saving_react, 0);
  ASSERT_EQ(dst().saving_a, 1);
  hold_screenshot(1);
  EXPECT_EQ(drt().count<SavingIndicator>(), 1);
  const SavingIndicator* shown = drt().first<SavingIndicator>();
  const LapScreenController* c = drt().first<LapScreenController>();
  EXPECT_EQ(shown->x, c->x + 640);
  EXPECT_EQ(shown->y, c->y + 600);
  // With the two frames of the hold, this makes 59 since the press, just short of a second; the
  // next three pass it.
  disk_host.run_frames(57);
  EXPECT_EQ(drt().count<SavingIndicator>(), 1);
  disk_host.run_frames(3);
  EXPECT_EQ(drt().count<SavingIndicator>(), 0) << "gone a second after the press";
  EXPECT_EQ(dst().saving_a, 1);

  hold_screenshot(2);
  EXPECT_EQ(drt().count<SavingIndicator>(), 0);
  EXPECT_EQ(dst().saving_react, 0);
}

TEST_F(Screenshots, AnOddPressInTheFirstSecondLeavesTheIndicatorUpUntilTheNextPress) {
  open_disk_list();
  // Without the 70 frames of waiting used above, this press comes before the resting state is
  // reached.
  hold_screenshot(3);
  EXPECT_EQ(dst().saving_react, 1);
  EXPECT_EQ(dst().saving_a, 1);
  disk_host.run_frames(300);
  EXPECT_EQ(drt().count<SavingIndicator>(), 1);
  hold_screenshot(1);
  disk_host.run_frames(2);
  EXPECT_EQ(drt().count<SavingIndicator>(), 0);
}

}  // namespace
}  // namespace qv
