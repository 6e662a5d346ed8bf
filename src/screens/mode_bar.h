// The mode bar: seven buttons on the control bar. Five open a screen on the first tap and
// return to main_room on the next; two set the hour format and the hourly-alert mode.
// The buttons are one family: each differs from the others by its row in kModeRows.
#pragma once
#include <array>
#include <string>

#include "clock/control_bar.h"
#include "kit/pop_in_control.h"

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

struct ModeRow;

class ModeButton : public kit::PopInControl {
 public:
  // `resets_ampm`: the hour-format button in the form the bar creates (and the one it takes
  // after a tap that leaves its counter at 2) sets `ampm` to 0 when it is created, unless the
  // hours still stand in the 12-hour form.
  ModeButton(App& app, ModeKind kind, bool resets_ampm = true);

  void on_create() override;
  void on_release() override;
  const char* type_name() const override { return "ModeButton"; }
  std::string role() const override;

  ModeKind kind() const { return kind_; }
  bool resets_ampm() const { return resets_ampm_; }
  double pop_step() const { return pop_in().step(); }
  bool settling() const { return pop_in().settling(); }

 protected:
  double shown_frame() const override;

 private:
  App& app_;
  ModeKind kind_;
  const ModeRow& row_;
  bool resets_ampm_;
};

// Adds the bar to the control bar's members (once).
void register_mode_bar(App& app);

}  // namespace qv
