// The invisible clock components of the clock screens. Each is a tap area that takes
// releases: a tap shows or hides the control bar. The creator gives the area, relative to
// the position, either to the constructor or by set_touch_area after creating it.
#pragma once
#include "runtime/component.h"

namespace qv {

class App;

// Every clock-type screen holds one: it counts the clock, stopwatch and timer, raises the
// alerts, runs the control bar and breaks the counts into the displayed fields.
class MasterClock : public Component {
 public:
  explicit MasterClock(App& app, Rect touch_area = {});
  void on_create() override;
  void on_update() override;
  void on_draw(Canvas& canvas) override;
  void on_press() override;
  void on_release() override;
  void on_app_end() override;
  const char* type_name() const override { return "MasterClock"; }

  double intertime = 0;  // the control bar's idle counter, in counts of 2 per frame

 private:
  App& app_;
  bool pressed_ = false;  // the touch under way began on the face
};

// The lap list's clock: counts as MasterClock does but keeps the count it finds (no
// re-base) and leaves a playing vibration alone when tapped. `hosts_bar` false leaves the
// control bar to a screen that shows a bar of its own.
class LapMasterClock : public Component {
 public:
  explicit LapMasterClock(App& app, Rect touch_area = {}, bool hosts_bar = true);
  void on_create() override;
  void on_update() override;
  void on_draw(Canvas& canvas) override;
  void on_release() override;
  void on_app_end() override;
  const char* type_name() const override { return "LapMasterClock"; }

  double intertime = 0;

 private:
  App& app_;
  bool hosts_bar_;
};

// The lap list's tap area: re-bases the clock at creation and toggles the bar; no counting.
class LapTapArea : public Component {
 public:
  explicit LapTapArea(App& app, Rect touch_area = {});
  void on_create() override;
  void on_draw(Canvas&) override {}
  void on_release() override;
  void on_app_end() override;
  const char* type_name() const override { return "LapTapArea"; }

 private:
  App& app_;
};

}  // namespace qv
