// Outline font glyphs rendered straight into art bitmaps (stb_truetype underneath).
#pragma once
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "art/raster.h"

struct stbtt_fontinfo;

namespace qv::art {

class GlyphFace {
 public:
  GlyphFace();
  ~GlyphFace();
  GlyphFace(const GlyphFace&) = delete;
  GlyphFace& operator=(const GlyphFace&) = delete;

  // False when the file is missing or not a font; the face then draws nothing.
  bool load(const std::string& path);
  bool ok() const { return info_ != nullptr; }

  // Ink bounds of a line of text with its pen starting at 0 on the baseline, in font units
  // with y growing downwards (so the top of a capital is negative).
  Box measure(const std::string& text) const;

  // Draws `text` with `units` logical units per font unit, its pen starting at logical
  // (pen_x, baseline).
  void draw(Surface& s, const std::string& text, double units, double pen_x, double baseline, Paint paint,
            Op op = Op::Over) const;

  // Draws `text` with its ink box centred on (cx, cy).
  void draw_centred(Surface& s, const std::string& text, double cx, double cy, double units, Paint paint,
                    Op op = Op::Over) const;

 private:
  struct Mask {
    int x0 = 0, y0 = 0, w = 0, h = 0;  // pixel offset from the integer pen position
    std::vector<uint8_t> cov;
  };
  const Mask& glyph(int codepoint, float scale, float shift_x, float shift_y) const;

  std::vector<unsigned char> data_;
  std::unique_ptr<stbtt_fontinfo> info_;
  // Tens and ones cards draw the same digit at the same sub-pixel offset: rasterise once.
  mutable std::map<std::tuple<int, float, float, float>, Mask> cache_;
};

// Text laid out by the height of a capital "H" in logical units, the way the menu, settings
// and colour art size their labels.
double cap_units(const GlyphFace& face, double cap_height);
double cap_text_width(const GlyphFace& face, const std::string& text, double cap_height);
// The ink's left edge at `left`, the pen on `baseline`.
void draw_cap_text(Surface& s, const GlyphFace& face, const std::string& text, double left, double baseline,
                   double cap_height, Paint paint);
// The ink centred on `cx`, the pen on `baseline`.
void draw_cap_text_centred(Surface& s, const GlyphFace& face, const std::string& text, double cx, double baseline,
                           double cap_height, Paint paint);

}  // namespace qv::art
