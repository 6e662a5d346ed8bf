// Breakdown of the counts into displayed fields, and the 12/24-hour pass.
#include <gtest/gtest.h>

#include "clock/time_format.h"
#include "core/app_state.h"

namespace qv {
namespace {

TEST(TimeBreakdown, SplitsCountsWithFloorRounding) {
  struct Row {
    double count, h, m, s;
  };
  const Row rows[] = {{0, 0, 0, 0},       {3725, 1, 2, 5},      {90061, 1, 1, 1},   {-50, 23, 59, 10},
                      {86399, 23, 59, 59}, {31536000 + 3661, 1, 1, 1}, {59.99, 0, 0, 59}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.count);
    const HourMinuteSecond b = break_down(r.count);
    EXPECT_EQ(b.hours, r.h);
    EXPECT_EQ(b.minutes, r.m);
    EXPECT_EQ(b.seconds, r.s);
  }
}

TEST(TimeBreakdown, WritesTheNineFields) {
  AppState st;
  st.new_ss = 15 * 3600 + 4 * 60 + 5;
  st.timer_ss = 3725;
  st.stop_ss = 90061;
  time_breakdown(st);
  EXPECT_EQ((std::vector<double>{st.cF_hh, st.cF_mm, st.cF_ss}), (std::vector<double>{15, 4, 5}));
  EXPECT_EQ((std::vector<double>{st.cF_timer_hh, st.cF_timer_mm, st.cF_timer_ss}), (std::vector<double>{1, 2, 5}));
  EXPECT_EQ((std::vector<double>{st.cF_stop_hh, st.cF_stop_mm, st.cF_stop_ss}), (std::vector<double>{1, 1, 1}));
}

// The hour-format button's tap as the mode bar performs it.
void hour_format_tap(AppState& st) {
  st.count_hour24 += 1;
  st.ampm += 1;
  if (st.count_hour24 > 2) st.count_hour24 = 1;
  if (st.ampm > 2) st.ampm = 1;
}

TEST(HourFormat, WalkThroughFromStartUp) {
  AppState st;
  struct Row {
    int taps;
    double count, offset, ampm, shows;
  };
  const Row rows[] = {{0, 0, 0, 0, 15}, {1, 1, -12, 1, 3}, {1, 0, 0, 0, 15}, {1, 1, -12, 1, 3}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    for (int t = 0; t < rows[i].taps; ++t) hour_format_tap(st);
    hour_format_pass(st, false);
    hour_format_pass(st, true);  // repeating the pass in a frame changes nothing more
    EXPECT_EQ(st.count_hour24, rows[i].count);
    EXPECT_EQ(st.number_hour24, rows[i].offset);
    EXPECT_EQ(st.ampm, rows[i].ampm);
    EXPECT_EQ(display_hour(st, 15), rows[i].shows);
  }
}

TEST(HourFormat, TwelveHourFormLeavesMidnightAndNoonAlone) {
  AppState st;
  st.count_hour24 = 1;
  hour_format_pass(st, false);
  const double want[24] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  for (int h = 0; h < 24; ++h) {
    EXPECT_EQ(display_hour(st, h), want[h]) << h;
    st.cF_hh = h;
    EXPECT_EQ(display_hour(st), want[h]) << h;
  }
}

// A visit to the stopwatch clears the state but not the offset: screens that do not reset
// on 0 keep the 12-hour form, those that do go back to 24 hours.
TEST(HourFormat, LeftoverOffsetAfterAStopwatchVisit) {
  AppState st;
  hour_format_tap(st);
  hour_format_pass(st, false);
  st.count_hour24 = 0;  // the stopwatch mode button
  AppState main_screen = st;
  hour_format_pass(main_screen, false);
  EXPECT_EQ(display_hour(main_screen, 15), 3);
  AppState seconds_screen = st;
  hour_format_pass(seconds_screen, true);
  EXPECT_EQ(display_hour(seconds_screen, 15), 15);

  hour_format_tap(main_screen);
  hour_format_pass(main_screen, false);
  EXPECT_EQ(display_hour(main_screen, 15), 3);
  hour_format_tap(main_screen);
  hour_format_pass(main_screen, false);
  EXPECT_EQ(display_hour(main_screen, 15), 15);
}

}  // namespace
}  // namespace qv
