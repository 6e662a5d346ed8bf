// The app-wide state record. Components share everything through it: one sets a field,
// another polls it in its own update or draw. Members carry the names the whole app uses,
// so a field reads the same in code, settings files and the state dump.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace qv {

// Colour fields, set first at start-up. X(name, start value)
#define QV_COLOUR_FIELDS(X)          \
  X(test_number_color, 2761503)      \
  X(test_flip_color, 16777215)       \
  X(test_bgc_color, 0)               \
  X(original_number_color, 2761503)  \
  X(original_flip_color, 16777215)   \
  X(original_bgc_color, 16777215)    \
  X(original_red, 100)               \
  X(original_green, 100)             \
  X(original_blue, 100)              \
  X(original_red2, 0)                \
  X(original_green2, 0)              \
  X(original_blue2, 0)               \
  X(test_red, 255)                   \
  X(test_green, 255)                 \
  X(test_blue, 255)                  \
  X(test_red2, 31)                   \
  X(test_green2, 35)                 \
  X(test_blue2, 42)                  \
  X(color_a, 0)                      \
  X(bgc_button_react, 0)

// Every other single number field. new_ss and imsi start at "now"; start-up sets them.
#define QV_NUMBER_FIELDS(X)                                                                   \
  /* clock counting and catch-up */                                                         \
  X(new_ss, 0) X(s, 0) X(imsi, 0) X(jigum, 0) X(chai, 0) X(jigum_ss, 0) X(homtam, 0)          \
  X(home_plus, 0) X(check_home_plus, 0)                                                       \
  X(stop_jigum_ss, 0) X(stop_homtam, 0) X(stop_home_plus, 0) X(stop_check_home_plus, 0)       \
  X(timer_jigum_ss, 0) X(timer_homtam, 0) X(timer_home_plus, 0) X(timer_check_home_plus, 0)   \
  /* displayed fields and hour format */                                                    \
  X(cF_hh, 0) X(cF_mm, 0) X(cF_ss, 0) X(cF_stop_hh, 0) X(cF_stop_mm, 0) X(cF_stop_ss, 0)      \
  X(cF_timer_hh, 0) X(cF_timer_mm, 0) X(cF_timer_ss, 0)                                       \
  X(count_hour24, 0) X(number_hour24, 0) X(ampm, 0)                                           \
  /* stopwatch */                                                                           \
  X(stop_ss, 0) X(stop_s, 0) X(stop_buttona, 0) X(stop_countstart, 0) X(stop_react, 1)        \
  X(stop_a, 1) X(stop_A1, 0) X(stop_B, 0) X(stop_C, 0) X(stop_lap, 0) X(abcde, 0)             \
  /* lap list: its mode bar and the saving indicator (resting: hidden, timeout disarmed) */ \
  X(buttonAcreate, 0) X(saving_react, 0) X(saving_a, 1)                                       \
  /* countdown timer */                                                                     \
  X(timer_ss, 0) X(timer_s, 0) X(timer_buttona, 0) X(timer_countstart, 0)                     \
  X(timer_plus_hh, 0) X(timer_plus_mm, 0) X(timer_plus_ss, 0) X(timer_react, 1) X(timer_a, 1) \
  X(timer_A1, 0) X(timer_B, 0) X(timer_C, 0) X(gkgkgk, 0)                                     \
  X(hh_timer_save, 0) X(mm_timer_save, 521) X(ss_timer_save, 0)                               \
  /* alerts */                                                                              \
  X(sound_timer_button, 0) X(sori_a, 0) X(sound_ontime, 0) X(vibrate_ontime, 0)               \
  X(vibrate_time, 0) X(check_vibrate, 0) X(change_vibrate, 0) X(need_rhfem_a, 0)              \
  X(check_beep, 0) X(change_beep, 0) X(beep_ontime, 0) X(beep_time, 0)                        \
  /* control bar, mode bar and settings menu */                                             \
  X(button_react, 1) X(a, 1) X(button_B, 0) X(button_C, 0) X(button_D, 0) X(button_E, 0)      \
  X(button_F, 0) X(button_G, 0) X(button_H, 0) X(timewindow, 1) X(menu_creat, 0) X(time, 0)   \
  X(vibrate, 0) X(color, 0) X(beep, 0) X(switch_num, 0) X(color_switch_num, 0)                \
  X(ad_control, 0)                                                                            \
  /* gold and review */                                                                     \
  X(rhfem, 0) X(review_check, 0) X(rhfem_sub, 0)                                              \
  /* constants and suspension tracking */                                                   \
  X(button_true_control, 1) X(button_false_control, 0)                                        \
  X(ltime, 0) X(loadtime, 0) X(luxtime_backup, 0) X(luxyear_backup, 0)

inline constexpr int kHourIndices = 25;  // hour indices 0..24 of both schedules
inline constexpr int kLapSlots = 100;    // lap slots 1..100

struct AppState {
#define QV_DECLARE_FIELD(name, start) double name = start;
  QV_COLOUR_FIELDS(QV_DECLARE_FIELD)
  QV_NUMBER_FIELDS(QV_DECLARE_FIELD)
#undef QV_DECLARE_FIELD

  // time_on0..time_on24 and vibrate_time_on0..vibrate_time_on24, indexed by hour index.
  std::array<double, kHourIndices> time_on{};
  std::array<double, kHourIndices> vibrate_time_on{};

  // The lap book: slot n (1..100) at index n; index 0 is unused.
  std::array<double, kLapSlots + 1> stop_hr_lap{};
  std::array<double, kLapSlots + 1> stop_mm_lap{};
  std::array<double, kLapSlots + 1> stop_ss_lap{};
  std::array<double, kLapSlots + 1> stop_s_lap{};

  std::string app_exit;
  std::string bannerId;

  // Sets the colour fields to their start values (first step of start-up).
  void reset_colours();
  // Sets every other field to its start value, the schedules included (off for hour
  // indices 0..7, on for 8..24); `now` is the current second of the year.
  void reset_others(double now);
  // Clears the 400 lap book fields.
  void clear_laps();

  // Name table: every number field by its name, per-index names ("time_on8",
  // "stop_ss_lap42") included. nullptr for an unknown name.
  double* field(std::string_view name);
  const double* field(std::string_view name) const;
  // Visits every number field in a stable order, per-index fields after the plain ones.
  void for_each_field(const std::function<void(const std::string& name, double& value)>& visit);
};

// A value counts as true above 0.5 (flags are compared with this tolerance).
inline bool truthy(double v) { return v > 0.5; }
// Real-number equality with the tolerance that absorbs floating-point residue.
inline constexpr double kEpsilon = 1e-6;
inline bool near(double a, double b) { return a - b < kEpsilon && b - a < kEpsilon; }

}  // namespace qv
