/*
 * Turns strings into ink bounds and coverage masks from one loaded font, then stamps the masks on
 * a Surface. A successful load comes first; without it, bounds are empty and drawing does nothing.
 * Drawing walks the text byte by byte with a fractional pen and takes each glyph's mask from a
 * cache keyed by size and sub-pixel shift. The helpers at the end size text by the ink height of a
 * capital H and derive the pen from the measured ink.
 */
#include "art/glyphs.h"

#include <stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace qv::art {

// Constructor and destructor are defined here because the header only declares stbtt_fontinfo, and
// the unique_ptr needs the complete type to delete it.
GlyphFace::GlyphFace() = default;
GlyphFace::~GlyphFace() = default;

bool GlyphFace::load(const std::string& path) {
  // The parsed info points into data_, so it goes before the bytes do; the cached masks belong to
  // the old font.
  info_.reset();
  cache_.clear();
  data_.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  constexpr size_t kMaxFontBytes = 64u << 20;
  if (data_.size() < 12 || data_.size() > kMaxFontBytes) {
    data_.clear();
    return false;
  }
  // The parser trusts the offsets inside the file; zero padding keeps a truncated file's
  // stray reads inside the buffer.
  data_.resize(data_.size() + 65536, 0);
  const int offset = stbtt_GetFontOffsetForIndex(data_.data(), 0);
  auto info = std::make_unique<stbtt_fontinfo>();
  // Glyph index 0 means the font lacks the character, so a font without a "0" is refused. The info
  // stays local until these checks pass, which leaves info_ null on failure.
  if (offset < 0 || !stbtt_InitFont(info.get(), data_.data(), offset) || stbtt_FindGlyphIndex(info.get(), '0') == 0) {
    data_.clear();
    return false;
  }
  info_ = std::move(info);
  return true;
}

Box GlyphFace::measure(const std::string& text) const {
  // The box starts inside out so the first glyph sets all four sides. Text without ink, such as a
  // space, leaves it so and yields an empty box.
  Box b{1e9, 1e9, -1e9, -1e9};
  if (!info_) return {};
  double pen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const int cp = static_cast<unsigned char>(text[i]);
    int x0, y0, x1, y1;
    if (stbtt_GetCodepointBox(info_.get(), cp, &x0, &y0, &x1, &y1)) {
      b.x0 = std::min(b.x0, pen + x0);
      b.x1 = std::max(b.x1, pen + x1);
      // Font y grows upwards, so negating swaps the edges: a top of 1400 becomes y0 = -1400.
      b.y0 = std::min(b.y0, -double(y1));
      b.y1 = std::max(b.y1, -double(y0));
    }
    int advance, lsb;
    stbtt_GetCodepointHMetrics(info_.get(), cp, &advance, &lsb);
    pen += advance;
    if (i + 1 < text.size()) pen += stbtt_GetCodepointKernAdvance(info_.get(), cp, static_cast<unsigned char>(text[i + 1]));
  }
  return b.x0 > b.x1 ? Box{} : b;
}

const GlyphFace::Mask& GlyphFace::glyph(int codepoint, float scale, float shift_x, float shift_y) const {
  auto key = std::make_tuple(codepoint, scale, shift_x, shift_y);
  auto it = cache_.find(key);
  if (it != cache_.end()) return it->second;
  Mask m;
  int x0, y0, x1, y1;
  stbtt_GetCodepointBitmapBoxSubpixel(info_.get(), codepoint, scale, scale, shift_x, shift_y, &x0, &y0, &x1, &y1);
  if (x1 > x0 && y1 > y0) {
    m.x0 = x0;
    m.y0 = y0;
    m.w = x1 - x0;
    m.h = y1 - y0;
    m.cov.assign(size_t(m.w) * m.h, 0);
    stbtt_MakeCodepointBitmapSubpixel(info_.get(), m.cov.data(), m.w, m.h, m.w, scale, scale, shift_x, shift_y,
                                      codepoint);
  }
  // Map nodes do not move when others are added, so the returned reference holds until load clears
  // the cache. Inkless glyphs are cached too, with empty coverage.
  return cache_.emplace(key, std::move(m)).first->second;
}

void GlyphFace::draw(Surface& s, const std::string& text, double units, double pen_x, double baseline, Paint paint,
                     Op op) const {
  if (!info_) return;
  const double px_per_unit = units * s.scale();
  const float scale = static_cast<float>(px_per_unit);
  double pen = pen_x * s.scale();
  const double by = baseline * s.scale();
  const int iy = static_cast<int>(std::floor(by));
  const float shift_y = static_cast<float>(by - iy);
  for (size_t i = 0; i < text.size(); ++i) {
    const int cp = static_cast<unsigned char>(text[i]);
    // floor, not truncation, keeps the fraction within 0 to 1 left of the edge as well: a pen at
    // -0.25 gives pixel -1 and shift 0.75.
    const int ix = static_cast<int>(std::floor(pen));
    const Mask& m = glyph(cp, scale, static_cast<float>(pen - ix), shift_y);
    if (!m.cov.empty()) s.mask(ix + m.x0, iy + m.y0, m.w, m.h, m.cov.data(), m.w, paint, op);
    int advance, lsb;
    stbtt_GetCodepointHMetrics(info_.get(), cp, &advance, &lsb);
    pen += advance * px_per_unit;
    if (i + 1 < text.size())
      pen += stbtt_GetCodepointKernAdvance(info_.get(), cp, static_cast<unsigned char>(text[i + 1])) * px_per_unit;
  }
}

void GlyphFace::draw_centred(Surface& s, const std::string& text, double cx, double cy, double units, Paint paint,
                             Op op) const {
  const Box m = measure(text);
  draw(s, text, units, cx - (m.x0 + m.x1) * 0.5 * units, cy - (m.y0 + m.y1) * 0.5 * units, paint, op);
}

double cap_units(const GlyphFace& face, double cap_height) {
  const Box h = face.measure("H");
  // With an H reaching 1400 font units, a cap height of 14 gives 0.01. Without a font the H has no
  // height, and the result is 0 instead of a division by zero.
  return h.y0 < 0 ? cap_height / -h.y0 : 0;
}

double cap_text_width(const GlyphFace& face, const std::string& text, double cap_height) {
  const Box b = face.measure(text);
  return (b.x1 - b.x0) * cap_units(face, cap_height);
}

void draw_cap_text(Surface& s, const GlyphFace& face, const std::string& text, double left, double baseline,
                   double cap_height, Paint paint) {
  const double u = cap_units(face, cap_height);
  face.draw(s, text, u, left - face.measure(text).x0 * u, baseline, paint);
}

void draw_cap_text_centred(Surface& s, const GlyphFace& face, const std::string& text, double cx, double baseline,
                           double cap_height, Paint paint) {
  draw_cap_text(s, face, text, cx - cap_text_width(face, text, cap_height) / 2, baseline, cap_height, paint);
}

}  // namespace qv::art
