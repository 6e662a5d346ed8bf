// The lap list screen: the scrolling list of laps with its interstitial advert, the
// screen's controller (saving indicator, mode bar on request), the screenshot button, the
// saving indicator and the button that brings up the mode bar.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/on_demand_group.h"
#include "runtime/component.h"
#include "stopwatch/lap_book.h"

namespace qv {

class App;

// The rows scroll between these, whatever the number of laps.
inline constexpr double kLapListMinY = 0, kLapListMaxY = 1600;
inline constexpr double kLapListFriction = 0.5;

// Where a screenshot of the lap list goes: "Quorvane Lap_" + the second of the year + ".png".
std::string lap_picture_name(double second_of_year);

class LapList : public Component {
 public:
  // `touch_area` is in screen coordinates: it stays put while the rows scroll.
  LapList(App& app, Rect touch_area);
  void on_create() override;
  void on_press() override;
  void on_release() override;
  void on_update() override;
  void on_draw(Canvas& canvas) override;
  void on_alarm(int index) override;
  void on_key_down(Key key) override;
  const char* type_name() const override { return "LapList"; }

  static constexpr int kAlarmA = 0, kAlarmB = 1;

  bool dragging() const { return dragging_; }
  bool advert_shown() const { return advert_shown_; }
  const LapSnapshot& snapshot() const { return snapshot_; }
  // Row n (1..100) as the image it is drawn from, named by its text; null where the row is
  // drawn as text (no font to turn it with).
  const ImageSet* row_image(int n) const { return n >= 1 && n <= kLapSlots ? rows_[n - 1].get() : nullptr; }

 private:
  void turn_rows(int count);
  void tint_rows(Rgba ink, uint32_t background);

  App& app_;
  std::array<std::shared_ptr<ImageSet>, kLapSlots> rows_;
  std::array<std::vector<uint8_t>, kLapSlots> coverage_;  // each row's ink, 0..255 a pixel
  Rgba row_colour_{};
  uint32_t row_background_ = 0;
  Rect screen_area_;
  LapSnapshot snapshot_;
  double previous_y_ = 0;
  bool dragging_ = false;
  double press_pointer_y_ = 0, press_y_ = 0;
  uint64_t released_in_frame_ = 0;
  bool advert_shown_ = false;
};

class LapScreenController : public Component {
 public:
  // `mode_bar` is the clock screens' mode bar, created here at this component's position.
  LapScreenController(App& app, kit::GroupMember mode_bar);
  void on_create() override;
  void on_update() override;
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "LapScreenController"; }

  double intertime = 0;  // the saving indicator's idle counter, 2 per frame while armed

 private:
  App& app_;
  kit::GroupMember mode_bar_;
  kit::OnDemandGroup indicator_;
};

// Saves the screen and flips the saving indicator's flags on every frame it is held.
class ScreenshotButton : public Component {
 public:
  explicit ScreenshotButton(App& app);
  void on_held() override;
  void on_update() override;
  const char* type_name() const override { return "ScreenshotButton"; }

 private:
  App& app_;
  uint64_t held_frame_ = 0;
};

// "Saved": a plain image while a screenshot has just been taken.
class SavingIndicator : public Component {
 public:
  SavingIndicator();
  const char* type_name() const override { return "SavingIndicator"; }
};

// Brings up the mode bar, with its stopwatch button set to lead back to the stopwatch.
class LapBarButton : public Component {
 public:
  explicit LapBarButton(App& app);
  void on_press() override;
  const char* type_name() const override { return "LapBarButton"; }

 private:
  App& app_;
};

}  // namespace qv
