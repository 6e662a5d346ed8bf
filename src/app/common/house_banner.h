// A banner service without an advertising network: it keeps the banner's state as a real
// service would and shows the app's own house advert in its place, drawn above the app.
// Frontends that have no advertising SDK (desktop, web, headless) use it.
#pragma once
#include <memory>
#include <string>

#include "platform/services.h"

namespace qv {

class Canvas;
class ImageLibrary;
class Runtime;

class LocalBannerService : public BannerService {
 public:
  // Size code 1, the standard banner, in logical units.
  static constexpr double kWidth = 320;
  static constexpr double kHeight = 50;

  // Draws through an overlay of `rt`; the overlay draws nothing once the service is gone.
  explicit LocalBannerService(Runtime& rt);

  void init(const std::string& unit_id) override;
  // Every size code is shown as the standard banner.
  void add(const std::string& unit_id, int size_code) override;
  // The banner's size while one is added, else 0.
  double width() const override;
  double height() const override;
  void move(double x, double y) override;
  void remove() override;
  double display_width() const override;
  double display_height() const override;

  bool shown() const { return state_->shown; }
  double x() const { return state_->x; }
  double y() const { return state_->y; }
  const std::string& unit() const { return state_->unit; }

  // The house advert (the art's image of it) with its top-left corner at (x, y).
  static void draw_house_banner(Canvas& canvas, const ImageLibrary& images, double x, double y);

 private:
  struct State {
    std::string unit;
    bool shown = false;
    double x = 0, y = 0;
  };
  std::shared_ptr<State> state_;
};

}  // namespace qv
