/*
 * Draws the vibration screen and its change overlay, and turns taps into state changes or
 * vibration calls. What to show is worked out from the app state at draw time, mostly by the rule
 * functions of the effects module, so components need not notify each other. Picking an effect
 * stores it as the candidate, marks the overlay open and creates the overlay's group; an apply
 * button then puts the candidate on one side, and closing clears the state and hides the group.
 * The gold-needed notices are driven by one flag in the state that the paid preview buttons share.
 */
#include "alerts/effect_components.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "alerts/change_overlay.h"
#include "alerts/layout.h"
#include "alerts/schedule_components.h"
#include "art/alert_art.h"
#include "core/app.h"
#include "kit/on_demand_group.h"
#include "rewards/gold.h"

namespace qv {

namespace L = alerts_layout;
namespace D = alerts_depth;

namespace {

constexpr Rgba kInk{31, 35, 42, 255};
constexpr Rgba kMuted{104, 110, 122, 255};
constexpr Rgba kPale{242, 244, 247, 255};
constexpr Rgba kPaleMuted{242, 244, 247, 150};
constexpr Rgba kAmber{255, 178, 56, 255};

// Draws one frame at the component's own position, unscaled and untinted. Without an image set
// nothing is drawn, and callers can go on to draw their text.
void draw_frame(Canvas& canvas, const Component& c, int frame, double alpha = 1) {
  if (const ImageSet* set = c.image_set()) canvas.draw_image(set, frame, c.x, c.y, 1, 1, 0, {255, 255, 255, 255}, alpha);
}

// The choice a side of the overlay stands for, in the overlay's mode.
struct SideText {
  std::string now, next;
};
SideText side_text(const AppState& st, AlertSide side) {
  auto describe = [](const char* kind, double n, bool with_name) {
    std::string t = std::string(kind) + " " + shown_number(n);
    const char* name = with_name ? effect_name(static_cast<int>(std::lround(n))) : "";
    // The name is looked up by the rounded number, so 2.6 would borrow the name of effect 3.
    // Testing the unrounded number as well keeps such a value nameless.
    if (find_effect(n) && *name) t += " \xC2\xB7 " + std::string(name);
    return t;
  };
  // Sound texts appear only when the sound overlay is open and the vibration overlay is not; if
  // both are marked open, vibration wins. The same test decides the backdrop's heading and whether
  // applying can change anything.
  if (sound_overlay_open(st) && !vibration_overlay_open(st)) {
    const double now = side == AlertSide::Hourly ? st.beep_ontime : st.beep_time;
    return {describe("Sound", now, false), describe("Sound", st.check_beep, false)};
  }
  const double now = side == AlertSide::Hourly ? st.vibrate_ontime : st.vibrate_time;
  return {describe("No.", now, true), describe("No.", st.check_vibrate, true)};
}

void draw_side(Canvas& canvas, const AppState& st, AlertSide side) {
  const SideText t = side_text(st, side);
  const bool hourly = side == AlertSide::Hourly;
  const double now_x = hourly ? L::kHourlyNowX : L::kTimerNowX, new_x = hourly ? L::kHourlyNewX : L::kTimerNewX;
  draw_centred_text(canvas, now_x, L::kPanelButtonsY + 86, t.now, 16, kPaleMuted);
  draw_centred_text(canvas, new_x, L::kPanelButtonsY + 86, t.next, 16, kPale);
}

// Would an apply tap change its side now?
bool apply_changes(const AppState& st, AlertSide side) {
  if (sound_overlay_open(st) && !vibration_overlay_open(st)) return false;
  // This has to match the purchase test in apply_to, or the button would look active for a tap
  // that buys nothing. Picking the effect the side already has counts as no change.
  const double target = side == AlertSide::Hourly ? st.vibrate_ontime : st.vibrate_time;
  return !near(target, st.check_vibrate) && can_afford(st, 1);
}

void draw_apply(Canvas& canvas, const App& app, const Component& c, AlertSide side) {
  // Frame 0 is the hourly artwork and frame 1 the timer's. The lower opacity is only a visual cue:
  // a tap still reaches apply_to, which makes its own decision.
  draw_frame(canvas, c, side == AlertSide::Hourly ? 0 : 1, apply_changes(app.state, side) ? 1.0 : 0.45);
}

void apply(App& app, AlertSide side) {
  if (side == AlertSide::Hourly) apply_to_hourly(app.state, app.settings);
  else apply_to_timer(app.state, app.settings);
}

}  // namespace

const char* effect_name(int number) {
  const Effect* e = find_effect(number);
  return e ? e->name : "";
}

std::string shown_number(double v) {
  char buf[64];
  if (!std::isfinite(v)) return "0";
  // Values within the tolerance of a whole number print without decimals, so 3 gives "3" while 2.5
  // gives "2.50". Rounding a tiny negative value yields negative zero, which would print as "-0";
  // the test replaces it with plain zero.
  if (near(v, std::round(v))) std::snprintf(buf, sizeof buf, "%.0f", std::round(v) == 0 ? 0.0 : std::round(v));
  else std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// --- catalogue ---

CatalogueSheet::CatalogueSheet(Rect area) : area_(area) { depth = D::kSheet; }

void CatalogueSheet::on_draw(Canvas& canvas) {
  const uint32_t bg = canvas.background();
  // The background is packed with red in the lowest byte, then green, then blue: 0x332211 gives
  // red 0x11, green 0x22 and blue 0x33. Alpha is forced to 255 because the sheet has to hide the
  // play buttons resting beneath it.
  canvas.fill_rect(area_, {static_cast<uint8_t>(bg & 0xFF), static_cast<uint8_t>((bg >> 8) & 0xFF),
                           static_cast<uint8_t>((bg >> 16) & 0xFF), 255});
}

EffectCard::EffectCard(const Effect& effect) : effect_(effect) {
  image = art::kEffectCard;
  depth = D::kCard;
}

void EffectCard::on_draw(Canvas& canvas) {
  draw_frame(canvas, *this, effect_.paid() ? 1 : 0);
  const std::string label = shown_number(effect_.number) + " \xC2\xB7 " + effect_name(effect_.number);
  draw_centred_text(canvas, x + art::kEffectCardWidth / 2, y + L::kNameDy, label, 15, kInk);
}

EffectPreviewButton::EffectPreviewButton(App& app, const Effect& effect)
    : app_(app), effect_(effect), played_(effect.number) {
  image = art::kPlay;
  depth = D::kButton;
  pointer_events = kPointerPress;
}

void EffectPreviewButton::on_create() {
  played_ = effect_.number;
  look_ = look::kLocked;
  if (effect_.paid()) {
    // Zero means the notices are requested. Each paid button writes the same shared flag, so
    // building the screen starts a fresh request whatever an earlier visit left behind.
    app_.state.need_rhfem_a = 0;
    counter_ = 0;
  }
}

// The gold-needed notice: while the flag asks for it, the button counts towards twice the
// frame rate (one second at 2 a frame) and shows its notice when the balance is short;
// the first counter to get there ends the request and takes every notice down.
void EffectPreviewButton::on_update() {
  if (!effect_.paid()) return;
  AppState& st = app_.state;
  Runtime& rt = app_.rt;
  if (near(st.need_rhfem_a, 0)) {
    counter_ += 2;
    // At 60 frames a second the limit is 120, which a counter starting from zero reaches on its
    // 60th update. The small tolerance keeps rounding in the frame rate from costing an extra
    // frame.
    if (counter_ >= 2 * app_.fps() - kEpsilon) {
      st.need_rhfem_a = 1;
      counter_ = 0;
    }
  }
  if (near(st.need_rhfem_a, 0) && !can_afford(st, kPaidEffectThreshold)) {
    // The condition above stays true on every update while the request lasts, so existing notices
    // are searched by owner first. Without that, each frame would add another notice for the same
    // effect.
    bool shown = false;
    for (const GoldNeededNotice* n : rt.all<GoldNeededNotice>()) shown |= n->owner() == effect_.number;
    if (!shown) rt.create<GoldNeededNotice>(x, y + L::kNoticeBelow, effect_.number);
  }
  // Tested after the counting step, so the update that ends the request also removes the notices,
  // including those of other effects.
  if (near(st.need_rhfem_a, 1)) rt.destroy_all<GoldNeededNotice>();
}

// Plays the number worked out at the last draw, which is the silent effect while the overlay is
// open.
void EffectPreviewButton::on_press() { app_.svc.vibration->play(played_); }

void EffectPreviewButton::on_draw(Canvas& canvas) {
  played_ = preview_effect(app_.state, effect_);
  look_ = preview_look(app_.state, effect_);
  draw_frame(canvas, *this, look_);
}

EffectPickButton::EffectPickButton(App& app, const Effect& effect) : app_(app), effect_(effect) {
  image = art::kPick;
  depth = D::kButton;
  pointer_events = kPointerPress;
}

void EffectPickButton::on_create() {
  look_ = look::kLocked;
  if (effect_.paid()) app_.state.need_rhfem_a = 0;
}

void EffectPickButton::on_update() { enabled_ = !vibration_overlay_open(app_.state); }

void EffectPickButton::on_press() {
  // The candidate has to be stored before the overlay opens, since the panels and backdrop read it
  // when they draw. A false result means the effect is not affordable or the overlay state is not
  // at zero, and nothing opens.
  if (!pick_effect(app_.state, effect_, enabled_)) return;
  app_.state.change_vibrate = kOverlayOpen;
  open_change_overlay(app_);
}

void EffectPickButton::on_draw(Canvas& canvas) {
  // While the overlay is open the look is left as it was last worked out, so applying an effect
  // and spending gold does not change the pick buttons behind it.
  if (!vibration_overlay_open(app_.state)) look_ = pick_look(app_.state, effect_);
  draw_frame(canvas, *this, look_);
}

GoldNeededNotice::GoldNeededNotice(int owner) : owner_(owner) {
  image = art::kGoldNotice;
  depth = D::kNotice;
}

// --- the change overlay ---

void register_change_overlay(App& app) {
  kit::OnDemandGroup& group = change_overlay(app);
  // A filled group is left alone, so the screen builders and open_change_overlay can all call this
  // without adding the six members twice.
  if (!group.empty()) return;
  group.add(kit::member<HourlyChoicePanel>("hourly panel", L::kHourlyPanelX, L::kHourlyPanelY, std::ref(app)));
  group.add(kit::member<TimerChoicePanel>("timer panel", L::kTimerPanelX, L::kTimerPanelY, std::ref(app)));
  group.add(kit::member<ApplyHourlyButton>("apply hourly", L::kApplyHourlyX, L::kApplyHourlyY, std::ref(app)));
  group.add(kit::member<ApplyTimerButton>("apply timer", L::kApplyTimerX, L::kApplyTimerY, std::ref(app)));
  group.add(kit::member<OverlayCloseButton>("close", L::kCloseX, L::kCloseY, std::ref(app)));
  group.add(kit::member<OverlayBackdrop>("backdrop", L::kBackdropX, L::kBackdropY, std::ref(app)));
}

void open_change_overlay(App& app) {
  // Repeated here so that opening works even if no screen builder has registered the group yet.
  register_change_overlay(app);
  change_overlay(app).show_if(app.rt, true, 0, 0);
}

OverlayBackdrop::OverlayBackdrop(App& app) : app_(app) {
  image = art::kOverlayBackdrop;
  depth = D::kBackdrop;
}

void OverlayBackdrop::on_draw(Canvas& canvas) {
  draw_frame(canvas, *this, 0);
  const AppState& st = app_.state;
  std::string heading, line;
  if (sound_overlay_open(st) && !vibration_overlay_open(st)) {
    heading = "Sound " + shown_number(st.check_beep);
    if (near(st.check_beep, 0)) heading += " \xC2\xB7 Soft tone";
    line = "Both alerts already have this sound";
  } else {
    heading = "Effect " + shown_number(st.check_vibrate);
    const char* name = effect_name(static_cast<int>(std::lround(st.check_vibrate)));
    if (find_effect(st.check_vibrate) && *name) heading += " \xC2\xB7 " + std::string(name);
    line = "Each change costs 1 gold \xC2\xB7 you have " + shown_number(st.rhfem);
  }
  draw_centred_text(canvas, 640, L::kOverlayHeadingY - 4, heading, 24, kPale);
  draw_centred_text(canvas, 640, L::kOverlayHeadingY + 24, line, 15, kPaleMuted);
}

HourlyChoicePanel::HourlyChoicePanel(App& app) : app_(app) {
  image = art::kHourlyPanel;
  depth = D::kPanel;
}

void HourlyChoicePanel::on_draw(Canvas& canvas) {
  draw_frame(canvas, *this, 0);
  draw_side(canvas, app_.state, AlertSide::Hourly);
}

TimerChoicePanel::TimerChoicePanel(App& app) : app_(app) {
  image = art::kTimerPanel;
  depth = D::kPanel;
}

void TimerChoicePanel::on_draw(Canvas& canvas) {
  draw_frame(canvas, *this, 0);
  draw_side(canvas, app_.state, AlertSide::Timer);
}

ApplyHourlyButton::ApplyHourlyButton(App& app) : app_(app) {
  image = art::kApply;
  depth = D::kOverlayButton;
  pointer_events = kPointerPress;
}
void ApplyHourlyButton::on_press() { apply(app_, AlertSide::Hourly); }
void ApplyHourlyButton::on_draw(Canvas& canvas) { draw_apply(canvas, app_, *this, AlertSide::Hourly); }

ApplyTimerButton::ApplyTimerButton(App& app) : app_(app) {
  image = art::kApply;
  // Matches the frame draw_apply uses for the timer side.
  image_index = 1;
  depth = D::kOverlayButton;
  pointer_events = kPointerPress;
}
void ApplyTimerButton::on_press() { apply(app_, AlertSide::Timer); }
void ApplyTimerButton::on_draw(Canvas& canvas) { draw_apply(canvas, app_, *this, AlertSide::Timer); }

OverlayCloseButton::OverlayCloseButton(App& app) : app_(app) {
  image = art::kOverlayClose;
  depth = D::kOverlayButton;
  pointer_events = kPointerPress;
}

void OverlayCloseButton::on_press() {
  // Clearing the state is what enables the pick buttons again and sends the overlay's play buttons
  // back under the sheet, both on their next update. Hiding the group only removes the six
  // members.
  close_overlay_state(app_.state);
  change_overlay(app_).hide_if(app_.rt, true);
}

// --- current choices, the overlay's play buttons, stop ---

void draw_number_badge(Canvas& canvas, const ImageLibrary& images, double x, double y, const std::string& text) {
  const double old_size = canvas.font_size();
  // The size has to be set before the text is measured, because the badge is stretched to fit: a
  // text 42 wide needs 60 with the 18 of padding, and anything narrower than the artwork keeps its
  // natural width. The old size is restored at the end, but the text colour is not, and the
  // alignment is whatever the caller has set.
  canvas.set_font_size(17);
  if (const ImageSet* badge = images.get(art::kNumberBadge)) {
    const double w = std::max(art::kNumberBadgeWidth, canvas.text_width(text) + 18);
    canvas.draw_image(badge, 0, x, y + 11, w / art::kNumberBadgeWidth, 1);
  }
  canvas.set_text_color(kInk);
  canvas.draw_text(x, y, text);
  canvas.set_font_size(old_size);
}

CurrentEffectButton::CurrentEffectButton(App& app, AlertSide side) : app_(app), side_(side) {
  image = art::kPlay;
  depth = D::kButton;
  pointer_events = kPointerPress;
}

void CurrentEffectButton::on_press() {
  const AppState& st = app_.state;
  // Choices are stored as doubles, so the value is rounded to the nearest whole number rather than
  // cut off.
  app_.svc.vibration->play(static_cast<int>(std::lround(side_ == AlertSide::Hourly ? st.vibrate_ontime : st.vibrate_time)));
}

void CurrentEffectButton::on_draw(Canvas& canvas) {
  const AppState& st = app_.state;
  draw_frame(canvas, *this, current_choice_look(st, side_ == AlertSide::Hourly));
  // The badge helper does not set an alignment, so centring has to be chosen here for the number
  // to sit in the middle of its badge.
  canvas.set_text_align(TextAlign::Center);
  draw_number_badge(canvas, app_.rt.images(), x + 40, y + 30,
                    shown_number(side_ == AlertSide::Hourly ? st.vibrate_ontime : st.vibrate_time));
}

OverlayPlayButton::OverlayPlayButton(App& app, AlertSide side) : app_(app), side_(side) {
  image = art::kPlayBig;
  depth = D::kHiddenOverlayButtons;
  pointer_events = kPointerPress;
}

void OverlayPlayButton::on_update() {
  enabled_ = overlay_open();
  // Moving between the two depths is how the button appears and disappears: closed, it lies under
  // the opaque sheet; open, it rises to the level of the overlay's other buttons.
  depth = enabled_ ? D::kOverlayButton : D::kHiddenOverlayButtons;
}

void OverlayPlayButton::on_press() {
  // The button exists even while hidden, so a tap is ignored unless the last update found the
  // overlay open.
  if (enabled_) play();
}

void OverlayPlayButton::on_draw(Canvas& canvas) { draw_frame(canvas, *this, shown_look()); }

bool OverlayEffectButton::overlay_open() const { return vibration_overlay_open(app_.state); }
void OverlayEffectButton::play() {
  const AppState& st = app_.state;
  app_.svc.vibration->play(static_cast<int>(std::lround(side_ == AlertSide::Hourly ? st.vibrate_ontime : st.vibrate_time)));
}
int OverlayEffectButton::shown_look() const { return overlay_play_look(app_.state); }

bool CandidateCheckButton::overlay_open() const { return vibration_overlay_open(app_.state); }
void CandidateCheckButton::play() { app_.svc.vibration->play(static_cast<int>(std::lround(app_.state.check_vibrate))); }
// The side affects only the look; both candidate buttons play the same number.
int CandidateCheckButton::shown_look() const { return candidate_check_look(app_.state, side_ == AlertSide::Hourly); }

GoldBalanceChip::GoldBalanceChip(App& app) : app_(app) {
  image = art::kGoldChip;
  depth = D::kButton;
}

void GoldBalanceChip::on_draw(Canvas& canvas) {
  draw_frame(canvas, *this, 0);
  draw_centred_text(canvas, x + 14, y - 12, shown_number(app_.state.rhfem) + " gold", 19, kInk);
}

StopVibrationButton::StopVibrationButton(App& app) : app_(app) {
  image = art::kStopVibration;
  depth = D::kButton;
  pointer_events = kPointerPress;
}

void StopVibrationButton::on_press() { app_.svc.vibration->stop(); }

}  // namespace qv
