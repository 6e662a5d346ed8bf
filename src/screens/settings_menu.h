// The settings menu: the menu button of the control bar and the overlay it opens, a panel
// of entries to the settings screens with the gold items, over a shade that dims the rest
// of the screen. The overlay follows `menu_creat`: the button's update builds it when the
// flag is 1 and takes it down when it is 0.
#pragma once
#include <array>
#include <string>

#include "runtime/component.h"

namespace qv {

class App;

enum class EntryKind { Chime, Colour, Vibration, Beep };

struct EntryInfo {
  EntryKind kind;
  const char* role;
  const char* screen;  // the settings screen it opens
  double x, y;         // where the menu creates it
};

// Top to bottom on the panel. The beep entry sits with the vibration entry it mirrors.
inline constexpr std::array<EntryInfo, 4> kMenuEntries = {{
    {EntryKind::Chime, "chime", "time_room", 0, 280},
    {EntryKind::Colour, "colour", "color_room", 0, 360},
    {EntryKind::Vibration, "vibration", "vibrate_room", 0, 450},
    {EntryKind::Beep, "beep", "beep_room", 0, 540},
}};
const EntryInfo& entry_info(EntryKind kind);

// The menu button; placed at the screen origin, its image stands at the right end of the bar.
class SettingsMenu : public Component {
 public:
  explicit SettingsMenu(App& app);
  void on_create() override;
  void on_update() override;
  void on_press() override;
  void on_draw(Canvas& canvas) override;
  void on_key_down(Key key) override;
  const char* type_name() const override { return "SettingsMenu"; }

 private:
  App& app_;
  // The created count when the menu was last closed: until another component comes, a
  // closed menu has nothing more to close.
  uint64_t closed_at_ = UINT64_MAX;
};

class MenuPanel : public Component {
 public:
  explicit MenuPanel(App& app);
  void on_create() override;
  void on_draw(Canvas& canvas) override;
  // Presses and releases on the panel stop here: nothing behind it reacts.
  void on_press() override {}
  void on_release() override {}
  const char* type_name() const override { return "MenuPanel"; }

 private:
  App& app_;
};

// Dims what the panel leaves uncovered; a press on it closes the menu.
class MenuShade : public Component {
 public:
  explicit MenuShade(App& app);
  void on_press() override;
  void on_release() override {}
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "MenuShade"; }

 private:
  App& app_;
};

class MenuEntry : public Component {
 public:
  MenuEntry(App& app, EntryKind kind);
  void on_press() override;
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "MenuEntry"; }
  std::string role() const override { return entry_info(kind_).role; }
  EntryKind kind() const { return kind_; }

 private:
  double& counter() const;
  App& app_;
  EntryKind kind_;
};

// Whether every one of the eight menu items exists / none does.
bool menu_complete(const Runtime& rt);
bool menu_absent(const Runtime& rt);
// Opens the overlay as the menu button's update does.
void create_menu(App& app);
// The closing rule: the panel goes if the menu is complete; entries and gold items go anyway.
void close_menu(Runtime& rt);

// Registers the menu button with the control bar's member list, after the mode bar (once).
void register_settings_menu(App& app);
inline constexpr const char* kSettingsMenuMember = "settings menu";

// The shade's opacity over the screen.
inline constexpr double kShadeOpacity = 0.6;

}  // namespace qv
