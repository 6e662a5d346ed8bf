// Bitmaps and numbered image sets. Frames are stored at the canvas's render scale: a frame
// of logical size w x h holds (w * scale) x (h * scale) pixels.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/geometry.h"

namespace qv {

struct Bitmap {
  int width = 0, height = 0;
  std::vector<Rgba> pixels;  // row-major, straight alpha
  Bitmap() = default;
  Bitmap(int w, int h, Rgba fill = {0, 0, 0, 0}) : width(w), height(h), pixels(size_t(w) * h, fill) {}
  Rgba& at(int x, int y) { return pixels[size_t(y) * width + x]; }
  const Rgba& at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// One image set: frames of equal size that share an origin (the point placed at the
// component's position), all in logical units.
struct ImageSet {
  std::string name;
  double width = 0, height = 0;      // logical size of each frame
  double origin_x = 0, origin_y = 0;  // logical offset of the anchor from the top-left
  double render_scale = 1;            // pixels per logical unit of the frames
  std::vector<Bitmap> frames;
  int frame_count() const { return static_cast<int>(frames.size()); }
};

using ImageSetId = int;

// Registry of the image sets the app draws. Digit art uses its fixed set numbers (0-36);
// other art registers at ids of its own choosing.
class ImageLibrary {
 public:
  void put(ImageSetId id, std::shared_ptr<const ImageSet> set) { sets_[id] = std::move(set); }
  const ImageSet* get(ImageSetId id) const {
    auto it = sets_.find(id);
    return it == sets_.end() ? nullptr : it->second.get();
  }
  bool has(ImageSetId id) const { return sets_.count(id) != 0; }
  void clear() { sets_.clear(); }

 private:
  std::map<ImageSetId, std::shared_ptr<const ImageSet>> sets_;
};

}  // namespace qv
