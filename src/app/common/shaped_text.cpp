/*
 * Turns one line of UTF-8 into a grey coverage mask. render() decodes the text, groups the
 * characters into runs by the font face that will draw them, and shapes each run with HarfBuzz
 * while FreeType rasterises the resulting glyphs along a shared pen. Glyph boxes are collected
 * first, since the mask's size and baseline are known only once all of them have been placed. The
 * faces are opened once in the constructor, and each render() sets their size again, so calls on
 * one shaper share state and must not overlap.
 */
#include "app/common/shaped_text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qv {
namespace {

// The same font seen by both libraries: sizes are set on ft, and hb must be told after each
// change.
struct Face {
  FT_Face ft = nullptr;
  hb_font_t* hb = nullptr;
};

struct Run {
  int face = -1;
  std::vector<uint32_t> codepoints;
};

// One rasterised glyph, placed relative to the line's pen origin and baseline.
struct PlacedGlyph {
  int left = 0, top = 0;  // top: pixels above the baseline
  int width = 0, rows = 0;
  std::vector<uint8_t> coverage;
};

// Lies beyond what a four-byte sequence can decode to (0x1FFFFF), so it cannot be mistaken for a
// character.
constexpr uint32_t kInvalid = 0xFFFFFFFF;

std::vector<uint32_t> decode_utf8(const std::string& s) {
  std::vector<uint32_t> out;
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that cannot
    // start a character. For C3 A9, extra is 1 and the result is (3 << 6) | 0x29 = 0xE9.
    const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    uint32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1Fu) : extra == 2 ? (b & 0x0Fu) : (b & 0x07u);
    // The last continuation byte must lie inside the string, so a sequence cut off at the end is
    // refused before it is read.
    bool ok = extra >= 0 && i + static_cast<size_t>(extra) < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      ok = (c >> 6) == 2;
      cp = (cp << 6) | (c & 0x3Fu);
    }
    if (!ok) {
      // One bad byte is one missing character; decoding goes on after it.
      out.push_back(kInvalid);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

bool is_letter(hb_unicode_general_category_t c) {
  switch (c) {
    case HB_UNICODE_GENERAL_CATEGORY_LOWERCASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_MODIFIER_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_TITLECASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_UPPERCASE_LETTER:
      return true;
    default:
      return false;
  }
}

// Marks and format characters (ZWNJ in Persian) belong to the letter before them.
bool is_attached(hb_unicode_general_category_t c) {
  return c == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK || c == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
         c == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK || c == HB_UNICODE_GENERAL_CATEGORY_FORMAT;
}

}  // namespace

struct TextShaper::Impl {
  FT_Library library = nullptr;
  std::vector<Face> faces;

  bool has(int face, uint32_t cp) const { return FT_Get_Char_Index(faces[size_t(face)].ft, cp) != 0; }
  // The order of the faces is the order of preference; -1 when none has the character.
  int first_with(uint32_t cp) const {
    for (size_t f = 0; f < faces.size(); ++f) if (has(int(f), cp)) return int(f);
    return -1;
  }
};

TextShaper::TextShaper(const std::vector<FontFace>& faces) : impl_(std::make_unique<Impl>()) {
  if (FT_Init_FreeType(&impl_->library) != 0) {
    std::fprintf(stderr, "quorvane: FreeType cannot start; the question is drawn without text\n");
    impl_->library = nullptr;
    return;
  }
  for (const FontFace& f : faces) {
    FT_Face ft = nullptr;
    if (FT_New_Face(impl_->library, f.path.c_str(), f.index, &ft) != 0) {
      std::fprintf(stderr, "quorvane: cannot read the font %s\n", f.path.c_str());
      continue;
    }
    // The HarfBuzz font takes its own reference to the FreeType face, so both must be released in
    // the destructor.
    impl_->faces.push_back({ft, hb_ft_font_create_referenced(ft)});
  }
}

TextShaper::~TextShaper() {
  for (Face& f : impl_->faces) {
    hb_font_destroy(f.hb);
    FT_Done_Face(f.ft);
  }
  // Comes last: closing the library also destroys faces still open in it, and the HarfBuzz fonts
  // must not outlive those.
  if (impl_->library != nullptr) FT_Done_FreeType(impl_->library);
}

bool TextShaper::usable() const { return !impl_->faces.empty(); }

