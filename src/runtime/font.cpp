/*
 * Turns the bytes of a font file into measured, wrapped text lines and cached glyph masks. Loading
 * checks the bytes before the rasteriser parses them, then keeps them for the life of the font.
 * Text is decoded to code points, each mapped to a glyph index, and the widths and outline boxes
 * stay in integer font units until they are scaled to the asked size. Line widths and ink boxes
 * add up the same kerned advances, so they agree. The const queries fill shared caches without a
 * lock, so threads sharing one font must take turns.
 */
#include "runtime/font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

// The one place the TrueType rasteriser is compiled; the art code uses it too.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace qv {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Glyph masks beyond this many bytes are dropped and rebuilt on demand.
constexpr size_t kMaskBudget = 16u << 20;

// Does no bounds check: the caller makes sure that at + 3 is inside. Widening before the shift
// matters, as a byte of 0x80 or more shifted by 24 would overflow an int.
uint32_t be32(const std::vector<unsigned char>& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}
uint16_t be16(const std::vector<unsigned char>& b, size_t at) {
  return static_cast<uint16_t>((b[at] << 8) | b[at + 1]);
}

// stb_truetype trusts its input, so a truncated or foreign file is turned away here: the
// table directory must lie inside the file and point only inside it.
bool plausible_font(const std::vector<unsigned char>& b, int offset) {
  const size_t n = b.size();
  if (offset < 0 || size_t(offset) + 12 > n) return false;
  const uint32_t tag = be32(b, offset);
  if (tag != 0x00010000u && tag != 0x74727565u /* true */ && tag != 0x4F54544Fu /* OTTO */) return false;
  const size_t tables = be16(b, offset + 4);
  // Each directory entry takes 16 bytes after the 12-byte header, so 10 tables at offset 0 need at
  // least 172 bytes. This has to hold before the loop reads the entries.
  if (tables == 0 || size_t(offset) + 12 + 16 * tables > n) return false;
  for (size_t i = 0; i < tables; ++i) {
    const size_t entry = size_t(offset) + 12 + 16 * i;
    // Summed in 64 bits: in 32 bits, 0xFFFFFFF0 + 0x20 would wrap to 0x10 and pass as inside the
    // file.
    const uint64_t start = be32(b, entry + 8), length = be32(b, entry + 12);
    if (start + length > n) return false;
  }
  return true;
}

}  // namespace

std::u32string decode_utf8(const std::string& s) {
  std::u32string out;
  out.reserve(s.size());
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    int extra = 0;
    // min is the smallest code point that needs this many bytes. C0 AF decodes to 0x2F, below
    // 0x80, so this overlong form is refused.
    char32_t cp = 0, min = 0;
    if ((c & 0xE0) == 0xC0) extra = 1, cp = c & 0x1F, min = 0x80;
    else if ((c & 0xF0) == 0xE0) extra = 2, cp = c & 0x0F, min = 0x800;
    else if ((c & 0xF8) == 0xF0) extra = 3, cp = c & 0x07, min = 0x10000;
    else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    bool ok = i + size_t(extra) < n;
    for (int k = 1; ok && k <= extra; ++k) {
      const unsigned char cc = p[i + k];
      if ((cc & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (cc & 0x3F);
    }
    if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (ok) {
      out.push_back(cp);
      i += size_t(extra) + 1;
    } else {
      out.push_back(kReplacement);
      // Stepping over just the lead byte lets decoding pick up again at the next one: E2 41 gives
      // U+FFFD and then "A", not a swallowed letter.
      ++i;
    }
  }
  return out;
}

// info holds pointers into bytes, so bytes must not be resized or replaced once the font is
// initialised. Moving the unique_ptr is fine, since the Impl itself stays where it is.
struct Font::Impl {
  std::vector<unsigned char> bytes;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, line_gap = 0;
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here and not in the header because unique_ptr needs the complete Impl to delete it.
Font::~Font() = default;

std::shared_ptr<Font> Font::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "font: cannot open %s\n", path.c_str());
    return nullptr;
  }
  // One bulk read: a font is a few hundred kilobytes and is loaded at every start.
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  // A failed tellg gives -1, which the lower bound catches; the upper bound is 64 MiB.
  if (size <= 0 || size > (64 << 20)) {
    std::fprintf(stderr, "font: unusable size of %s\n", path.c_str());
    return nullptr;
  }
  std::vector<unsigned char> bytes(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), size);
  if (in.gcount() != size) {
    std::fprintf(stderr, "font: cannot read %s\n", path.c_str());
    return nullptr;
  }
  return from_bytes(std::move(bytes), path);
}

