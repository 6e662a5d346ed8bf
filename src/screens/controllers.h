// Screen controllers: one per clock-type screen. A controller draws nothing of its own; it
// prepares the screen when it opens (background, display kept on, control bar shown),
// keeps the hour format consistent while the screen is up and answers Home and Back.
#pragma once
#include <string>

#include "core/number_text.h"
#include "runtime/component.h"

namespace qv {

class App;
struct ControllerRow;

// Each kind is a row of the controllers' table: a new clock-type screen adds a kind here and
// a row there.
enum class ControllerKind { Clock, Seconds, Date, Stopwatch, Timer };

// The duties every clock-type screen performs when it opens (the analog face shares them).
void open_clock_screen(App& app);
// The screen background from the app's 24-bit colour field.
void set_background_from(Canvas& canvas, double bgr24);

class ScreenController : public Component {
 public:
  ScreenController(App& app, ControllerKind kind);
  void on_create() override;
  void on_draw(Canvas& canvas) override;
  void on_key_down(Key key) override;
  void on_key_held(Key key) override;
  const char* type_name() const override { return "ScreenController"; }
  std::string role() const override;

  ControllerKind kind() const { return kind_; }

 private:
  App& app_;
  ControllerKind kind_;
  const ControllerRow& row_;
};

}  // namespace qv
