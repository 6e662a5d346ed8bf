// Software RGBA canvas of logical size 1280 x 720, rendered at `render_scale` pixels per
// logical unit. Draw calls do not paint at once: they record a display list. At the end of
// the frame `finish_frame` compares the list with the previous frame's, and rasterises only
// the rectangles where the two differ. A frame whose list is unchanged costs no pixels and
// is reported as unchanged, so the frontend need not present it.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/geometry.h"
#include "runtime/image.h"

namespace qv {

class Font;
namespace raster {
struct TextureCache;
struct Texture;
struct RunTexture;
}

// A fragment function: recolours one texel given the program's parameters. `params` holds
// every parameter's floats back to back in the order they were declared.
using FragmentFn = Rgba (*)(Rgba texel, const float* params);

struct ShaderProgram {
  struct Param {
    std::string name;
    int length;  // floats
  };
  std::string name;
  std::vector<Param> params;
  FragmentFn fragment = nullptr;
  int total_floats() const;
  // Offset of the parameter's floats, or -1 when the program has no such parameter.
  int offset_of(const std::string& param) const;
};

// Handle to one parameter of one program, looked up by name once.
struct ShaderParam {
  const ShaderProgram* program = nullptr;
  int offset = -1;
  int length = 0;
  bool valid() const { return program != nullptr && offset >= 0; }
};

inline constexpr int kMaxShaderFloats = 32;

enum class TextAlign : uint8_t { Left, Center };

// One recorded draw call. Public so the diff and tests can inspect lists.
struct DrawCommand {
  enum class Kind : uint8_t { Image, ImagePart, ImagePlate, FillRect, OutlineRect, Text, FillBands };
  // The plain fields, from `src` to `align`, lie side by side without holes (doubles, then
  // floats, pointers and the 32-bit fields, then bytes: so on 32-bit and 64-bit builds): the
  // diff compares them as one block of bytes (operator==).
  // Image / ImagePart / ImagePlate: `src` is the part of the frame drawn (ImagePart,
  // ImagePlate), logical units relative to its top-left; rotation in degrees,
  // counterclockwise. ImagePlate: centred on x, the top of `src` along row y at width w0,
  // its bottom along y1 at width w1.
  Rect src;
  double x = 0, y = 0, xscale = 1, yscale = 1, rotation = 0;
  double y1 = 0, w0 = 0, w1 = 0;
  // FillRect / OutlineRect; FillBands: its first band, the next ones below it, `frame` of
  // them, band k at alpha shader_params[k]
  Rect rect;
  double thickness = 1;
  // Text
  double font_size = 0;
  double wrap_width = -1;  // < 0: no wrapping
  std::array<float, kMaxShaderFloats> shader_params{};
  const ImageSet* image = nullptr;
  const ShaderProgram* shader = nullptr;
  const Font* font = nullptr;
  int frame = 0;
  float alpha = 1;
  Rgba tint{255, 255, 255, 255};
  Rgba color{};  // FillRect / OutlineRect / Text
  Kind kind = Kind::Image;
  TextAlign align = TextAlign::Left;
  std::string text;

  // Each field from its initialiser alone: a list of commands is recorded every frame, and
  // zeroing each whole command first would write it twice.
  DrawCommand() noexcept {}
  bool operator==(const DrawCommand& o) const;
  // Logical bounds the command may touch (conservative).
  Rect bounds() const;
};

class Canvas {
 public:
  explicit Canvas(double render_scale = 1.0);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  double render_scale() const { return render_scale_; }
  // A new pixel density (the window changed size): the framebuffer is made anew and the
  // next finish_frame repaints everything. Art drawn for the old scale must be replaced by
  // the caller, which is why the texture cache goes too.
  void set_render_scale(double scale);
  int pixel_width() const;
  int pixel_height() const;

  // --- shared drawing state (persists across frames; nobody sets it back) ---
  void set_background(uint32_t bgr24);
  uint32_t background() const { return background_; }
  void set_text_color(Rgba c) { text_color_ = c; }
  Rgba text_color() const { return text_color_; }
  void set_text_align(TextAlign a) { text_align_ = a; }
  TextAlign text_align() const { return text_align_; }
  // Font for text drawing; returns false (and keeps the old font) if the file cannot be read.
  bool set_font_file(const std::string& ttf_path);
  void set_font_size(double logical_px) { font_size_ = logical_px; }
  double font_size() const { return font_size_; }

