#include "screens/settings_menu.h"

#include "alerts/change_overlay.h"
#include "art/image_ids.h"
#include "clock/control_bar.h"
#include "core/app.h"
#include "core/suspension.h"
#include "rewards/gold_items.h"
#include "rewards/reward_listener.h"
#include "screens/controllers.h"
#include "core/screen_ids.h"
#include "screens/settings_frame.h"

namespace qv {

namespace {

constexpr double kPanelX = 1, kPanelY = 1;
constexpr double kShadeX = 640, kShadeY = 0;
constexpr double kCoinCreateX = 320, kCoinCreateY = 160;

ImageSetId entry_image(EntryKind k) {
  switch (k) {
    case EntryKind::Chime: return art::kEntryChime;
    case EntryKind::Colour: return art::kEntryColour;
    case EntryKind::Vibration: return art::kEntryVibration;
    case EntryKind::Beep: return art::kEntryBeep;
  }
  return art::kNoImage;
}

int entries_of(const Runtime& rt, EntryKind k) {
  int n = 0;
  for (const MenuEntry* e : rt.all<MenuEntry>()) n += e->kind() == k;
  return n;
}

// The eight items of the menu as created on opening: the panel, the three entries the menu
// names and the four gold items.
int items_present(const Runtime& rt) {
  int n = rt.exists<MenuPanel>();
  for (EntryKind k : {EntryKind::Chime, EntryKind::Colour, EntryKind::Vibration}) n += entries_of(rt, k) > 0;
  n += rt.exists<CoinBadge>() + rt.exists<EditionAdButton>() + rt.exists<GoldInfoPanel>() + rt.exists<ReviewLink>();
  return n;
}

bool is_settings_screen(const std::string& id) {
  for (const EntryInfo& e : kMenuEntries)
    if (id == e.screen) return true;
  return id == screen::kTimeVibrateRoom || id == screen::kFlipColorRoom;
}

}  // namespace

const EntryInfo& entry_info(EntryKind kind) {
  for (const EntryInfo& e : kMenuEntries)
    if (e.kind == kind) return e;
  return kMenuEntries[0];
}

bool menu_complete(const Runtime& rt) { return items_present(rt) == 8; }
bool menu_absent(const Runtime& rt) { return items_present(rt) == 0 && !rt.exists<MenuEntry>(); }

void create_menu(App& app) {
  Runtime& rt = app.rt;
  rt.create<MenuPanel>(kPanelX, kPanelY, app);
  for (EntryKind k : {EntryKind::Chime, EntryKind::Colour, EntryKind::Vibration}) {
    const EntryInfo& e = entry_info(k);
    rt.create<MenuEntry>(e.x, e.y, app, k);
  }
  rt.create<CoinBadge>(kCoinCreateX, kCoinCreateY, app);
  rt.create<EditionAdButton>(gold_layout::kEditionX, gold_layout::kEditionY, app);
  rt.create<GoldInfoPanel>(0, 0, app);
  rt.create<ReviewLink>(gold_layout::kReviewX, gold_layout::kReviewY, app);
  const EntryInfo& beep = entry_info(EntryKind::Beep);
  rt.create<MenuEntry>(beep.x, beep.y, app, EntryKind::Beep);
}

void close_menu(Runtime& rt) {
  if (menu_complete(rt)) rt.destroy_all<MenuPanel>();
  rt.destroy_all<MenuEntry>();
  rt.destroy_all<CoinBadge>();
  rt.destroy_all<EditionAdButton>();
  rt.destroy_all<ReviewLink>();
  rt.destroy_all<GoldInfoPanel>();
}

// --- SettingsMenu ---

SettingsMenu::SettingsMenu(App& app) : app_(app) {
  image = art::kMenuButton;
  image_index = 0;
  depth = menu_depth::kButton;
  pointer_events = kPointerPress;
}

void SettingsMenu::on_create() {
  app_.svc.system->set_screen_power_saving(false);
  app_.rt.create<RewardListener>(x, y, app_);
  set_background_from(app_.rt.canvas(), app_.state.color_a);
}

void SettingsMenu::on_update() {
  const AppState& st = app_.state;
  if (near(st.menu_creat, 1) && menu_absent(app_.rt)) create_menu(app_);
  if (near(st.menu_creat, 0)) {
    // A close leaves no entry, coin badge, edition button, review link or info panel,
    // and a panel only when the menu was not whole, which it cannot be again without a
    // new component: until one comes, closing again would find nothing to do.
    const uint64_t created = app_.rt.created_count();
    if (closed_at_ != created) close_menu(app_.rt);
    closed_at_ = created;
  }
}

void SettingsMenu::on_press() {
  AppState& st = app_.state;
  st.change_vibrate = 0;
  st.check_vibrate = 0;
  st.menu_creat = near(st.menu_creat, 0) ? 1 : 0;
  st.change_beep = 0;
}

void SettingsMenu::on_draw(Canvas& canvas) {
  if (const ImageSet* set = image_set()) canvas.draw_image(set, 0, x, y);
  set_background_from(canvas, app_.state.color_a);
}

void SettingsMenu::on_key_down(Key key) {
  if (key == Key::Back) exit_question(app_);
}

// --- MenuPanel ---

MenuPanel::MenuPanel(App& app) : app_(app) {
  image = art::kMenuPanel;
  depth = menu_depth::kPanel;
  pointer_events = kPointerPress | kPointerRelease;
}

void MenuPanel::on_create() {
  // Its image stands at the corner, a unit up and left of the panel itself.
  set_touch_area({-x, -y, 640, static_cast<double>(kLogicalHeight)});
  // One balance text serves every opening on this screen: it draws only while the menu is
  // open, so a second one would only draw the same number again.
  if (!app_.rt.exists<GoldBalanceText>()) app_.rt.create<GoldBalanceText>(x, y, app_);
  app_.rt.create<MenuShade>(kShadeX, kShadeY, app_);
}

void MenuPanel::on_draw(Canvas& canvas) {
  if (const ImageSet* set = image_set()) canvas.draw_image(set, 0, 0, 0);
}

// --- MenuShade ---

MenuShade::MenuShade(App& app) : app_(app) {
  image = art::kMenuShade;
  depth = menu_depth::kPanel;
  pointer_events = kPointerPress | kPointerRelease;
}

void MenuShade::on_press() {
  AppState& st = app_.state;
  st.time = st.vibrate = st.color = st.beep = 0;
  st.menu_creat = 0;
  close_menu(app_.rt);
  app_.rt.destroy(this);
  app_.rt.claim_touch();
}

// The shade belongs to its panel: with the panel gone (the menu button closed the menu)
// it is gone too, before anyone can press it again. Its image is one flat colour, so it is
// drawn as a rectangle of that colour over the image's bounds: the same pixels, blended
// several times faster than an image of half the screen.
void MenuShade::on_draw(Canvas& canvas) {
  if (!app_.rt.exists<MenuPanel>()) {
    app_.rt.destroy(this);
    return;
  }
  canvas.fill_rect(touch_area(), {0, 0, 0, static_cast<uint8_t>(255 * kShadeOpacity + 0.5)});
}

// --- MenuEntry ---

MenuEntry::MenuEntry(App& app, EntryKind kind) : app_(app), kind_(kind) {
  image = entry_image(kind);
  depth = menu_depth::kItem;
  pointer_events = kPointerPress;
}

double& MenuEntry::counter() const {
  AppState& st = app_.state;
  switch (kind_) {
    case EntryKind::Chime: return st.time;
    case EntryKind::Colour: return st.color;
    case EntryKind::Vibration: return st.vibrate;
    case EntryKind::Beep: return st.beep;
  }
  return st.time;
}

void MenuEntry::on_press() {
  AppState& st = app_.state;
  Runtime& rt = app_.rt;
  if (kind_ == EntryKind::Vibration) {
    st.change_vibrate = st.check_vibrate = 0;
    change_overlay(app_).hide_if(rt, true);
  }
  // Both page switches start on their first page.
  if (kind_ == EntryKind::Colour) st.switch_num = st.color_switch_num = 0;
  for (double* c : {&st.time, &st.color, &st.vibrate, &st.beep})
    if (c != &counter()) *c = 0;
  double& own = counter();
  own += 1;
  if (own > 1 + kEpsilon) own = 0;
  if (near(own, 1)) {
    own = 0;
    const char* target = entry_info(kind_).screen;
    if (rt.has_screen(target)) {
      if (!is_settings_screen(rt.screen())) settings_return(app_).screen = rt.screen();
      rt.goto_screen(target);
    }
  }
  st.menu_creat = 0;
  close_menu(rt);
}

void MenuEntry::on_draw(Canvas& canvas) {
  if (const ImageSet* set = image_set()) canvas.draw_image(set, static_cast<int>(counter()) == 1 ? 1 : 0, x, y);
}

void register_settings_menu(App& app) {
  kit::GroupMember menu;
  menu.name = kSettingsMenuMember;
  // At the screen origin whatever the host's position; the art places the image.
  menu.create = [&app](Runtime& rt, double, double) { rt.create<SettingsMenu>(0, 0, app); };
  menu.count = [](const Runtime& rt) { return rt.count<SettingsMenu>(); };
  menu.full_count = 1;
  menu.remove = [](Runtime& rt) { rt.destroy_all<SettingsMenu>(); };
  control_bar(app).add(std::move(menu));
}

}  // namespace qv
