// Stand-ins for the generated art with its documented sizes and origins, for trees that do
// not have it yet; with the art present, the real image sets are used instead.
#pragma once
#include <algorithm>
#include <memory>
#include <string>

#include "art/image_ids.h"
#include "runtime/image.h"

#if __has_include("art/art.h")
#include "art/art.h"
#define QV_HAVE_ART 1
#endif

namespace qv::testing {

// White cards with an ink block, a few frames each.
inline std::shared_ptr<const ImageSet> stub_set(const std::string& name, double w, double h, double ox, double oy,
                                                int frames, double scale) {
  auto set = std::make_shared<ImageSet>();
  set->name = name;
  set->width = w;
  set->height = h;
  set->origin_x = ox;
  set->origin_y = oy;
  set->render_scale = scale;
  const int pw = std::max(1, int(w * scale)), ph = std::max(1, int(h * scale));
  for (int f = 0; f < frames; ++f) {
    Bitmap bm(pw, ph, {255, 255, 255, 255});
    for (int yy = ph / 4; yy < 3 * ph / 4; ++yy)
      for (int xx = pw / 4; xx < 3 * pw / 4; ++xx) bm.at(xx, yy) = {31, 35, 42, 255};
    set->frames.push_back(std::move(bm));
  }
  return set;
}

inline void add_stub_art(ImageLibrary& lib, double scale) {
  for (int d = 0; d < 20; ++d) lib.put(d, stub_set("digit", 230, 340, 0, 0, 3, scale));
  lib.put(art::kBadgePm, stub_set("pm", 400, 200, 0, 0, 1, scale));
  lib.put(art::kBadgeAm, stub_set("am", 400, 200, 0, 0, 1, scale));
  for (int w = art::kWeekdayMonday; w <= art::kWeekdaySunday; ++w) lib.put(w, stub_set("weekday", 460, 340, 0, 0, 3, scale));
  lib.put(art::kAnalogThemed, stub_set("themed", 560, 560, 280, 280, 3, scale));
  for (int b = art::kButtonAlertMode; b <= art::kButtonAnalog; ++b) lib.put(b, stub_set("button", 84, 84, 42, 42, 3, scale));
  lib.put(art::kDial, stub_set("dial", 560, 560, 280, 280, 1, scale));
  for (int h = art::kHourHand; h <= art::kSecondHand; ++h) lib.put(h, stub_set("hand", 20, 240, 10, 230, 1, scale));
  lib.put(art::kCentreCap, stub_set("cap", 40, 40, 20, 20, 2, scale));
}

// The real art when the tree has it, else the stand-ins.
inline void load_art(ImageLibrary& lib, double scale) {
#ifdef QV_HAVE_ART
  art::build_all(lib, scale);
#else
  add_stub_art(lib, scale);
#endif
}

}  // namespace qv::testing
