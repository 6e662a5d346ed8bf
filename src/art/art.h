// Every image set of the clock screens, drawn in code at any render scale.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "art/geometry.h"
#include "art/image_ids.h"
#include "runtime/image.h"

namespace qv::art {

class GlyphFace;

// The bold condensed face the digits are cut from: the first font of a preference list that
// exists on this system, or "" when none does.
std::string default_digit_font();

// Fills every set of image_ids.h (digit, weekday and badge cards, the themed analog ring,
// the mode-bar buttons and the analog face parts), replacing sets already there. Frames are
// rendered at `render_scale` pixels per logical unit (clamped to 0.05..8). Without a usable
// font the cards are drawn without glyphs and the fact is logged once.
void build_all(ImageLibrary& lib, double render_scale, const std::string& digit_font_path = default_digit_font());

// The same sets, but only what a clock screen draws is built now (cards, mode bar, menu
// button, house banner); the art of the other screens and the menu's (gold items included)
// is left pending in the library, built on first use or by ImageLibrary::build_pending().
// `parallel` splits the work over four threads (for frontends that have threads); the sets
// come out byte for byte as from one.
// How much art a frontend holds when it draws pending art ahead of need (in idle turns
// once the first frame shows): past it the rest is drawn when first shown. All the art
// fits at render scale 2 and below (127 MiB at 2); at 3 (286 MiB in all) the first
// screen's (105) and the menu's (46) do, which with the texture cache's copies keeps a
// desktop within about 360 MiB.
inline constexpr size_t kArtAheadBudget = 136u << 20;

void build_first(ImageLibrary& lib, double render_scale, const std::string& digit_font_path = default_digit_font(),
                 bool parallel = false);

// The groups build_first leaves pending, drawn away from the frame thread: each into a
// library of the caller's, in build_first's order, with a face of this object's own, so a
// worker thread may draw them while the frame thread draws from its library (and builds a
// group there on use). The sets come out as the pending builders draw them; a frontend
// hands each library to ImageLibrary::adopt.
class LaterArt {
 public:
  explicit LaterArt(double render_scale, const std::string& digit_font_path = default_digit_font());
  size_t groups() const;
  void build(size_t group, ImageLibrary& into) const;

 private:
  double scale_;
  std::shared_ptr<GlyphFace> face_;
};

}  // namespace qv::art