std::shared_ptr<Font> Font::from_bytes(std::vector<unsigned char> bytes, const std::string& name) {
  auto impl = std::make_unique<Impl>();
  impl->bytes = std::move(bytes);
  // Index 0 picks the first font of a collection. With fewer than 12 bytes the offset becomes -1,
  // which plausible_font refuses.
  const int offset = impl->bytes.size() >= 12 ? stbtt_GetFontOffsetForIndex(impl->bytes.data(), 0) : -1;
  if (!plausible_font(impl->bytes, offset) || !stbtt_InitFont(&impl->info, impl->bytes.data(), offset)) {
    std::fprintf(stderr, "font: %s is not a usable TrueType font\n", name.c_str());
    return nullptr;
  }
  stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->line_gap);
  // Descent is normally negative, so this is the height of a line: 800 and -200 give 1000 units.
  if (impl->ascent - impl->descent <= 0) {
    std::fprintf(stderr, "font: %s has no usable line metrics\n", name.c_str());
    return nullptr;
  }
  // The constructor is private, so make_shared could not call it.
  return std::shared_ptr<Font>(new Font(std::move(impl)));
}

// Pixels per font unit, linear in size: with 2048 units per em, size 32 gives 1/64, and an advance
// of 1024 units becomes 16.
double Font::scale(double size) const { return stbtt_ScaleForMappingEmToPixels(&impl_->info, 1.0f) * size; }

double Font::ascent(double size) const { return impl_->ascent * scale(size); }

double Font::line_height(double size) const {
  return (impl_->ascent - impl_->descent + impl_->line_gap) * scale(size);
}

int Font::glyph_index(char32_t c) const {
  if (c == U'\t') c = U' ';
  auto it = index_cache_.find(c);
  if (it != index_cache_.end()) return it->second;
  // A character the font lacks gives index 0, the missing-glyph shape, and that answer is cached
  // too.
  const int g = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(c));
  index_cache_.emplace(c, g);
  return g;
}

const Font::Metrics& Font::metrics(int glyph) const {
  auto it = metrics_cache_.find(glyph);
  if (it != metrics_cache_.end()) return it->second;
  Metrics m;
  int lsb = 0;
  stbtt_GetGlyphHMetrics(&impl_->info, glyph, &m.advance, &lsb);
  m.has_box = stbtt_GetGlyphBox(&impl_->info, glyph, &m.x0, &m.y0, &m.x1, &m.y1) != 0 && m.x1 > m.x0 &&
              m.y1 > m.y0;
  // The reference outlives later insertions, as unordered_map does not move its elements when it
  // rehashes.
  return metrics_cache_.emplace(glyph, m).first->second;
}

double Font::advance(char32_t a, char32_t next, double size) const {
  const int ga = glyph_index(a);
  int units = metrics(ga).advance;
  // A next of 0 means nothing follows, so the last character of a line gets no kerning.
  if (next != 0) units += stbtt_GetGlyphKernAdvance(&impl_->info, ga, glyph_index(next));
  return units * scale(size);
}

double Font::line_width(const std::u32string& line, double size) const {
  double w = 0;
  for (size_t i = 0; i < line.size(); ++i) w += advance(line[i], i + 1 < line.size() ? line[i + 1] : 0, size);
  return w;
}

