// The other parts of the colour screens: the apply buttons that buy a pending colour, the
// switch between the two pages, the fill that shows the applied background at once, and
// the balance the buttons spend from.
#pragma once
#include <string>
#include <utility>

#include "appearance/colour_model.h"
#include "runtime/component.h"

namespace qv {

class App;

// Applies its pending colour for 1 gold on a press (when the balance reaches its
// threshold) and writes the colour and the balance on every press. Its draw passes the
// applied colour on: channels for the digits, color_a for the background.
class ColourApplyButton : public Component {
 public:
  ColourApplyButton(App& app, ColourTarget target);
  void on_create() override;
  void on_update() override;
  void on_press() override;
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "ColourApplyButton"; }
  std::string role() const override { return colour_target(target_).name; }
  ColourTarget target() const { return target_; }

 private:
  App& app_;
  ColourTarget target_;
};

// Leads from one colour page to the other; shows the page it is on.
class ColourPageSwitch : public Component {
 public:
  explicit ColourPageSwitch(App& app);
  void on_press() override;
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "ColourPageSwitch"; }

 private:
  App& app_;
};

// The screen's background in the applied background colour, at creation and in every draw.
class BackgroundFill : public Component {
 public:
  explicit BackgroundFill(App& app) : app_(app) {}
  void on_create() override;
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "BackgroundFill"; }

 private:
  App& app_;
};

// The gold there is to spend, beside the apply buttons.
class ColourGoldBalance : public Component {
 public:
  explicit ColourGoldBalance(App& app) : app_(app) {}
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "ColourGoldBalance"; }

 private:
  App& app_;
};

// A line of help beside the background picker, where the page has room for it.
class ColourHint : public Component {
 public:
  explicit ColourHint(std::string text) : text_(std::move(text)) {}
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "ColourHint"; }

 private:
  std::string text_;
};

// Text that reads on a background: dark ink on light colours, near-white on dark ones.
Rgba text_colour_on(uint32_t background_bgr24);

}  // namespace qv
