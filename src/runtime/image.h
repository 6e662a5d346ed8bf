// Bitmaps and numbered image sets. Frames are stored at the canvas's render scale: a frame
// of logical size w x h holds (w * scale) x (h * scale) pixels.
#pragma once
#include <cstdint>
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
  // Optional light of each frame, one byte per pixel (255: as drawn). It darkens a texel
  // after any shader has recoloured it, so shading painted into the art (a card's hinge
  // shadow, say) is a shade of whatever colour the shader puts there. Empty: fully lit.
  std::vector<std::vector<uint8_t>> light;
  int frame_count() const { return static_cast<int>(frames.size()); }
  const uint8_t* light_of(int frame) const {
    const size_t f = static_cast<size_t>(frame);
    return f < light.size() && light[f].size() == frames[f].pixels.size() ? light[f].data() : nullptr;
  }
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
