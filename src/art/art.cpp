#include "art/art.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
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
    static std::atomic<bool> logged{false};  // faces are loaded on several threads
    if (!logged.exchange(true)) {
      std::fprintf(stderr, "quorvane: digit font \"%s\" is missing or unreadable; cards are drawn without glyphs\n",
                   digit_font_path.c_str());
    }
  }
  return face;
}

struct LaterGroup {
  std::vector<ImageSetId> ids;
  void (*build)(ImageLibrary&, double, const GlyphFace&);
};

// In the order a frontend draws them ahead: the menu that every clock screen opens with
// one tap, then the analog face and the other screens.
const std::vector<LaterGroup>& later_groups() {
  auto range = [](ImageSetId first, ImageSetId last) {
    std::vector<ImageSetId> ids;
    for (ImageSetId id = first; id <= last; ++id) ids.push_back(id);
    return ids;
  };
  auto without = [](std::vector<ImageSetId> ids, ImageSetId id) {
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
    return ids;
  };
  static const std::vector<LaterGroup> groups = {
      {{kBackButton, kMenuPanel, kMenuShade, kEntryChime, kEntryColour, kEntryVibration, kEntryBeep}, build_menu},
      {{kGoldButton, kReviewLink, kCoin, kGoldInfo, kEditionAd, kBalanceDigits}, build_gold_items},
      {{kAnalogThemed, kDial, kHourHand, kMinuteHand, kSecondHand, kCentreCap}, build_analog},
      {{kHueSquare, kPickerCursor, kApplyNumber, kApplyFlip, kApplyBackground, kColourPageSwitch}, build_colour},
      {without(range(kHourCheck, kGoldChip), kOverlayBackdrop), build_alerts},
      {{kOverlayBackdrop}, build_overlay_backdrop},
      {range(kStopStart, kLapCountChip),
       [](ImageLibrary& l, double s, const GlyphFace&) { build_stopwatch_controls(l, s); }},
      {range(kTimerStart, kTimerStop), [](ImageLibrary& l, double s, const GlyphFace&) { build_row_controls(l, s); }},
      {range(kTimerHourTrack, kTimerValue), build_timer_setup},
  };
  return groups;
}

}  // namespace

LaterArt::LaterArt(double render_scale, const std::string& digit_font_path)
    : scale_(clamped_scale(render_scale)), face_(load_face(digit_font_path)) {}

size_t LaterArt::groups() const { return later_groups().size(); }

void LaterArt::build(size_t group, ImageLibrary& into) const {
  if (group < later_groups().size()) later_groups()[group].build(into, scale_, *face_);
}

void build_all(ImageLibrary& lib, double render_scale, const std::string& digit_font_path) {
  build_first(lib, render_scale, digit_font_path, false);
  while (lib.build_pending()) {
  }
}

void build_first(ImageLibrary& lib, double render_scale, const std::string& digit_font_path, bool parallel) {
  const double scale = clamped_scale(render_scale);
  const std::shared_ptr<GlyphFace> face = load_face(digit_font_path);
  // The first screen's sets: the cards, the mode bar, the menu button and the banner. The
  // gold items wait with the menu's art: a clock screen's gold button draws nothing while
  // the menu is closed. The cards are the bulk, in parts that share nothing; in parallel
  // each part has a thread, a library and a face of its own (a face's glyph cache is not
  // shared between threads), and the libraries are merged when all are done.
  using Job = std::function<void(ImageLibrary&, const GlyphFace&)>;
  const Job jobs[] = {
      [scale](ImageLibrary& l, const GlyphFace& f) { build_cards(l, scale, f, CardPart::Tens); },
      [scale](ImageLibrary& l, const GlyphFace& f) { build_cards(l, scale, f, CardPart::Ones); },
      [scale](ImageLibrary& l, const GlyphFace& f) { build_cards(l, scale, f, CardPart::Weekdays); },
      [scale](ImageLibrary& l, const GlyphFace& f) {
        build_cards(l, scale, f, CardPart::Fittings);
        build_buttons(l, scale);
        build_menu_control(l, scale);
        build_banner(l, scale, f);
      },
  };
  if (parallel) {
    constexpr size_t kJobs = std::size(jobs);
    ImageLibrary sides[kJobs];
    std::vector<std::thread> helpers;
    for (size_t i = 1; i < kJobs; ++i)
      helpers.emplace_back([&, i] { jobs[i](sides[i], *load_face(digit_font_path)); });
    jobs[0](sides[0], *face);
    for (std::thread& helper : helpers) helper.join();
    for (ImageLibrary& side : sides) lib.take(side);
  } else {
    for (const Job& job : jobs) job(lib, *face);
  }
  // The face is shared by the pending builders and lives as long as the last of them.
  for (const LaterGroup& group : later_groups())
    lib.put_pending(group.ids, [face, scale, build = group.build](ImageLibrary& l) { build(l, scale, *face); });
}

}  // namespace qv::art
