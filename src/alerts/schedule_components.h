// The schedule screens' components: a toggle per hour index for each schedule, the hour
// labels, the label of the entry after 23, the switch between the two schedules, the cards
// and captions of the layout.
#pragma once
#include <string>

#include "alerts/schedule.h"
#include "runtime/component.h"

namespace qv {

class App;

// One hour index's toggle: reacts on the press, writes the entry's file at once, and
// always draws the entry's current value (frame 1 only for exactly 1).
class HourToggle : public Component {
 public:
  HourToggle(App& app, Schedule schedule, int index);
  void on_press() override;
  void on_draw(Canvas& canvas) override;
  std::string role() const override { return std::to_string(index_); }
  int index() const { return index_; }

 private:
  App& app_;
  Schedule schedule_;
  int index_;
};

class ChimeHourToggle : public HourToggle {
 public:
  ChimeHourToggle(App& app, int index) : HourToggle(app, Schedule::Chime, index) {}
  const char* type_name() const override { return "ChimeHourToggle"; }
};

class VibrateHourToggle : public HourToggle {
 public:
  VibrateHourToggle(App& app, int index) : HourToggle(app, Schedule::Vibration, index) {}
  const char* type_name() const override { return "VibrateHourToggle"; }
};

// Frame N of the hour label image, hours 0..23.
class HourLabel : public Component {
 public:
  explicit HourLabel(int hour);
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "HourLabel"; }
  std::string role() const override { return std::to_string(hour_); }

 private:
  int hour_;
};

// The card reading "24" beside the toggle of hour index 24.
class EndOfDayLabel : public Component {
 public:
  EndOfDayLabel();
  const char* type_name() const override { return "EndOfDayLabel"; }
};

// Leads from one schedule screen to the other; shows `switch_num`.
class ScheduleSwitch : public Component {
 public:
  explicit ScheduleSwitch(App& app);
  void on_press() override;
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "ScheduleSwitch"; }

 private:
  App& app_;
};

// A still image: cards behind rows of controls.
class AlertCard : public Component {
 public:
  AlertCard(ImageSetId set, int frame, double card_depth);
  const char* type_name() const override { return "AlertCard"; }
};

// A line of text, centred on its position.
class AlertCaption : public Component {
 public:
  AlertCaption(std::string text, double size, Rgba colour);
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "AlertCaption"; }
  std::string role() const override { return text_; }

 private:
  std::string text_;
  double size_;
  Rgba colour_;
};

// Draws `text` centred at (x, y) (its top), restoring the font size afterwards.
void draw_centred_text(Canvas& canvas, double x, double y, const std::string& text, double size, Rgba colour);

}  // namespace qv
