// The exit question drawn by the app over the running clock, for the native frontends (the
// web page shows an HTML dialog instead): a dimmed screen, a white card in the style of the
// flip cards with the question, and a No and a Yes button in the user's language. Frames go
// on underneath, so the clock keeps time while the question waits.
//
// Implements: the picture (built once per text and render scale, text shaped by
// TextShaper), the answer from a tap (press and release on one button) or from the
// frontend's keys. Lacks: wrapping; a question too wide for the card is set smaller.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/common/shaped_text.h"
#include "runtime/canvas.h"
#include "runtime/runtime.h"

namespace qv {

struct QuestionTexts {
  std::string question;
  std::string yes = "Yes";
  std::string no = "No";
};

class QuestionPanel {
 public:
  explicit QuestionPanel(const std::vector<FontFace>& faces);

  // Shows the question; `answered` runs once, from answer(). A question already open is
  // left as it is (one question at a time).
  void open(QuestionTexts texts, std::function<void(bool yes)> answered);
  bool is_open() const { return open_; }
  void answer(bool yes);
  // Every pointer event while the question is open belongs to it; false when closed.
  bool pointer(const PointerEvent& e);
  // Draws the question over everything when open; for Runtime::add_overlay.
  void draw(Canvas& canvas);

  // Logical layout of the open question.
  Rect card() const;
  Rect yes_button() const;
  Rect no_button() const;
  // Characters of the last drawn picture that no font could draw.
  int missing_glyphs() const { return missing_; }

 private:
  struct Picture;
  const ImageSet* picture(double scale);

  TextShaper shaper_;
  bool open_ = false;
  QuestionTexts texts_;
  std::function<void(bool)> answered_;
  enum class Armed { None, Yes, No } armed_ = Armed::None;
  bool right_to_left_ = false;
  double card_width_ = 0;
  int missing_ = 0;
  // Every picture ever drawn stays alive: the canvas knows image sets by address.
  std::map<std::string, std::shared_ptr<ImageSet>> pictures_;
};

}  // namespace qv
