// Every image set of the clock screens, drawn in code at any render scale.
#pragma once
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

// The same sets in parts, for a frontend that draws its first frame before the rest is
// made: the first part holds what the plain clock screens draw (cards, mode-bar buttons,
// the menu button); each later call of build_next() adds one more part (the open menu,
// analog face, alert screens, colour screens, stopwatch, control rows, timer set-up).
class ArtBuilder {
 public:
  ArtBuilder(ImageLibrary& lib, double render_scale, const std::string& digit_font_path = default_digit_font());
  ~ArtBuilder();
  ArtBuilder(const ArtBuilder&) = delete;
  ArtBuilder& operator=(const ArtBuilder&) = delete;

  // Builds the next part; false once every part is built.
  bool build_next();
  void build_rest() { while (build_next()) {} }
  bool done() const;

 private:
  ImageLibrary& lib_;
  double scale_;
  std::unique_ptr<GlyphFace> face_;
  int next_ = 0;
};

}  // namespace qv::art
