// Premultiplied (and shaded) copies of the frames drawn recently. Beside its halved levels
// a frame keeps copies resampled for the unrotated scales it is drawn at, so that a steady
// scaled draw is a blit; a copy that is a part of another (a card's flap half) shares its
// pixels. Over budget, what has not been drawn for a while goes first, then the levels of
// frames drawn only through their copies (shaded again if a new copy needs them), and only
// then whole frames, least recently drawn first: cards that come round in turn (a seconds
// digit's ten) keep what they are drawn from.
//
// A draw at a scale that changes every frame (a folding flap, a pop-in) is copied too, into
// a pool of its own with a smaller budget: a transition draws the same frames on every
// turn (the same art at the same scales and phases), so its frames are resampled on the
// first turn and blitted on every later one. Transitions come round in cycles (ten seconds
// digits, one a second), and a cycle larger than the pool would evict each frame just
// before it comes round again; so a full pool drops only frames not drawn for a while, and
// otherwise keeps what it has and draws the new frame without copying it. It never pushes
// out the steady copies of the art on screen.
//
// A perspective plate (the turning flap of a split-flap card) is kept in the same pool,
// apart from the entries: its pixels are fixed by the art, its shading, the texel range,
// the trapezoid in pixels and the tint, all of which repeat on every turn of a fold. Only
// the flap is kept, not the card it falls over (the halves under it are steady copies
// already), and as stretches of one texel: a few tens of KiB a frame where its texels
// take a MiB. It outlives its art's entry, which the main budget may drop between turns.
//
// The cache knows image sets by address; a frame's pixels are fingerprinted, so a set
// rebuilt at a reused address is noticed.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/canvas.h"
#include "runtime/image.h"
#include "runtime/raster/perspective.h"
#include "runtime/raster/resample.h"
#include "runtime/raster/run_texture.h"
#include "runtime/raster/texture.h"

namespace qv::raster {

struct TextureCache {
  static constexpr size_t kDefaultBudget = 64u << 20;  // bytes
  // Art grows with the square of the render scale, and so would the budget, but for a cap
  // that keeps a phone-density canvas within a sane resident set. At scale 3 a seconds
  // digit's ten cards and the tens' six take about 30 MiB drawn (a card's scaled copy, its
  // flap halves kept as parts of it, its fold's plates); the rest holds the full-size levels
  // of the cards about to turn, which are shaded again when dropped, in idle frames ahead.
  static constexpr size_t kMaxBudget = 64u << 20;
  static size_t budget_for_scale(double render_scale);
  // The pool of transition frames: 16 MiB at scale 1, growing with the square of the
  // scale up to 48 MiB (a seconds flip of room_sec takes about 1 MiB at scale 1, 8 at 3).
  static constexpr size_t kTransitionBudget = 16u << 20;
  static constexpr size_t kMaxTransitionBudget = 48u << 20;
  // Frames a transition copy stays in the pool undrawn before a new one may take its place.
  static constexpr uint64_t kTransitionLiveFrames = 4096;
  static size_t transition_budget_for_scale(double render_scale);

