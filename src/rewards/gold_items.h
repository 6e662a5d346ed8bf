// The gold items of the settings menu: the gold button that starts a rewarded video, the
// one-time review link, the balance text, the gold information card, the coin and the
// other edition's advert. Each shows image frame 1 while the menu is open and 0 (blank)
// while it is closed.
#pragma once
#include "runtime/component.h"

namespace qv {

class App;

// Drawing order of the menu: the panel and the shade in front of the screen, the gold card
// on the panel, every item in front of the card.
namespace menu_depth {
inline constexpr double kPanel = -100;
inline constexpr double kCard = -105;
inline constexpr double kItem = -110;
// The menu button stays above its own overlay, so a second press on it closes the menu.
inline constexpr double kButton = -120;
}  // namespace menu_depth

// Where the fixed-point items stand.
namespace gold_layout {
inline constexpr double kCoinX = 320, kCoinY = 180;
inline constexpr double kBalanceX = 480, kBalanceY = 200, kBalanceWrap = 300;
// The room the figures have right of the coin: wider balances are scaled down to it.
inline constexpr double kBalanceFit = 212;
inline constexpr double kEditionX = 640, kEditionY = 360;
inline constexpr double kReviewX = 232, kReviewY = 100;
// The gold button of the clock screens: left of the coin, on the gold card's row.
inline constexpr double kGoldButtonX = 168, kGoldButtonY = 224;
}  // namespace gold_layout

// Starts a video on a press while the menu is open; clears the pending-reward flag.
class GoldButton : public Component {
 public:
  explicit GoldButton(App& app);
  void on_update() override;
  void on_press() override;
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "GoldButton"; }
  double menu_state() const { return menu_state_; }

 private:
  App& app_;
  double menu_state_ = 0;
};

// Worth 10 gold once per installation: a press claims it, credits it, saves both and opens
// the app's store page. Hidden and deaf once claimed.
class ReviewLink : public Component {
 public:
  explicit ReviewLink(App& app);
  void on_create() override;
  void on_update() override;
  void on_press() override;
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "ReviewLink"; }

 private:
  App& app_;
};

// The balance as text, while the menu is open: its figures centred on x 480, their cells'
// top at y 200.
class GoldBalanceText : public Component {
 public:
  explicit GoldBalanceText(App& app);
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "GoldBalanceText"; }

 private:
  App& app_;
};

// The gold card behind the balance: what gold is for and how it is earned.
class GoldInfoPanel : public Component {
 public:
  explicit GoldInfoPanel(App& app);
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "GoldInfoPanel"; }

 private:
  App& app_;
};

class CoinBadge : public Component {
 public:
  explicit CoinBadge(App& app);
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "CoinBadge"; }

 private:
  App& app_;
};

// The other edition's advert; a press while the menu is open opens its store page.
class EditionAdButton : public Component {
 public:
  explicit EditionAdButton(App& app);
  void on_create() override;
  void on_update() override;
  void on_press() override;
  const char* type_name() const override { return "EditionAdButton"; }

 private:
  App& app_;
};

}  // namespace qv
