#include "art/art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "art/builders.h"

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

void build_all(ImageLibrary& lib, double render_scale, const std::string& digit_font_path) {
  ArtBuilder(lib, render_scale, digit_font_path).build_rest();
}

namespace {
constexpr int kParts = 8;
}  // namespace

ArtBuilder::ArtBuilder(ImageLibrary& lib, double render_scale, const std::string& digit_font_path)
    : lib_(lib),
      scale_(std::isfinite(render_scale) ? std::clamp(render_scale, 0.05, 8.0) : 1.0),
      face_(std::make_unique<GlyphFace>()) {
  if (!face_->load(digit_font_path)) {
    static bool logged = false;
    if (!logged) {
      logged = true;
      std::fprintf(stderr, "quorvane: digit font \"%s\" is missing or unreadable; cards are drawn without glyphs\n",
                   digit_font_path.c_str());
    }
  }
}

ArtBuilder::~ArtBuilder() = default;

bool ArtBuilder::done() const { return next_ >= kParts; }

bool ArtBuilder::build_next() {
  switch (next_) {
    case 0:
      build_cards(lib_, scale_, *face_);
      build_buttons(lib_, scale_);
      build_menu_opener(lib_, scale_);
      break;
    case 1: build_menu_inside(lib_, scale_, *face_); break;
    case 2: build_analog(lib_, scale_, *face_); break;
    case 3: build_alerts(lib_, scale_, *face_); break;
    case 4: build_colour(lib_, scale_, *face_); break;
    case 5: build_stopwatch_controls(lib_, scale_); break;
    case 6: build_row_controls(lib_, scale_); break;
    case 7: build_timer_setup(lib_, scale_, *face_); break;
    default: return false;
  }
  ++next_;
  return !done();
}

}  // namespace qv::art
