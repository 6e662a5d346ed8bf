// The analog clock screen: a dial with hour, minute and second hands set on every draw from
// the system clock (not the counted clock), and the face's own themed image. The face also
// does the screen-controller duties of the screen it stands on.
#pragma once
#include "display/digit_shading.h"
#include "runtime/component.h"

namespace qv {

class App;

// Hand angles in the canvas's convention (degrees, counterclockwise), for a time of day.
struct HandAngles {
  double hour, minute, second;
};
HandAngles hand_angles(int hour, int minute, int second);

class AnalogFace : public Component {
 public:
  explicit AnalogFace(App& app) : app_(app) {}
  void on_create() override;
  void on_update() override;
  void on_draw(Canvas& canvas) override;
  void on_key_down(Key key) override;
  const char* type_name() const override { return "AnalogFace"; }

  const DigitShading& shading() const { return shading_; }

 private:
  App& app_;
  DigitShading shading_;
  ShadingHandles handles_;
};

// Hands and centre cap only, on the plain background.
class AnalogHands : public Component {
 public:
  explicit AnalogHands(App& app) : app_(app) {}
  void on_create() override;
  void on_draw(Canvas& canvas) override;
  void on_key_down(Key key) override;
  const char* type_name() const override { return "AnalogHands"; }

 private:
  App& app_;
};

}  // namespace qv
