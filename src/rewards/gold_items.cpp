#include "rewards/gold_items.h"

#include <string>

#include "art/geometry.h"
#include "art/image_ids.h"
#include "core/app.h"
#include "rewards/gold.h"
#include "rewards/rewards.h"
#include "runtime/runtime.h"

namespace qv {

namespace {

int menu_frame(const AppState& st) { return truthy(st.menu_creat) ? 1 : 0; }

void draw_at(Canvas& canvas, const Component& c, double x, double y, int frame) {
  if (const ImageSet* set = c.image_set()) canvas.draw_image(set, frame, x, y);
}

}  // namespace

GoldButton::GoldButton(App& app) : app_(app) {
  image = art::kGoldButton;
  depth = menu_depth::kItem;
  pointer_events = kPointerPress;
  // Its art is built with the menu's; a press on a clock screen must not wait for it.
  set_touch_area({-art::kGoldButtonWidth / 2, -art::kGoldButtonHeight / 2, art::kGoldButtonWidth, art::kGoldButtonHeight});
}

void GoldButton::on_update() {
  AppState& st = app_.state;
  menu_state_ = st.menu_creat;
  // The video's gold was credited and saved the moment its event arrived; the flag only
  // says a reward came in.
  if (near(st.rhfem_sub, 1)) st.rhfem_sub = 0;
}

void GoldButton::on_press() {
  if (near(menu_state_, 1)) app_.svc.rewarded->show();
}

// Frame 0 is blank: with the menu closed there is nothing to draw.
void GoldButton::on_draw(Canvas& canvas) {
  if (near(menu_state_, 1)) draw_at(canvas, *this, x, y, 1);
}

ReviewLink::ReviewLink(App& app) : app_(app) {
  image = art::kReviewLink;
  depth = menu_depth::kItem;
}

// Created in the menu button's update, after this frame's updates were handed out: the
// frame and touch area are right from the first draw.
void ReviewLink::on_create() { on_update(); }

void ReviewLink::on_update() {
  image_index = menu_frame(app_.state);
  // Once claimed the link is gone for good: a press lands on the panel beneath.
  pointer_events = near(app_.state.review_check, 0) ? kPointerPress : kPointerNone;
}

void ReviewLink::on_press() {
  if (!claim_review(app_.state, app_.settings)) return;
  // Credited and saved first: whatever becomes of the store page, the 10 gold are kept.
  app_.svc.system->open_store_link(store_link(app_.config.own_package_id));
}

void ReviewLink::on_draw(Canvas& canvas) {
  if (near(app_.state.review_check, 0)) Component::on_draw(canvas);
}

GoldBalanceText::GoldBalanceText(App& app) : app_(app) { depth = menu_depth::kItem; }

// Set in the menu's own bold figures, centred in the wallet beside the coin; a balance too
// wide for the wallet is drawn smaller rather than spilling out of it.
void GoldBalanceText::on_draw(Canvas& canvas) {
  const AppState& st = app_.state;
  if (!truthy(st.menu_creat)) return;
  const ImageSet* figures = runtime().images().get(art::kBalanceDigits);
  if (figures == nullptr || figures->frame_count() < 11) return;
  const std::string text = std::to_string(static_cast<long long>(st.rhfem));
  const double natural = figures->width * static_cast<double>(text.size());
  const double k = natural > gold_layout::kBalanceFit ? gold_layout::kBalanceFit / natural : 1.0;
  const double mid = gold_layout::kBalanceY + art::kBalanceDigitsBaseline - art::kBalanceDigitsCap / 2;
  const double top = mid - (mid - gold_layout::kBalanceY) * k;
  double pen = gold_layout::kBalanceX - natural * k / 2;
  for (char c : text) {
    const int frame = c == '-' ? 10 : c - '0';
    if (frame >= 0 && frame <= 10) canvas.draw_image(figures, frame, pen, top, k, k);
    pen += figures->width * k;
  }
}

GoldInfoPanel::GoldInfoPanel(App& app) : app_(app) {
  image = art::kGoldInfo;
  depth = menu_depth::kCard;
}

void GoldInfoPanel::on_draw(Canvas& canvas) { draw_at(canvas, *this, 0, 0, menu_frame(app_.state)); }

CoinBadge::CoinBadge(App& app) : app_(app) {
  image = art::kCoin;
  depth = menu_depth::kItem;
}

void CoinBadge::on_draw(Canvas& canvas) {
  draw_at(canvas, *this, gold_layout::kCoinX, gold_layout::kCoinY, menu_frame(app_.state));
}

EditionAdButton::EditionAdButton(App& app) : app_(app) {
  image = art::kEditionAd;
  depth = menu_depth::kItem;
  pointer_events = kPointerPress;
}

void EditionAdButton::on_create() { on_update(); }

void EditionAdButton::on_update() { image_index = menu_frame(app_.state); }

void EditionAdButton::on_press() {
  if (current_frame() == 1) app_.svc.system->open_store_link(store_link(app_.config.other_edition_package_id));
}

}  // namespace qv
