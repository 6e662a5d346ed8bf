/*
 * Shrinks the box list in place by searching pairs, collapsing a long list to one bounding box
 * instead, then weighs the total area against the screen.
 */
#include "runtime/raster/damage.h"

#include <limits>

namespace qv::raster {

namespace {

constexpr int kMergeGap = 8;  // pixels; boxes closer than this are repainted as one

bool near(const PixelBox& a, const PixelBox& b, int gap) {
  // Both axes must be within the gap, inclusive: at gap 8, a box ending at x 10 joins one starting
  // at 18, not 19.
  return a.x0 <= b.x1 + gap && b.x0 <= a.x1 + gap && a.y0 <= b.y1 + gap && b.y0 <= a.y1 + gap;
}

}  // namespace

void merge_damage(std::vector<PixelBox>& boxes, const PixelBox& screen) {
  if (boxes.size() > 64) {
    PixelBox all;
    for (const PixelBox& b : boxes) all = united(all, b);
    boxes.assign(1, all);
  } else {
    // A cheapest-pair union can come near another box, so the second pass joins those.
    for (int pass = 0; pass < 2; ++pass) {
      for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < boxes.size() && !merged; ++i) {
          for (size_t j = i + 1; j < boxes.size(); ++j) {
            if (near(boxes[i], boxes[j], kMergeGap)) {
              boxes[i] = united(boxes[i], boxes[j]);
              boxes.erase(boxes.begin() + long(j));
              // The grown box may now reach boxes already passed, so the search restarts.
              merged = true;
              break;
            }
          }
        }
      }
      while (boxes.size() > size_t(kMaxDirtyBoxes)) {
        size_t bi = 0, bj = 1;
        long long best = std::numeric_limits<long long>::max();
        for (size_t i = 0; i < boxes.size(); ++i) {
          for (size_t j = i + 1; j < boxes.size(); ++j) {
            // Extra pixels repainted: two 10x10 boxes 20 apart in x cost 400 - 200 = 200.
            const long long cost = united(boxes[i], boxes[j]).area() - boxes[i].area() - boxes[j].area();
            if (cost < best) best = cost, bi = i, bj = j;
          }
        }
        boxes[bi] = united(boxes[bi], boxes[bj]);
        boxes.erase(boxes.begin() + long(bj));
      }
    }
  }
  // Past this share of the screen, one box costs less than many.
  long long area = 0;
  for (const PixelBox& b : boxes) area += b.area();
  if (area * 10 > screen.area() * 6) boxes.assign(1, screen);
}

}  // namespace qv::raster
