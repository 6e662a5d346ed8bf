// Lines of text in any script, shaped with HarfBuzz and rasterised with FreeType into a
// coverage mask: joined Arabic laid out right to left, Indic and South-East Asian clusters,
// CJK. Native frontends only (the web page leaves text to the browser).
//
// Implements: a font per character from an ordered list of faces (the first that has a
// letter; spaces, punctuation and marks stay with the run they are in), runs shaped
// apart and laid out in paragraph order, the paragraph right to left when its first letter
// is of a right-to-left script. Lacks: line breaking and mixed-direction text within one
// line (every text the app shapes is one short sentence in one script).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv {

// A face of a font file; `index` picks one face of a collection (.ttc).
struct FontFace {
  std::string path;
  int index = 0;
};

// One line's coverage, 0 to 255 per pixel, row-major; `baseline` is the row of the baseline.
struct TextMask {
  int width = 0, height = 0, baseline = 0;
  // The first row with ink: the line is centred on the span from here to the baseline, so
  // that descenders do not lift a short label off the middle of its button.
  int ink_top = 0;
  std::vector<uint8_t> coverage;
  bool right_to_left = false;
  // Characters that no face could draw (each would show as an empty box).
  int missing_glyphs = 0;
};

class TextShaper {
 public:
  // Faces that cannot be read are left out, with one line on stderr each.
  explicit TextShaper(const std::vector<FontFace>& faces);
  ~TextShaper();
  TextShaper(const TextShaper&) = delete;
  TextShaper& operator=(const TextShaper&) = delete;

  // False when no face could be read: nothing can be drawn.
  bool usable() const;
  // `pixel_size` is the em size in pixels. Invalid UTF-8 bytes count as missing glyphs.
  TextMask render(const std::string& utf8, double pixel_size);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qv
