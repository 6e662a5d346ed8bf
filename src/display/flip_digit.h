// The split-flap digits: one component shows one decimal place of one time field (or the
// date, or the weekday) as a card image drawn through the digit shading. Every member of
// the family follows the same rule; only the settings of its member row differ.
#pragma once
#include <string>

#include "display/digit_shading.h"
#include "runtime/component.h"

namespace qv {

class App;
struct AppState;

enum class DigitMember {
  ClockHourTens, ClockHourOnes, ClockMinuteTens, ClockMinuteOnes, ClockSecondsTens, ClockSecondsOnes,
  LargeHourTens, LargeHourOnes, LargeMinuteTens, LargeMinuteOnes,
  MonthTens, MonthOnes, DayTens, DayOnes, Weekday,
  TimerHourTens, TimerHourOnes, TimerMinuteTens, TimerMinuteOnes, TimerSecondsTens, TimerSecondsOnes,
  StopwatchHourTens, StopwatchHourOnes, StopwatchMinuteTens, StopwatchMinuteOnes,
  StopwatchSecondsTens, StopwatchSecondsOnes,
  SmallSecondsTens, SmallSecondsOnes,
  PendingColourSecondsOnes, AlternativeSecondsOnes,
  // The colour screens' sample pair: the ones member's tens beside it.
  PendingColourSecondsTens,
};
inline constexpr int kDigitMemberCount = 32;

enum class DigitSource {
  ClockHour, ClockMinute, ClockSecond,
  TimerHour, TimerMinute, TimerSecond,
  StopwatchHour, StopwatchMinute, StopwatchSecond,
  Month, Day, Weekday,  // read from the calendar at creation
};
enum class DigitPlace { Tens, Ones, Whole };
enum class DigitTable { Tens, Ones, Weekday };
enum class HourPass {
  None,
  HourShown,  // at creation and in every draw; the digit shows the display hour
  DrawOnly,   // in every draw; the hour is not used
};

struct DigitMemberInfo {
  const char* name;
  DigitSource source;
  DigitPlace place;
  DigitTable table;
  double xscale, yscale;
  HourPass pass;
  ShadingFamily family;
};

const DigitMemberInfo& member_info(DigitMember member);

// Image set of one table entry (tens: d, ones: 10 + d, weekday: Sunday 28, Monday..Saturday 22..27).
int table_size(DigitTable table);
ImageSetId table_image(DigitTable table, int entry);

// Frames a card change takes to flip over: about a quarter of a second.
int flap_frames(double fps);

// One moment of a card's fold, in the card's drawn units from its top edge: the geometry of
// the turning flap, its light and the shadow it casts. A pure function of the progress and
// the card's drawn size.
struct FoldView {
  double angle = 0;     // radians the flap has turned from standing up, 0 to pi
  bool front = true;    // the old upper half faces the viewer (before the vertical)
  double hinge_y = 0;   // the flap's edge at the hinge, at the card's width
  double far_y = 0;     // its free edge, nearer the viewer and so wider
  double far_width = 0;
  double light = 1;     // darkening of the flap, 1 as drawn
  double shadow_top = 0, shadow_length = 0, shadow_alpha = 0;
};
FoldView fold_view(double progress, double width, double height, double split_gap);

class FlipDigit : public Component {
 public:
  FlipDigit(App& app, DigitMember member);

  void on_create() override;
  void on_update() override;
  void on_draw(Canvas& canvas) override;
  void on_key_down(Key key) override;
  void on_press() override;
  const char* type_name() const override { return "FlipDigit"; }
  std::string role() const override { return member_info(member_).name; }

  DigitMember member() const { return member_; }
  const DigitShading& shading() const { return shading_; }
  double placed_x() const { return placed_x_; }
  // The card the last draw showed, and whether a flip was in progress in it.
  ImageSetId shown_image() const { return shown_; }
  bool flipping() const { return flap_left_ > 0; }

 private:
  // Draw step 2-3: the source as it stands, through the hour-format pass where the member runs it.
  double read_source();
  double field_value(const AppState& st) const;
  int entry_of(double value) const;
  void select(double value);
  void draw_card(Canvas& canvas);
  void draw_flap(Canvas& canvas, const ImageSet& from, const ImageSet& to, double progress);
  void draw_pins(Canvas& canvas, const ImageSet& card);
  // The entry the source shows next, where it counts on its own (clock up, timer down);
  // -1 where it does not.
  int next_entry(int entry) const;
  void prepare_next(Canvas& canvas, const ImageSet& card);

  App& app_;
  DigitMember member_;
  const DigitMemberInfo* info_;
  DigitShading shading_;
  ShadingHandles handles_;
  double placed_x_ = 0;
  double created_value_ = 0;  // month, day and weekday keep the value read at creation
  int step_ = 0;              // the Space key's step counter
  ImageSetId shown_ = -1;
  ImageSetId flap_from_ = -1;
  int flap_left_ = 0;
  int flap_total_ = 0;
  int instant_changes_ = 0;  // image changes shown at once, without a flip
  // The fold prepared ahead: from the card shown to `ahead_to_`, under the shading and at
  // the place it was prepared with; `ahead_step_` steps of it handed to the canvas so far.
  ImageSetId ahead_from_ = -1, ahead_to_ = -1;
  unsigned ahead_serial_ = 0;  // the shading's serial()
  double ahead_x_ = 0, ahead_y_ = 0;
  int ahead_step_ = 0;
};

// The 12-hour badge: visible while `ampm` is 1, showing set 20 in the 12-hour form.
class AmPmIndicator : public Component {
 public:
  explicit AmPmIndicator(App& app) : app_(app) {}
  void on_create() override;
  void on_update() override;
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "AmPmIndicator"; }
  std::string role() const override { return "AmPmIndicator"; }

  int entry() const { return entry_; }
  const DigitShading& shading() const { return shading_; }

 private:
  void select_entry();
  App& app_;
  DigitShading shading_;
  ShadingHandles handles_;
  double placed_x_ = 0;
  int entry_ = 0;
};

}  // namespace qv
