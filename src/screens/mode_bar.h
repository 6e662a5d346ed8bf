// The mode bar: seven buttons on the control bar. Five open a screen on the first tap and
// return to main_room on the next; two set the hour format and the hourly-alert mode.
#pragma once
#include <array>
#include <string>

#include "runtime/component.h"

namespace qv {

class App;

enum class ModeKind { AlertMode, Seconds, Date, HourFormat, Stopwatch, Timer, Analog };

// Left to right, with their offsets from the creating component's position.
inline constexpr std::array<ModeKind, 7> kModeBarOrder = {ModeKind::AlertMode, ModeKind::Seconds,
                                                          ModeKind::Date,      ModeKind::HourFormat,
                                                          ModeKind::Stopwatch, ModeKind::Timer,
                                                          ModeKind::Analog};
inline constexpr std::array<double, 7> kModeBarOffsets = {291, 391, 491, 591, 691, 791, 891};

const char* mode_role(ModeKind kind);

class ModeButton : public Component {
 public:
  // `resets_ampm`: the hour-format button in the form the bar creates (and the one it takes
  // after a tap that leaves its counter at 2) sets `ampm` to 0 when it is created.
  ModeButton(App& app, ModeKind kind, bool resets_ampm = true);

  void on_create() override;
  void on_update() override;
  void on_release() override;
  const char* type_name() const override { return "ModeButton"; }
  std::string role() const override { return mode_role(kind_); }

  ModeKind kind() const { return kind_; }
  bool resets_ampm() const { return resets_ampm_; }
  double pop_step() const { return step_; }
  bool settling() const { return settling_; }

 private:
  double& counter() const;
  void switch_by_counter(const char* screen_id) const;
  // A screen button's tap: `timewindow` is written when it is 0 or 1 (negative: left
  // alone); `leaves_hour_format` also clears count_hour24 and the hour-format counter.
  void open_mode(double& own, const char* screen_id, double timewindow, bool leaves_hour_format);
  void recreate(bool resets_ampm);

  App& app_;
  ModeKind kind_;
  bool resets_ampm_;
  double step_ = 0.1;
  bool settling_ = false;
};

// Registers the bar with the control bar's member list (once).
void register_mode_bar(App& app);
inline constexpr const char* kModeBarMember = "mode bar";

}  // namespace qv
