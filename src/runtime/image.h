// Bitmaps and numbered image sets. Frames are stored at the canvas's render scale: a frame
// of logical size w x h holds (w * scale) x (h * scale) pixels.
#pragma once
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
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

// How many image sets have gone so far. A set made after one goes may take its address
// (and its frames their pixels' addresses): what is known of a set by its address holds
// while this count does.
inline std::atomic<uint64_t> image_sets_gone_count{0};
inline uint64_t image_sets_gone() { return image_sets_gone_count.load(std::memory_order_relaxed); }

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
  // shadow, say) is a shade of whatever colour the shader puts there. Frames lit alike (the
  // cards of a kind) share one map. Empty: fully lit.
  using LightMap = std::shared_ptr<const std::vector<uint8_t>>;
  std::vector<LightMap> light;
  // Counts the set's going (image_sets_gone); copied and moved as nothing.
  struct GoneMark {
    GoneMark() = default;
    GoneMark(const GoneMark&) {}
    GoneMark& operator=(const GoneMark&) { return *this; }
    ~GoneMark() { image_sets_gone_count.fetch_add(1, std::memory_order_relaxed); }
  };
  [[no_unique_address]] GoneMark gone_mark;
  int frame_count() const { return static_cast<int>(frames.size()); }
  const uint8_t* light_of(int frame) const {
    const size_t f = static_cast<size_t>(frame);
    return f < light.size() && light[f] != nullptr && light[f]->size() == frames[f].pixels.size() ? light[f]->data()
                                                                                                  : nullptr;
  }
};

using ImageSetId = int;

// Registry of the image sets the app draws. Digit art uses its fixed set numbers (0-36);
// other art registers at ids of its own choosing.
//
// Art the first screen does not draw may be registered as a pending group: a builder and
// the ids it puts. The group is built when one of its sets is first asked for, or earlier
// by build_pending() (a frontend calls it in the frames after the first one is shown),
// which builds the groups in the order they were registered. Either way the sets come out the same; only the moment of the work moves.
class ImageLibrary {
 public:
  using Builder = std::function<void(ImageLibrary&)>;

  void put(ImageSetId id, std::shared_ptr<const ImageSet> set) {
    forget(id);
    sets_[id] = std::move(set);
  }
  void put_pending(std::vector<ImageSetId> ids, Builder build) {
    auto group = std::make_shared<Group>(Group{ids, std::move(build), next_order_++});
    for (ImageSetId id : ids) pending_[id] = group;
  }
  const ImageSet* get(ImageSetId id) const {
    if (static_cast<size_t>(id) < found_.size() && found_[size_t(id)] != nullptr) return found_[size_t(id)];
    auto it = sets_.find(id);
    if (it == sets_.end()) {
      auto p = pending_.find(id);
      if (p == pending_.end()) return nullptr;
      build(p->second);
      it = sets_.find(id);
      if (it == sets_.end()) return nullptr;
    }
    remember(id, it->second.get());
    return it->second.get();
  }
  bool has(ImageSetId id) const { return sets_.count(id) != 0 || pending_.count(id) != 0; }
  // Builds the earliest registered pending group; false when there was none.
  bool build_pending() {
    if (pending_.empty()) return false;
    auto first = pending_.begin();
    for (auto it = pending_.begin(); it != pending_.end(); ++it)
      if (it->second->order < first->second->order) first = it;
    build(first->second);
    return true;
  }
  bool pending() const { return !pending_.empty(); }
  // Bytes of pixels and light maps held by the built sets (a shared map counted once).
  size_t bytes() const {
    size_t n = 0;
    std::set<const void*> maps;
    for (const auto& [id, set] : sets_) {
      for (const Bitmap& f : set->frames) n += f.pixels.size() * sizeof(Rgba);
      for (const ImageSet::LightMap& l : set->light)
        if (l != nullptr && maps.insert(l.get()).second) n += l->size();
    }
    return n;
  }
  // Whether the set is registered but not built yet.
  bool is_pending(ImageSetId id) const { return pending_.count(id) != 0; }
  // Moves every set and pending group of `other` into this library.
  void take(ImageLibrary& other) {
    found_.clear();
    for (auto& [id, set] : other.sets_) sets_[id] = std::move(set);
    for (auto& [id, group] : other.pending_) pending_[id] = std::move(group);
    other.clear();
  }
  // Takes in the sets of a pending group built elsewhere (off the frame thread, say): every
  // group here that `built` has a set of stops being pending and gets the sets of `built`
  // for its ids. A group built here meanwhile (on use) keeps its own, and sets of ids that
  // are not pending here are dropped, so taking in never replaces a set in use. `built` is
  // left empty; returns the number of sets taken.
  size_t adopt(ImageLibrary& built) {
    std::vector<std::shared_ptr<Group>> groups;
    for (const auto& [id, set] : built.sets_) {
      auto p = pending_.find(id);
      if (p != pending_.end() && std::find(groups.begin(), groups.end(), p->second) == groups.end())
        groups.push_back(p->second);
    }
    size_t taken = 0;
    for (const std::shared_ptr<Group>& group : groups) {
      for (ImageSetId id : group->ids) pending_.erase(id);
      for (ImageSetId id : group->ids) {
        auto b = built.sets_.find(id);
        if (b == built.sets_.end()) continue;
        put(id, std::move(b->second));
        ++taken;
      }
    }
    built.clear();
    return taken;
  }
  void clear() {
    found_.clear();
    sets_.clear();
    pending_.clear();
  }

 private:
  struct Group {
    std::vector<ImageSetId> ids;
    Builder build;
    uint64_t order = 0;
  };
  // Asking for a set is a const query; building a pending group on the way is not a
  // change anyone can see, so the maps are mutable.
  void build(std::shared_ptr<Group> group) const {
    for (ImageSetId id : group->ids) pending_.erase(id);
    group->build(const_cast<ImageLibrary&>(*this));
  }
  // Sets already found, by number: art is asked for many times a frame, and a look in the
  // map costs a walk down its tree. Each entry is sets_'s for its number, or null.
  static constexpr size_t kFoundLimit = 4096;
  void remember(ImageSetId id, const ImageSet* set) const {
    if (id < 0 || static_cast<size_t>(id) >= kFoundLimit) return;
    if (found_.size() <= size_t(id)) found_.resize(size_t(id) + 1, nullptr);
    found_[size_t(id)] = set;
  }
  void forget(ImageSetId id) {
    if (static_cast<size_t>(id) < found_.size()) found_[size_t(id)] = nullptr;
  }
  mutable std::vector<const ImageSet*> found_;
  mutable std::map<ImageSetId, std::shared_ptr<const ImageSet>> sets_;
  mutable std::map<ImageSetId, std::shared_ptr<Group>> pending_;
  uint64_t next_order_ = 0;
};

}  // namespace qv