TextMask TextShaper::render(const std::string& utf8, double pixel_size) {
  TextMask mask;
  const std::vector<uint32_t> text = decode_utf8(utf8);
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();

  // Runs of one face each.
  std::vector<Run> runs;
  bool direction_known = false;
  for (const uint32_t cp : text) {
    if (cp == kInvalid) {
      ++mask.missing_glyphs;
      continue;
    }
    const hb_unicode_general_category_t cat = hb_unicode_general_category(unicode, cp);
    // Digits, spaces and punctuation before the first letter do not settle the direction.
    if (is_letter(cat) && !direction_known) {
      direction_known = true;
      mask.right_to_left = hb_script_get_horizontal_direction(hb_unicode_script(unicode, cp)) == HB_DIRECTION_RTL;
    }
    int face = -1;
    const int current = runs.empty() ? -1 : runs.back().face;
    if (is_letter(cat)) {
      // Staying with the current face while it has the letter keeps runs long; this matters
      // because shaping cannot join letters across two runs.
      face = current >= 0 && impl_->has(current, cp) ? current : impl_->first_with(cp);
    } else if (current >= 0 && (is_attached(cat) || impl_->has(current, cp))) {
      face = current;
    } else {
      face = impl_->first_with(cp);
      // No face has this character, so it stays in the current run instead of splitting it, and
      // shows up there as a missing glyph.
      if (face < 0) face = current;
    }
    if (face < 0) {
      if (impl_->faces.empty()) {
        ++mask.missing_glyphs;
        continue;
      }
      face = 0;  // drawn as the first face's empty box, and counted by the shaper below
    }
    if (runs.empty() || runs.back().face != face) runs.push_back({face, {}});
    runs.back().codepoints.push_back(cp);
  }
  // HarfBuzz returns the glyphs of a right-to-left run in visual order, left to right. Runs must
  // follow the same order, so the last one read is placed first.
  if (mask.right_to_left) std::reverse(runs.begin(), runs.end());

  // FreeType takes sizes in 1/64 units: 44 pixels become 2816. At the 72 dpi passed below, a point
  // equals a pixel.
  const auto size_26_6 = static_cast<FT_F26Dot6>(std::lround(std::clamp(pixel_size, 1.0, 1024.0) * 64));
  std::vector<PlacedGlyph> glyphs;
  std::vector<int> pen_x;
  double pen = 0;
  int ascent = 0, descent = 0;
  for (const Run& run : runs) {
    Face& face = impl_->faces[size_t(run.face)];
    FT_Set_Char_Size(face.ft, 0, size_26_6, 72, 72);
    // Without this HarfBuzz would go on using the scale of the previous size, and the advances
    // would not match the glyphs drawn.
    hb_ft_font_changed(face.hb);
    ascent = std::max(ascent, int(std::lround(double(face.ft->size->metrics.ascender) / 64)));
    descent = std::max(descent, int(std::lround(-double(face.ft->size->metrics.descender) / 64)));

    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_codepoints(buffer, run.codepoints.data(), int(run.codepoints.size()), 0,
                             int(run.codepoints.size()));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(face.hb, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    for (unsigned i = 0; i < count; ++i) {
      // After shaping, the codepoint field holds a glyph index, and index 0 is the font's glyph
      // for characters it lacks.
      if (info[i].codepoint == 0) ++mask.missing_glyphs;
      const double gx = pen + pos[i].x_offset / 64.0;
      const double gy = pos[i].y_offset / 64.0;
      // Moved before the glyph is loaded, so a space, which has no bitmap and is skipped below,
      // still takes its width.
      pen += pos[i].x_advance / 64.0;
      if (FT_Load_Glyph(face.ft, info[i].codepoint, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0) continue;
      if (FT_Render_Glyph(face.ft->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
      const FT_Bitmap& bm = face.ft->glyph->bitmap;
      if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) continue;
      PlacedGlyph g;
      g.left = int(std::lround(gx)) + face.ft->glyph->bitmap_left;
      g.top = face.ft->glyph->bitmap_top + int(std::lround(gy));
      g.width = int(bm.width);
      g.rows = int(bm.rows);
      g.coverage.resize(size_t(g.width) * size_t(g.rows));
      for (int y = 0; y < g.rows; ++y) {
        // Rows are pitch bytes apart, which may be more than the width, so they are copied one by
        // one.
        const unsigned char* row = bm.buffer + std::ptrdiff_t(y) * bm.pitch;
        std::copy(row, row + g.width, g.coverage.begin() + std::ptrdiff_t(y) * g.width);
      }
      glyphs.push_back(std::move(g));
    }
    hb_buffer_destroy(buffer);
  }

  // The mask holds the line's ascent and descent and every glyph that reaches past them
  // (Thai and Khmer marks above, subscript consonants below).
  int left = 0, right = int(std::ceil(pen)), top = ascent, bottom = descent;
  for (const PlacedGlyph& g : glyphs) {
    left = std::min(left, g.left);
    right = std::max(right, g.left + g.width);
    top = std::max(top, g.top);
    // A glyph of 12 rows with its top 9 above the baseline reaches 3 rows below it.
    bottom = std::max(bottom, g.rows - g.top);
  }
  mask.width = right - left;
  mask.height = top + bottom;
  mask.baseline = top;
  if (mask.width <= 0 || mask.height <= 0) {
    TextMask empty;
    empty.right_to_left = mask.right_to_left;
    empty.missing_glyphs = mask.missing_glyphs;
    return empty;
  }
  mask.ink_top = mask.baseline;
  // Starts at the baseline and moves up to the highest glyph, so a line of spaces ends with no ink
  // span at all.
  for (const PlacedGlyph& g : glyphs) mask.ink_top = std::min(mask.ink_top, top - g.top);
  mask.coverage.assign(size_t(mask.width) * size_t(mask.height), 0);
  for (const PlacedGlyph& g : glyphs) {
    const int x0 = g.left - left, y0 = top - g.top;
    for (int y = 0; y < g.rows; ++y) {
      for (int x = 0; x < g.width; ++x) {
        uint8_t& dst = mask.coverage[size_t(y0 + y) * size_t(mask.width) + size_t(x0 + x)];
        // The larger value wins where glyphs overlap; adding them would darken the joins of
        // connected scripts and could overflow the byte.
        dst = std::max(dst, g.coverage[size_t(y) * size_t(g.width) + size_t(x)]);
      }
    }
  }
  return mask;
}

}  // namespace qv
