// A seconds tick repaints the cards that turn and nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "display/flip_digit.h"
#include "screens/screens_fixture.h"

namespace qv {
namespace {

struct FlipRepaintTest : testing::ScreensFixture {
  // The card of a digit in canvas pixels, widened by the few pixels of slack the canvas
  // gives every draw (filter spread, rounding).
  Rect card_pixels(const std::string& role) const {
    const FlipDigit* d = find<FlipDigit>(role);
    const ImageSet* set = d ? images.get(d->image) : nullptr;
    if (set == nullptr) {
      ADD_FAILURE() << "no card for " << role;
      return {};
    }
    const double s = canvas.render_scale(), slack = 4;
    // The falling flap leans out towards the viewer, a little wider than its card.
    double lean = 0;
    for (int i = 0; i <= 100; ++i)
      lean = std::max(lean, fold_view(i / 100.0, set->width * d->xscale, set->height * d->yscale, 0).far_width -
                                set->width * d->xscale);
    const double left = std::floor((d->placed_x() - set->origin_x * d->xscale - lean / 2) * s) - slack;
    const double top = std::floor((d->y - set->origin_y * d->yscale) * s) - slack;
    const double right = std::ceil((d->placed_x() + (set->width - set->origin_x) * d->xscale + lean / 2) * s) + slack;
    const double bottom = std::ceil((d->y + (set->height - set->origin_y) * d->yscale) * s) + slack;
    return {left, top, right - left, bottom - top};
  }
};

TEST_F(FlipRepaintTest, ASecondsFlipRepaintsOnlyTheDigitsThatChange) {
  struct Row {
    int from, to;
    std::vector<std::string> turning;
  };
  const Row rows[] = {
      {31, 32, {"clock seconds ones"}},
      {39, 40, {"clock seconds tens", "clock seconds ones"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.from) + " to " + std::to_string(row.to));
    set_clock(15, 30, row.from);
    open(screen::kRoomSec);
    frames(30);  // past the flips of the screen's opening
    // The turning cards of a row stand side by side: what they cover together is their union.
    std::vector<Rect> cards;
    Rect allowed;
    for (const std::string& role : row.turning) {
      cards.push_back(card_pixels(role));
      allowed = united(allowed, cards.back());
    }

    set_clock(15, 30, row.to);
    std::vector<bool> touched(cards.size(), false);
    int repainting_frames = 0;
    for (int i = 0; i < flap_frames(testing::kTestFps) + 2; ++i) {
      frames(1);
      repainting_frames += !canvas.dirty_rects().empty();
      for (const PixelBox& b : canvas.dirty_rects()) {
        const Rect r{double(b.x0), double(b.y0), double(b.x1 - b.x0), double(b.y1 - b.y0)};
        EXPECT_EQ(intersected(r, allowed), r) << "repainted " << r.left << "," << r.top << " " << r.w << "x" << r.h;
        for (size_t k = 0; k < cards.size(); ++k) touched[k] = touched[k] || !intersected(r, cards[k]).empty();
      }
    }
    EXPECT_GE(repainting_frames, flap_frames(testing::kTestFps) - 1);
    for (size_t k = 0; k < cards.size(); ++k) EXPECT_TRUE(touched[k]) << row.turning[k];
    frames(1);
    EXPECT_TRUE(canvas.dirty_rects().empty()) << "the screen settles once the flip is over";
  }
}

}  // namespace
}  // namespace qv
