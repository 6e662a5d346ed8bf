#include "art/art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "art/alert_art.h"
#include "art/builders.h"
#include "art/image_ids.h"

namespace qv::art {

std::shared_ptr<ImageSet> make_set(const std::string& name, double w, double h, double ox, double oy,
                                   double scale, int frames) {
  auto set = std::make_shared<ImageSet>();
  set->name = name;
  set->width = w;
  set->height = h;
  set->origin_x = ox;
  set->origin_y = oy;
  set->render_scale = scale;
  const int pw = std::max(1, static_cast<int>(std::lround(w * scale)));
  const int ph = std::max(1, static_cast<int>(std::lround(h * scale)));
  set->frames.assign(frames, Bitmap(pw, ph));
  return set;
}

std::string default_digit_font() {
  // Condensed bold faces first: tall, wide-open digits that fill a narrow card the way
  // split-flap numerals do. Debian packages: fonts-roboto-unhinted, fonts-dejavu-core,
  // fonts-liberation.
  static const char* const kCandidates[] = {
      "/usr/share/fonts/truetype/roboto/unhinted/RobotoCondensed-Bold.ttf",
      "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf",
      "/usr/share/fonts/truetype/roboto/unhinted/Roboto-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf",
      "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
      "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
  };
  for (const char* path : kCandidates)
    if (std::ifstream(path, std::ios::binary)) return path;
  return "";
}

namespace {

double clamped_scale(double render_scale) {
  return std::isfinite(render_scale) ? std::clamp(render_scale, 0.05, 8.0) : 1.0;
}

std::shared_ptr<GlyphFace> load_face(const std::string& digit_font_path) {
  auto face = std::make_shared<GlyphFace>();
  if (!face->load(digit_font_path)) {
    static bool logged = false;
    if (!logged) {
      logged = true;
      std::fprintf(stderr, "quorvane: digit font \"%s\" is missing or unreadable; cards are drawn without glyphs\n",
                   digit_font_path.c_str());
    }
  }
  return face;
}

}  // namespace

void build_all(ImageLibrary& lib, double render_scale, const std::string& digit_font_path) {
  build_first(lib, render_scale, digit_font_path);
  while (lib.build_pending()) {
  }
}

void build_first(ImageLibrary& lib, double render_scale, const std::string& digit_font_path) {
  const double scale = clamped_scale(render_scale);
  const std::shared_ptr<GlyphFace> face = load_face(digit_font_path);
  build_cards(lib, scale, *face);
  build_buttons(lib, scale);
  build_menu_control(lib, scale);
  build_banner(lib, scale, *face);
  // The stopwatch and timer screens' controls: small, and their rows stand on clock screens.
  build_stopwatch_controls(lib, scale);
  build_row_controls(lib, scale);
  build_timer_setup(lib, scale, *face);
  // The face is shared by the pending builders and lives as long as the last of them.
  lib.put_pending({kAnalogThemed, kDial, kHourHand, kMinuteHand, kSecondHand, kCentreCap},
                  [face, scale](ImageLibrary& l) { build_analog(l, scale, *face); });
  lib.put_pending({kBackButton, kMenuPanel, kMenuShade, kEntryChime, kEntryColour, kEntryVibration, kEntryBeep},
                  [face, scale](ImageLibrary& l) { build_menu(l, scale, *face); });
  // The gold items stand on every clock screen, blank until the menu opens.
  lib.put_pending({kGoldButton, kReviewLink, kCoin, kGoldInfo, kEditionAd},
                  [face, scale](ImageLibrary& l) { build_gold_items(l, scale, *face); });
  lib.put_pending({kHueSquare, kPickerCursor, kApplyNumber, kApplyFlip, kApplyBackground, kColourPageSwitch},
                  [face, scale](ImageLibrary& l) { build_colour(l, scale, *face); });
  std::vector<ImageSetId> alert_ids;
  for (ImageSetId id = kHourCheck; id <= kGoldChip; ++id) alert_ids.push_back(id);
  lib.put_pending(std::move(alert_ids), [face, scale](ImageLibrary& l) { build_alerts(l, scale, *face); });
}

}  // namespace qv::art