  struct Scale {
    double sx = 0, sy = 0;
    uint64_t seen = 0;
    bool steady = false;
  };
  struct Scaled {
    // Key: scale and phase per axis, and the texel range drawn.
    double sx = 0, sy = 0, px = 0, py = 0, u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    uint64_t seen = 0;  // frame of the last draw
    bool transition = false;  // in the pool of transition frames
    int x0 = 0, y0 = 0;  // p0 of both axes
    Texture tex;        // pixels [p0, p1) of both axes
    // A steady copy whose pixels are a part of a larger one's at the same scale and phase
    // (a flap half of a whole card): it keeps only its size, and the key of the copy it is
    // a part of. The taps of every pixel were found the same, so the pixels are too.
    bool view = false;
    double wu0 = 0, wv0 = 0, wu1 = 0, wv1 = 0;
    // The stretches of one texel (start, texel) of an unlit copy, found the first time it
    // is shaded in a new colour: each later colour walks these instead of the texels.
    std::vector<std::pair<uint32_t, uint32_t>> stretches;
  };
  // What an entry holds of its frame: the art as drawn (shaded and lit), the art without
  // its light map, or the light map itself as grey texels (for shading a scaled copy).
  enum class Layer : uint8_t { Lit, Unlit, Light };
  struct Entry {
    const ImageSet* set = nullptr;
    Layer layer = Layer::Lit;
    int frame = 0;
    const ShaderProgram* shader = nullptr;
    std::array<float, kMaxShaderFloats> params{};
    const Rgba* source = nullptr;
    uint64_t print = 0;
    std::vector<Texture> levels;
    std::vector<Scaled> scaled;
    size_t bytes = 0;
    uint64_t used = 0;
    uint64_t used_frame = 0;  // `frame` of the last use
    // Of the last use of the levels themselves (a draw from them, or a copy made of them):
    // a card drawn only through its scaled copies leaves them unused.
    uint64_t levels_used = 0;
    uint64_t levels_frame = 0;
    uint64_t born = 0;        // `frame` it was made in
    // Holds only copies shaded from the unshaded scaled copy, for a colour that is
    // changing; dropped as soon as the next colour of the same art replaces it.
    bool transient = false;
  };
  static constexpr size_t kMaxScaled = 8;  // steady scaled copies of one frame of art
  static constexpr size_t kMaxTransitionCopies = 48;  // transition frames of one frame of art
  // Frames a plate of art under other shader parameters stays undrawn before a plate of
  // the same art under new ones replaces it (a colour being dragged leaves a trail).
  static constexpr uint64_t kPlateStaleFrames = 60;
  static constexpr size_t kMaxScales = 32;
  // Frames an entry stays undrawn before it goes ahead of the levels of the art in use.
  static constexpr uint64_t kLiveFrames = 4096;
  static constexpr long long kMaxScaledPixels = 4 << 20;

  explicit TextureCache(size_t budget_bytes = kDefaultBudget, size_t transition_bytes = kTransitionBudget)
      : budget(budget_bytes), transition_budget(transition_bytes) {}

  // The entry of one frame of a set under a shader and its parameters, its levels as they
  // are (none when they were dropped): for a draw that may be one of its scaled copies.
  Entry& find(const ImageSet& set, int frame_index, const ShaderProgram* shader,
              const std::array<float, kMaxShaderFloats>& params, Layer layer = Layer::Lit);
  // The same with its full-size level built.
  Entry& entry(const ImageSet& set, int frame_index, const ShaderProgram* shader,
               const std::array<float, kMaxShaderFloats>& params, Layer layer = Layer::Lit);
  // The frame halved `level` times; `found`, when given, is set to its entry.
  const Texture& get(const ImageSet& set, int frame_index, const ShaderProgram* shader,
                     const std::array<float, kMaxShaderFloats>& params, int level, Entry** found = nullptr);
  // The account of a use of e's levels that get() keeps (and the room it makes), for a
  // caller that kept what get() handed out, while `generation` is the same.
  void used_again(Entry& e);
  // The resampled copy of a draw, built now (from e's full-size level, shaded again if it
  // was dropped) if its scale is steady; nullptr when it has none.
  // With `part`, the copy may be a part of a larger copy's texture: `part` is the box of the
  // returned texture to draw, and its texel (part.x0, part.y0) is pixel (ax.p0, ay.p0).
  const Texture* scaled(Entry& e, const Axis& ax, const Axis& ay, double u0, double v0, double u1, double v1,
                        PixelBox* part = nullptr);
  // A shaded scaled draw whose parameters are new while the same art was drawn under other
  // parameters a frame ago (a colour being picked): the unshaded scaled copy shaded texel
  // by texel, which costs the drawn pixels only, not a full-size shading and resampling.
  // It matches the exact path to within rounding (a unit or two per channel where alpha
  // is partial). nullptr when the draw is not such a draw.
  const Texture* reshaded(const ImageSet& set, int frame_index, const ShaderProgram* shader,
                          const std::array<float, kMaxShaderFloats>& params, const Axis& ax, const Axis& ay,
                          double u0, double v0, double u1, double v1);