  // --- shader hook ---
  void register_shader(ShaderProgram program);
  const ShaderProgram* find_shader(const std::string& name) const;
  ShaderParam shader_param(const ShaderProgram* program, const std::string& name) const;
  void set_shader(const ShaderProgram* program);  // nullptr: unshaded drawing
  const ShaderProgram* active_shader() const { return active_shader_; }
  void set_shader_param(const ShaderParam& param, const float* values, int count);

  // --- recording (valid between begin_frame and finish_frame) ---
  void begin_frame();
  void draw_image(const ImageSet* set, int frame, double x, double y, double xscale = 1,
                  double yscale = 1, double rotation_deg = 0, Rgba tint = {255, 255, 255, 255},
                  double alpha = 1);
  // Draws `src` (logical units within the frame) of one frame with its top-left at (x, y)
  // scaled by xscale/yscale; the origin of the set is ignored. Used for flap halves.
  void draw_image_part(const ImageSet* set, int frame, Rect src, double x, double y, double xscale = 1,
                       double yscale = 1, Rgba tint = {255, 255, 255, 255}, double alpha = 1);
  // Draws `src` of one frame as a flat plate turned about a horizontal axis, in perspective:
  // the top row of `src` along y (logical) at width w0, its bottom row along y1 at width w1,
  // both edges centred on cx. For a split-flap's falling flap.
  void draw_image_plate(const ImageSet* set, int frame, Rect src, double cx, double y, double w0, double y1,
                        double w1, Rgba tint = {255, 255, 255, 255}, double alpha = 1);
  // Draws recorded between begin_ahead and end_ahead are not shown: the copies they would
  // be drawn from (shaded, scaled, perspective plates) are made at the end of this frame,
  // so a transition drawn later is blits from its first frame.
  void begin_ahead();
  void end_ahead();
  void fill_rect(Rect r, Rgba color);
  // `count` boxes like `first`, each the height of `first` below the one before, in
  // `color` at alphas[k] (0 draws nothing): as fill_rect of each in turn, one command.
  void fill_bands(Rect first, int count, Rgba color, const uint8_t* alphas);
  void outline_rect(Rect r, Rgba color, double thickness = 1);
  // Text at (x, y): left-aligned text starts at x; centred text is centred on x. y is the
  // top of the first line. Lines wrap at `wrap_width` logical units when it is positive.
  void draw_text(double x, double y, const std::string& utf8, double wrap_width = -1,
                 double rotation_deg = 0);
  // Width in logical units of one line of text in the current font and size.
  double text_width(const std::string& utf8) const;

  // Compares with the previous list and rasterises what changed. Returns true when
  // pixels changed (the frame needs presenting).
  bool finish_frame();

  // --- results of the last rasterised frame ---
  const Bitmap& pixels() const { return framebuffer_; }
  // Pixel at a logical position of the last rasterised frame.
  Rgba pixel(double logical_x, double logical_y) const;
  // Pixel boxes rasterised by the last finish_frame (empty when unchanged), each within the
  // framebuffer: what a presenter uploads, as is.
  const std::vector<PixelBox>& dirty_rects() const { return dirty_; }
  const std::vector<DrawCommand>& display_list() const { return previous_; }
  uint64_t rasterised_frames() const { return rasterised_frames_; }
  bool save_png(const std::string& path) const;

  // Forces the next finish_frame to repaint everything and empties the texture cache
  // (shaded and scaled copies of the art). The diff and the cache know image sets by
  // address: whoever replaces or edits the art of a set that is drawn calls this.
  void invalidate() { force_full_ = drop_textures_ = true; }
  // Forces the next finish_frame to repaint everything but keeps the texture cache: for a
  // picture lost to the frontend (a new window surface, say) while the art is unchanged.
  void repaint_all() { force_full_ = true; }

  // A fold's frames are kept as copies (on by default): its perspective plates, and its
  // shadow over the card half under it; off, each is drawn directly.
  void keep_plates(bool on) { keep_plates_ = on; }
  // Large repaints lay flat art from stretches of one texel (on by default); off, from its
  // texels, as smaller repaints do.
  void pack_art(bool on) { pack_art_ = on; }

  // Text sizes are em sizes; glyphs above this many pixels per em are not drawn.
  static constexpr double kMaxGlyphPixels = 1024;