std::vector<TextLine> Font::layout(const std::string& utf8, double size, double wrap_width) const {
  std::vector<TextLine> lines;
  const std::u32string all = decode_utf8(utf8);
  auto emit = [&](std::u32string text) {
    TextLine l;
    l.width = line_width(text, size);
    l.text = std::move(text);
    lines.push_back(std::move(l));
  };
  size_t start = 0;
  // The <= lets a trailing newline yield a last empty line: "a\n" gives two lines, and an empty
  // string gives one.
  while (start <= all.size()) {
    size_t end = all.find(U'\n', start);
    if (end == std::u32string::npos) end = all.size();
    std::u32string para = all.substr(start, end - start);
    std::erase(para, U'\r');
    start = end + 1;
    if (wrap_width <= 0) {
      emit(std::move(para));
      continue;
    }
    // Greedy fill: words join the line while it still fits; a word that does not fit even
    // on a line of its own is cut where it overflows (at least one character per line).
    std::u32string line;
    size_t pos = 0;
    bool first_word = true;
    while (pos <= para.size()) {
      size_t space = para.find(U' ', pos);
      if (space == std::u32string::npos) space = para.size();
      std::u32string word = para.substr(pos, space - pos);
      pos = space + 1;
      // Consecutive spaces produce empty words. Inside a line they keep their blanks: "a  b" grows
      // from "a" through "a " to "a  b".
      if (line.empty() && word.empty() && !first_word) continue;  // no leading blanks on wrapped lines
      first_word = false;
      std::u32string candidate = line.empty() ? word : line + U' ' + word;
      if (line_width(candidate, size) <= wrap_width) {
        line = std::move(candidate);
        continue;
      }
      if (!line.empty()) {
        emit(std::move(line));
        line.clear();
      }
      while (!word.empty() && line_width(word, size) > wrap_width) {
        // Starting at 1 guarantees progress even when a single character is too wide. With
        // characters 10 wide and a limit of 35, "abcdefgh" emits "abc" and "def", and "gh" stays
        // to be joined by the next word.
        size_t fit = 1;
        while (fit < word.size() && line_width(word.substr(0, fit + 1), size) <= wrap_width) ++fit;
        emit(word.substr(0, fit));
        word.erase(0, fit);
      }
      line = std::move(word);
    }
    emit(std::move(line));
  }
  return lines;
}

InkBox Font::ink_box(const std::vector<TextLine>& lines, double size, bool centered) const {
  InkBox box;
  bool any = false;
  const double sc = scale(size), asc = ascent(size), lh = line_height(size);
  for (size_t i = 0; i < lines.size(); ++i) {
    const TextLine& line = lines[i];
    const double baseline = asc + lh * double(i);
    double pen = centered ? -line.width / 2 : 0;
    for (size_t k = 0; k < line.text.size(); ++k) {
      const Metrics& m = metrics(glyph_index(line.text[k]));
      if (m.has_box) {
        const double l = pen + m.x0 * sc, r = pen + m.x1 * sc;
        // Font y points up and layout y points down, so y1 gives the top. With a baseline of 8 and
        // a scale of 0.01, y from -200 to 700 spans 1 to 10.
        const double t = baseline - m.y1 * sc, b = baseline - m.y0 * sc;
        // The first inked glyph seeds the box; otherwise the default point at (0, 0) would stretch
        // it to the anchor.
        if (!any) box = {l, t, r, b};
        box = {std::min(box.left, l), std::min(box.top, t), std::max(box.right, r), std::max(box.bottom, b)};
        any = true;
      }
      pen += advance(line.text[k], k + 1 < line.text.size() ? line.text[k + 1] : 0, size);
    }
  }
  return any ? box : InkBox{};
}

const Font::Glyph& Font::glyph(char32_t c, double pixel_size) const {
  // Checked on entry, before a reference into the cache is taken, so the mask returned below
  // survives this call. The total can therefore pass the budget by the last mask added.
  if (mask_bytes_ > kMaskBudget) {
    masks_.clear();
    mask_bytes_ = 0;
  }
  const int key = static_cast<int>(std::lround(pixel_size * 64));
  auto& by_size = masks_[key];
  const int g = glyph_index(c);
  auto it = by_size.find(g);
  if (it != by_size.end()) return it->second;
  Glyph out;
  // Rasterises at the rounded size, not the requested one, so a mask depends on its key and not on
  // who asked first: 12.3 becomes key 787, which is 12.296875 pixels.
  const float sc = static_cast<float>(scale(key / 64.0));
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&impl_->info, g, sc, sc, &x0, &y0, &x1, &y1);
  if (x1 > x0 && y1 > y0) {
    out.width = x1 - x0;
    out.height = y1 - y0;
    out.left = x0;
    out.top = y0;
    out.coverage.assign(size_t(out.width) * out.height, 0);
    stbtt_MakeGlyphBitmap(&impl_->info, out.coverage.data(), out.width, out.height, out.width, sc, sc, g);
    mask_bytes_ += out.coverage.size() + sizeof(Glyph);
  }
  // Glyphs without ink, such as a space, are stored too, with zero size and no coverage.
  return by_size.emplace(g, std::move(out)).first->second;
}

}  // namespace qv
