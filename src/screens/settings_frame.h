// The frame every settings screen shares: its title across the top, a back control at the
// top left that leads to the clock screen the settings menu was opened on, and the Back
// key, which asks to quit as everywhere else. The settings subsystems fill the rest.
#pragma once
#include <string>

#include "runtime/component.h"

namespace qv {

class App;

// Title text, the Back key (the exit question) and the Home key (the suspension record).
class SettingsScreenFrame : public Component {
 public:
  SettingsScreenFrame(App& app, std::string title);
  void on_create() override;
  void on_draw(Canvas& canvas) override;
  void on_key_down(Key key) override;
  const char* type_name() const override { return "SettingsScreenFrame"; }
  std::string role() const override { return title_; }

 private:
  App& app_;
  std::string title_;
};

// The visible back control.
class SettingsBackButton : public Component {
 public:
  explicit SettingsBackButton(App& app);
  void on_press() override;
  const char* type_name() const override { return "SettingsBackButton"; }

 private:
  App& app_;
};

// Leaves a settings screen for the clock screen the menu was opened on (main_room when
// there is none).
void leave_settings(App& app);

// Builds the frame of a settings screen: background, title, back control.
void build_settings_frame(App& app, const std::string& title);

// The builder of a settings screen: the frame, then `build`, the subsystem's part.
template <const char* title, void (*build)(App&)>
void settings_screen(App& app) {
  build_settings_frame(app, title);
  build(app);
}

inline constexpr char kTimeRoomTitle[] = "Hourly chime";
inline constexpr char kTimeVibrateRoomTitle[] = "Hourly vibration";
inline constexpr char kColorRoomTitle[] = "Colours";
inline constexpr char kVibrateRoomTitle[] = "Vibration";
inline constexpr char kBeepRoomTitle[] = "Sounds";

// Where a settings screen leads back to: the screen its menu was opened on.
struct SettingsReturn {
  std::string screen;
};
SettingsReturn& settings_return(App& app);

namespace settings_layout {
inline constexpr double kBackX = 64, kBackY = 60;
inline constexpr double kTitleX = 640, kTitleY = 36, kTitleSize = 40;
inline constexpr double kRuleY = 120;
// Light paper behind every settings screen (24-bit, red in the low byte).
inline constexpr unsigned kBackground = 0xF2F4F6;
}  // namespace settings_layout

}  // namespace qv