 private:
  // An image draw that comes down to one blit of a cached texture.
  struct BlitPlan {
    const raster::Texture* tex = nullptr;
    PixelBox src;
    int dx = 0, dy = 0;
    // Texels `b` of the texture as the pixels they land on.
    PixelBox placed(const PixelBox& b) const { return {dx + b.x0, dy + b.y0, dx + b.x1, dy + b.y1}; }
  };
  // Pairs the changed draws of the two lists that lay the same texels (shared_now_ and
  // shared_before_), between the unchanged `prefix` and `suffix` (kept_ up to `middle`).
  void pair_changed(size_t prefix, size_t suffix, size_t middle);
  static constexpr size_t kMaxPairing = 64;
  void rasterise(const PixelBox& box);
  // The background under `clip`, except where an unmodulated blit's opaque runs will cover it.
  void fill_background(const PixelBox& clip);
  // False when the command is not drawn as a blit (turned, tinted, or resampled directly).
  // `entry`, when given, is set to the cache entry of a plan that is one of its levels.
  bool plan_blit(const DrawCommand& cmd, BlitPlan& plan, void** entry = nullptr);
  // plan_blit of current_[i], planned once a frame while the texture cache keeps what it
  // handed out (a frame plans a draw for its bounds, the background and its paint).
  bool planned(size_t i, BlitPlan& plan);
  // Whether current_[i] and `old` (a draw of the last frame) are blits of one texture at one
  // offset under one modulation, both at their own size; `shared` is the box where both
  // lay texels, the same ones. The old draw's art is the new one's, so it is alive.
  bool same_blit(size_t i, const DrawCommand& old, PixelBox& shared);
  // What a blit copies: the planned texture, or its copy over the background.
  const raster::Texture& blit_source(const BlitPlan& plan, bool over_background) const;
  // `clip` lies within the framebuffer; `over_background`: nothing drawn earlier lies
  // under the command within it.
  void paint(size_t i, const PixelBox& clip, bool over_background);
  void paint_image(size_t i, const PixelBox& clip, bool over_background);
  bool paint_scaled(const DrawCommand& cmd, const PixelBox& clip);
  void paint_plate(size_t i, const PixelBox& clip);
  // The kept copy of a plate draw and the pixel of its top-left texel, made now if it can
  // be; nullptr: the plate is drawn directly.
  const raster::RunTexture* plate_copy(const DrawCommand& cmd, int& x0, int& y0, bool build = true);
  // plate_copy of current_[i], found once a frame as planned() plans.
  const raster::RunTexture* kept_plate(size_t i, int& x0, int& y0, bool build = true);
  void prepare_ahead();
  void paint_text(const DrawCommand& cmd, const PixelBox& clip);
  void paint_bands(const DrawCommand& cmd, const PixelBox& clip);
  // The pixels a FillBands command lays (as pixel_bounds gives them).
  PixelBox band_box(const DrawCommand& cmd) const;

  // A fold's shadow is a few bands of black over the card half just drawn, the same on
  // every turn: kept as the pixels the two lay together (all opaque, mostly flat rows), it
  // is one blit of stretches, and the half's rows under it are not copied first. Keyed by
  // the half's texture (its address and serial), where it lands, the bands' command and
  // the background; made ahead, in idle frames, and only used where the half has nothing
  // drawn under it.
  struct KeptShadow {
    const raster::Texture* tex = nullptr;
    uint64_t serial = 0;
    int dx = 0, dy = 0;
    PixelBox src, box;
    DrawCommand bands;
    uint32_t under = 0;
    uint64_t seen = 0;
    uint64_t key = 0;  // shadow_key of it
    std::shared_ptr<const raster::RunTexture> packed;
  };
  // Every turn of the digits of a clock with seconds (a few hundred of a few KiB: a fold
  // has a dozen steps with a shadow); the least recently drawn goes first.
  static constexpr size_t kMaxShadows = 1024;
  std::vector<KeptShadow> shadows_;
  std::unordered_map<uint64_t, size_t> shadow_index_;  // by shadow_key
  uint64_t shadow_key(const BlitPlan& plan, const DrawCommand& bands) const;
  KeptShadow* find_shadow(const BlitPlan& plan, const DrawCommand& bands, uint64_t key);
  // Lays the draw `image` (planned as `plan`) and the bands over it as a frame would, keeps
  // the pixels, and puts back what was there.
  void keep_shadow(const DrawCommand& image, const BlitPlan& plan, const DrawCommand& bands);
  // The kept shadow of the FillBands command after current_[i] over it, when current_[i]
  // lies on the background alone within the box and the bands within its ink.
  const KeptShadow* shadow_over(size_t i);
  // Of the box being rasterised: the FillBands command laid from a kept shadow, and that one.
  size_t shadow_at_ = 0;
  const KeptShadow* shadow_ = nullptr;
  // Of current_[i]; builds the textures and plate copies the draw is painted from, to see
  // what it inks.
  PixelBox pixel_bounds(size_t i);