  struct Plate {
    const ImageSet* set = nullptr;
    int frame = 0;
    const Rgba* source = nullptr;
    uint64_t print = 0;
    const ShaderProgram* shader = nullptr;
    std::array<float, kMaxShaderFloats> params{};
    double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    Trapezoid trap;
    Modulation mod;
    int x0 = 0, y0 = 0;  // the pixel of its top-left texel
    uint64_t seen = 0;
    RunTexture packed;
  };
  // The kept plate of a perspective draw, nullptr when there is none.
  const Plate* find_plate(const ImageSet& set, int frame_index, const ShaderProgram* shader,
                          const std::array<float, kMaxShaderFloats>& params, double u0, double v0, double u1,
                          double v1, const Trapezoid& t, const Modulation& mod);
  // Draws the plate from e's levels (as draw_perspective does within `limit`) into a copy
  // and keeps it. nullptr when it is not kept: the pool is full of frames still in use, or
  // the art's entry is new this frame (a colour being dragged would fill the pool with
  // frames never drawn again).
  const Plate* make_plate(Entry& e, const Texture* const* levels, int level_count, double u0, double v0, double u1,
                          double v1, const Trapezoid& t, const Modulation& mod, const PixelBox& limit);
  std::vector<Plate> plates;
  // A hash of each plate's key, beside it: a lookup walks these, not the plates (some
  // hundreds of them, a cache line or more each, once a few digits have turned).
  std::vector<uint64_t> plate_keys;
  size_t plate_next = 0;  // where find_plate's walk starts

  size_t budget;
  size_t transition_budget;
  size_t transition_bytes = 0;  // of `bytes`, what the pool of transition frames holds
  std::vector<Scale> scales;
  std::vector<std::unique_ptr<Entry>> entries;
  size_t bytes = 0;
  uint64_t clock = 0;
  uint64_t frame = 0;  // the canvas counts its frames here
  // Counts every change that may move or free a texture or plate the cache handed out: a
  // caller that kept an address may use it again while the count is the same.
  uint64_t generation = 0;
  ResampleScratch scratch;
  PerspectiveScratch plate_scratch;

  // Shaded premultiplied texels by premultiplied input, for the parameters last shaded
  // with: the two cards of a digit pair share most of their texels.
  struct ShadeMemo {
    static constexpr size_t kSlots = 4096;
    const ShaderProgram* shader = nullptr;
    std::array<float, kMaxShaderFloats> params{};
    std::vector<uint32_t> in, out;  // in 0: empty slot (a clear texel needs no shading)
  };
  ShadeMemo memo;

 private:
  // The fingerprint of a frame of art, worked out again only once an image set has gone
  // (a new one may have taken its place): whoever edits drawn art in place says so by
  // Canvas::invalidate, which empties the cache. Read afresh in every frame, the art's
  // scattered texels came from memory in a turn's first frame, a minute after the last.
  uint64_t print_of(const Bitmap& b);
  struct PrintMemo {
    uint64_t gone = ~uint64_t{0};  // image_sets_gone() when worked out
    const Rgba* source = nullptr;
    int w = 0, h = 0;
    uint64_t print = 0;
  };
  std::array<PrintMemo, 16> prints{};
  size_t next_print = 0;
  void erase_plate(size_t i);
  // Whether draws at this scale have been seen in two frames running.
  bool steady(double sx, double sy);
  void add(Entry& e, Texture t);
  // Shades the full-size level if the entry has none, and marks the levels used.
  void build_levels(Entry& e);
  void drop_levels(Entry& e);
  // Least recently used first, where an entry's levels count apart from its scaled copies.
  // Never drops what was drawn in the current frame: a card on screen would only be shaded
  // again at once, and the frame would thrash.
  void evict(const Entry* keep);
  // Makes room for `need` more bytes in the pool by dropping transition frames not drawn
  // in the last kTransitionLiveFrames, least recently drawn first; false when it cannot.
  bool room_for_transition(size_t need);
  // Takes an entry's bytes off the totals, before it is dropped or emptied.
  void forget(const Entry& e);
  // Takes one copy out of an entry's list, with its bytes.
  void drop_copy(Entry& e, std::vector<Scaled>::iterator copy);
  // Whether steady copy `whole` holds the pixels of the draw `ax`, `ay` of [u0, u1) x [v0, v1).
  bool holds(const Scaled& whole, const Axis& ax, const Axis& ay, double u0, double v0, double u1, double v1);
  // The copy a view is a part of; nullptr when it was dropped.
  Scaled* whole_of(Entry& e, const Scaled& view);
};

}  // namespace qv::raster
