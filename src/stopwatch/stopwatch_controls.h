// The stopwatch screen's controls: the host of the start / pause / reset row, the three
// row controls, the lap button, the held clear button and the lap-list button.
//
// The row is built from the kit alone: an on-demand group of row controls (kit/row_control.h).
#pragma once
#include <cstdint>
#include <string>

#include "kit/on_demand_group.h"
#include "kit/pop_in.h"
#include "kit/pop_in_control.h"
#include "kit/row_control.h"
#include "runtime/component.h"

namespace qv {

class App;

using kit::RowControl;

// Shows, hides and times out the row (stop_react, stop_a); draws nothing of its own.
class StopwatchPanel : public Component {
 public:
  explicit StopwatchPanel(App& app);
  void on_create() override;
  void on_update() override;
  void on_draw(Canvas&) override {}
  const char* type_name() const override { return "StopwatchPanel"; }

  double intertime = 0;  // idle counter, 2 per frame while the timeout is armed

 private:
  App& app_;
  kit::OnDemandGroup row_;
};

class StopwatchStartButton : public RowControl {
 public:
  explicit StopwatchStartButton(App& app);
  void on_release() override;
  const char* type_name() const override { return "StopwatchStartButton"; }

 private:
  App& app_;
};

class StopwatchResetButton : public RowControl {
 public:
  explicit StopwatchResetButton(App& app);
  void on_release() override;
  const char* type_name() const override { return "StopwatchResetButton"; }

 private:
  App& app_;
};

class StopwatchPauseButton : public RowControl {
 public:
  explicit StopwatchPauseButton(App& app);
  void on_release() override;
  const char* type_name() const override { return "StopwatchPauseButton"; }

 private:
  App& app_;
};

// Records a lap on release; not part of the row, so it stays when the row hides.
class LapButton : public Component {
 public:
  explicit LapButton(App& app);
  void on_create() override;
  void on_update() override;
  void on_release() override;
  const char* type_name() const override { return "LapButton"; }

 private:
  App& app_;
  kit::PopIn pop_;
};

// Empties the lap count on every frame it is held. Shown beside the lap count, so only
// while there are laps to clear.
class ClearLapsButton : public Component {
 public:
  explicit ClearLapsButton(App& app);
  void on_held() override;
  void on_update() override;
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "ClearLapsButton"; }

 private:
  App& app_;
  uint64_t held_frame_ = 0;
};

// Opens the lap list without its mode bar.
class LapListButton : public Component {
 public:
  explicit LapListButton(App& app);
  void on_create() override;
  void on_update() override;
  void on_draw(Canvas& canvas) override;
  void on_release() override;
  const char* type_name() const override { return "LapListButton"; }

 private:
  App& app_;
  kit::PopIn pop_;
};

}  // namespace qv