  double render_scale_;
  Bitmap framebuffer_;
  uint32_t background_ = 0;
  uint32_t rasterised_background_ = 0xffffffff;
  Rgba text_color_{0, 0, 0, 255};
  TextAlign text_align_ = TextAlign::Left;
  std::shared_ptr<Font> font_;
  double font_size_ = 32;
  std::vector<std::unique_ptr<ShaderProgram>> shaders_;
  const ShaderProgram* active_shader_ = nullptr;
  std::array<float, kMaxShaderFloats> active_params_{};
  std::vector<DrawCommand> current_, previous_;
  // Pixel bounds of each command of current_ / previous_, so old commands are never
  // looked into (their image sets may be gone).
  std::vector<PixelBox> current_bounds_, previous_bounds_;
  std::vector<uint8_t> kept_;  // per command of current_: the same as one of the last frame
  // Per command of current_ / previous_ that changed: the box where it lays what a draw of
  // the other list lays there (its pair's index beside it), empty when it has no pair.
  std::vector<PixelBox> shared_now_, shared_before_;
  std::vector<size_t> pair_now_;
  // Every font ever loaded stays alive: recorded commands point at them.
  std::vector<std::pair<std::string, std::shared_ptr<Font>>> fonts_;
  std::unique_ptr<raster::TextureCache> textures_;
  std::vector<PixelBox> dirty_;
  // What the blits of the box being rasterised surely cover, and those boxes across the
  // rows fill_background is at (its scratch).
  std::vector<PixelBox> covered_, active_;
  std::vector<std::pair<int, int>> gaps_;  // of the rows fill_background is at
  std::vector<Rgba> bg_row_;  // background, what gaps are copied from
  // Background pixels one copy call writes at most.
  static constexpr size_t kBackgroundStretch = 16384;
  // Background pixels from which a stretch is stored by string instruction where that is
  // fast (shorter ones pay its start-up).
  static constexpr size_t kStringFill = 2048;
  std::vector<uint8_t> over_background_;  // per command of the box being rasterised
  // Whether the box being rasterised is larger than a core's own caches hold.
  bool cold_ = false;
  static constexpr size_t kColdBytes = size_t{1} << 20;
  // Whether it is larger than a share of the last level holds: its rows come from memory.
  bool far_ = false;
  static constexpr size_t kFarBytes = size_t{6} << 20;
  // Whether it is most of the screen (and cold): art is laid from its stretches.
  bool most_ = false;
  // The plates of the box being rasterised, by command, and the one the command being
  // painted lies under.
  std::vector<size_t> plates_;
  const DrawCommand* under_ = nullptr;
  PixelBox under_box_{};
  // By command of current_, valid while the texture cache's generation is the one kept.
  // A draw kept from the last frame keeps its plan while that holds, when the plan is one
  // texture of one cache entry (`entry`, a TextureCache::Entry): the cache is told of its use
  // as the lookup would tell it, once in each frame it is planned in (`frame`).
  struct PlanMemo {
    uint64_t generation = ~uint64_t{0};
    uint64_t frame = 0;
    void* entry = nullptr;
    bool ok = false;
    BlitPlan plan;
  };
  struct PlateMemo {
    uint64_t generation = ~uint64_t{0};
    bool built = false;  // looked up allowing a build: a miss is final
    const raster::RunTexture* copy = nullptr;
    int x0 = 0, y0 = 0;
  };
  std::vector<PlanMemo> plan_memo_, previous_plan_memo_;
  std::vector<PlateMemo> plate_memo_;
  std::vector<DrawCommand> ahead_;
  size_t ahead_from_ = 0;
  bool in_ahead_ = false;
  bool keep_plates_ = true;
  bool pack_art_ = true;
  bool force_full_ = true;
  bool drop_textures_ = false;
  uint64_t rasterised_frames_ = 0;
};

}  // namespace qv
