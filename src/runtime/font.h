// TrueType text for the canvas: loading, metrics, line layout with wrapping and cached
// glyph coverage masks. Sizes are em sizes ("font-size" in CSS terms) in whatever unit the
// caller uses; layout done at a logical size scales linearly to pixels, so wrapping
// decisions never depend on the render scale.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace qv {

// Decodes UTF-8; malformed sequences become U+FFFD, one per bad byte.
std::u32string decode_utf8(const std::string& utf8);

struct TextLine {
  std::u32string text;
  double width = 0;  // advance width, same unit as the size it was laid out at
};

// Box of the ink, relative to the anchor of the text (x of the anchor, top of the first
// line). Empty when nothing is inked.
struct InkBox {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
};

class Font {
 public:
  // A coverage mask at one pixel size; (left, top) is the mask's offset from the pen
  // position on the baseline.
  struct Glyph {
    int width = 0, height = 0, left = 0, top = 0;
    std::vector<uint8_t> coverage;
  };

  // Nullptr (and a line on stderr) when the file is missing or is not a usable font.
  static std::shared_ptr<Font> load(const std::string& path);
  static std::shared_ptr<Font> from_bytes(std::vector<unsigned char> bytes, const std::string& name);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  double ascent(double size) const;
  double line_height(double size) const;
  double advance(char32_t a, char32_t next, double size) const;  // includes kerning with next
  double line_width(const std::u32string& line, double size) const;

  // Splits at newlines, then wraps at spaces so that no line is wider than `wrap_width`
  // (when positive); a word wider than that is broken between characters.
  std::vector<TextLine> layout(const std::string& utf8, double size, double wrap_width) const;
  InkBox ink_box(const std::vector<TextLine>& lines, double size, bool centered) const;

  // The mask of `c` at `pixel_size` pixels per em; valid until the next call of glyph().
  const Glyph& glyph(char32_t c, double pixel_size) const;

 private:
  struct Impl;
  struct Metrics {
    int advance = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // outline box, font units, y up
    bool has_box = false;
  };
  explicit Font(std::unique_ptr<Impl> impl);
  int glyph_index(char32_t c) const;
  const Metrics& metrics(int glyph) const;
  double scale(double size) const;

  std::unique_ptr<Impl> impl_;
  mutable std::unordered_map<char32_t, int> index_cache_;
  mutable std::unordered_map<int, Metrics> metrics_cache_;
  // Pixel size in 1/64 px -> glyph index -> mask.
  mutable std::map<int, std::unordered_map<int, Glyph>> masks_;
  mutable size_t mask_bytes_ = 0;
};

}  // namespace qv
