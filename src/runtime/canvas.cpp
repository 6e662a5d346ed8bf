// The display list and its diff. Draw calls are recorded; at the end of the frame the list
// is compared with the last one and only the boxes where they differ are rasterised, each
// command delegated to the raster stages: every image draw goes through a cached,
// premultiplied copy of its frame (shaded once per frame and parameter set). A draw at its
// own size is a blit; an unrotated scaled draw is resampled once into a copy kept at that
// scale and then blitted too; only turned draws are sampled (bilinear, from halved levels
// when strongly shrunk).
#include "runtime/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "runtime/font.h"
#include "runtime/png.h"
#include "runtime/raster/affine.h"
#include "runtime/raster/blend.h"
#include "runtime/raster/blit.h"
#include "runtime/raster/damage.h"
#include "runtime/raster/perspective.h"
#include "runtime/raster/resample.h"
#include "runtime/raster/run_texture.h"
#include "runtime/raster/simd.h"
#include "runtime/raster/snap.h"
#include "runtime/raster/texture.h"
#include "runtime/raster/texture_cache.h"

namespace qv {

using namespace raster;

namespace {

// Padding of a command's pixel bounds: bilinear spread, pixel snapping and glyph rounding.
constexpr int kBoundsPad = 3;

// A draw of art placed as a whole or as a part of it: the kinds that can be one blit.
bool is_image_draw(const DrawCommand& c) {
  return c.kind == DrawCommand::Kind::Image || c.kind == DrawCommand::Kind::ImagePart;
}

}  // namespace

int ShaderProgram::total_floats() const {
  int n = 0;
  for (const auto& p : params) n += p.length;
  return n;
}

int ShaderProgram::offset_of(const std::string& param) const {
  int off = 0;
  for (const auto& p : params) {
    if (p.name == param) return off;
    off += p.length;
  }
  return -1;
}

namespace {

// The plain fields of two commands hold the same bits. Compared 16 bytes at a time without
// a branch (the last block overlapping the one before), as vector compares on every
// target: most frames repeat most of their list, so this is the diff's common case.
bool same_plain_bits(const DrawCommand& a, const DrawCommand& b) {
  using Block = uint64_t __attribute__((vector_size(16)));
  const auto* pa = reinterpret_cast<const unsigned char*>(&a.src);
  const auto* pb = reinterpret_cast<const unsigned char*>(&b.src);
  const size_t n = static_cast<size_t>(reinterpret_cast<const unsigned char*>(&a.align) + sizeof a.align - pa);
  static_assert(sizeof(Rect) >= 16, "the block is longer than one vector");
  Block diff{};
  auto take = [&](size_t at) {
    Block wa, wb;
    std::memcpy(&wa, pa + at, sizeof wa);
    std::memcpy(&wb, pb + at, sizeof wb);
    diff |= wa ^ wb;
  };
  for (size_t i = 0; i + 16 <= n; i += 16) take(i);
  take(n - 16);
  return (diff[0] | diff[1]) == 0;
}

}  // namespace

// Fields of the same bits draw the same (so a NaN drawn twice alike counts as unchanged);
// fields that differ in bits may still be equal (0 and -0), which the field compare decides.
bool DrawCommand::operator==(const DrawCommand& o) const {
  if (same_plain_bits(*this, o)) return text == o.text;
  return kind == o.kind && image == o.image && frame == o.frame && src == o.src && x == o.x && y == o.y &&
         xscale == o.xscale && yscale == o.yscale && rotation == o.rotation && y1 == o.y1 && w0 == o.w0 &&
         w1 == o.w1 && tint == o.tint &&
         alpha == o.alpha && shader == o.shader && shader_params == o.shader_params && rect == o.rect &&
         color == o.color && thickness == o.thickness && text == o.text && font == o.font &&
         font_size == o.font_size && wrap_width == o.wrap_width && align == o.align;
}

namespace {

bool drawable_frame(const DrawCommand& c) {
  return c.image != nullptr && c.frame >= 0 && c.frame < c.image->frame_count() &&
         c.image->frames[size_t(c.frame)].width > 0 && c.image->frames[size_t(c.frame)].height > 0 &&
         c.image->frames[size_t(c.frame)].pixels.size() ==
             size_t(c.image->frames[size_t(c.frame)].width) * c.image->frames[size_t(c.frame)].height;
}

double texel_scale(const ImageSet& set) {
  return set.render_scale > 0 && std::isfinite(set.render_scale) ? set.render_scale : 1.0;
}

// Mapping and texel rectangle of an image command at `out_scale` output units per logical
// unit, for the frame reduced `level` times by halving.
Affine image_mapping(const DrawCommand& c, double out_scale, int level, double& u0, double& v0, double& u1,
                     double& v1) {
  const ImageSet& set = *c.image;
  const Bitmap& frame = set.frames[size_t(c.frame)];
  const double reduce = double(1 << level);
  const double ts = texel_scale(set) / reduce;
  const double w = frame.width / reduce, h = frame.height / reduce;
  if (c.kind == DrawCommand::Kind::ImagePart) {
    u0 = std::max(0.0, c.src.left * ts), v0 = std::max(0.0, c.src.top * ts);
    u1 = std::min(w, c.src.right() * ts), v1 = std::min(h, c.src.bottom() * ts);
    return place(out_scale, ts, c.x, c.y, c.xscale, c.yscale, 0, c.src.left, c.src.top);
  }
  u0 = 0, v0 = 0, u1 = w, v1 = h;
  return place(out_scale, ts, c.x, c.y, c.xscale, c.yscale, c.rotation, set.origin_x, set.origin_y);
}

Trapezoid plate_trapezoid(const DrawCommand& cmd, double s) { return {cmd.x * s, cmd.y * s, cmd.w0 * s, cmd.y1 * s, cmd.w1 * s}; }

// Band k of a FillBands command: {left, top + k * h, w, h}, summed in one place for its
// paint and its bounds.
Rect band_rect(const DrawCommand& c, int k) { return {c.rect.left, c.rect.top + k * c.rect.h, c.rect.w, c.rect.h}; }

PixelBox whole_pixels(double l, double t, double r, double b) {
  return {to_int(std::floor(l)), to_int(std::floor(t)), to_int(std::ceil(r)), to_int(std::ceil(b))};
}

bool text_drawable(const DrawCommand& c) {
  return c.font != nullptr && !c.text.empty() && c.font_size > 0 && std::isfinite(c.font_size) &&
         std::isfinite(c.x) && std::isfinite(c.y);
}

std::vector<TextLine> text_lines(const DrawCommand& c) {
  return c.font->layout(c.text, c.font_size, std::isfinite(c.wrap_width) ? c.wrap_width : -1);
}

// Exact logical extent of what a command can ink, before any padding.
Rect raw_bounds(const DrawCommand& c) {
  switch (c.kind) {
    case DrawCommand::Kind::Image:
    case DrawCommand::Kind::ImagePart: {
      if (!drawable_frame(c)) return {};
      double u0, v0, u1, v1;
      const Affine m = image_mapping(c, 1.0, 0, u0, v0, u1, v1);
      if (u1 <= u0 || v1 <= v0) return {};
      return mapped_bounds(m, u0, v0, u1, v1);
    }
    case DrawCommand::Kind::ImagePlate: {
      if (!drawable_frame(c) || c.src.empty() || !(c.w0 > 0 && c.w1 > 0)) return {};
      return trapezoid_bounds({c.x, c.y, c.w0, c.y1, c.w1});
    }
    case DrawCommand::Kind::FillRect:
    case DrawCommand::Kind::OutlineRect:
      return c.rect.empty() ? Rect{} : c.rect;
    case DrawCommand::Kind::FillBands:
      return c.rect.empty() || c.frame <= 0 ? Rect{} : Rect{c.rect.left, c.rect.top, c.rect.w, c.rect.h * c.frame};
    case DrawCommand::Kind::Text: {
      if (!text_drawable(c)) return {};
      const InkBox ink = c.font->ink_box(text_lines(c), c.font_size, c.align == TextAlign::Center);
      if (ink.empty()) return {};
      double s = 0, co = 1;
      turn(c.rotation, s, co);
      double l = std::numeric_limits<double>::max(), t = l, r = -l, b = -l;
      const double xs[] = {ink.left, ink.right, ink.right, ink.left}, ys[] = {ink.top, ink.top, ink.bottom, ink.bottom};
      for (int i = 0; i < 4; ++i) {
        const double X = c.x + xs[i] * co + ys[i] * s, Y = c.y - xs[i] * s + ys[i] * co;
        l = std::min(l, X), r = std::max(r, X), t = std::min(t, Y), b = std::max(b, Y);
      }
      return {l, t, r - l, b - t};
    }
  }
  return {};
}

}  // namespace

Rect DrawCommand::bounds() const {
  const Rect r = raw_bounds(*this);
  if (r.empty()) return {};
  const double pad = kind == Kind::Text ? 2 : 1;
  return {r.left - pad, r.top - pad, r.w + 2 * pad, r.h + 2 * pad};
}

Canvas::Canvas(double scale)
    : render_scale_(scale > 0 && std::isfinite(scale) ? std::min(scale, 8.0) : 1.0),
      framebuffer_(static_cast<int>(std::lround(kLogicalWidth * render_scale_)),
                   static_cast<int>(std::lround(kLogicalHeight * render_scale_))),
      textures_(std::make_unique<TextureCache>(TextureCache::budget_for_scale(render_scale_),
                                             TextureCache::transition_budget_for_scale(render_scale_))) {}

Canvas::~Canvas() = default;

void Canvas::set_render_scale(double scale) {
  render_scale_ = scale > 0 && std::isfinite(scale) ? std::min(scale, 8.0) : 1.0;
  framebuffer_ = Bitmap(static_cast<int>(std::lround(kLogicalWidth * render_scale_)),
                        static_cast<int>(std::lround(kLogicalHeight * render_scale_)));
  dirty_.clear();
  invalidate();
}

int Canvas::pixel_width() const { return framebuffer_.width; }
int Canvas::pixel_height() const { return framebuffer_.height; }

void Canvas::set_background(uint32_t c) { background_ = c & 0xffffff; }

bool Canvas::set_font_file(const std::string& path) {
  for (const auto& [known, font] : fonts_) {
    if (known == path) {
      font_ = font;
      return true;
    }
  }
  std::shared_ptr<Font> font = Font::load(path);
  if (!font) return false;
  fonts_.emplace_back(path, font);
  font_ = std::move(font);
  return true;
}

void Canvas::register_shader(ShaderProgram p) { shaders_.push_back(std::make_unique<ShaderProgram>(std::move(p))); }

const ShaderProgram* Canvas::find_shader(const std::string& name) const {
  for (const auto& s : shaders_)
    if (s->name == name) return s.get();
  return nullptr;
}

ShaderParam Canvas::shader_param(const ShaderProgram* p, const std::string& name) const {
  if (!p) return {};
  ShaderParam h{p, p->offset_of(name), 0};
  for (const auto& q : p->params)
    if (q.name == name) h.length = q.length;
  return h;
}

void Canvas::set_shader(const ShaderProgram* p) { active_shader_ = p; }

// Every digit sets its shading each frame: one copy, not a checked store per float.
void Canvas::set_shader_param(const ShaderParam& h, const float* v, int n) {
  if (!h.valid() || v == nullptr || h.offset >= kMaxShaderFloats) return;
  const int count = std::min({n, h.length, kMaxShaderFloats - h.offset});
  if (count > 0) std::memcpy(active_params_.data() + h.offset, v, size_t(count) * sizeof(float));
}

void Canvas::begin_frame() { current_.clear(); }

void Canvas::draw_image(const ImageSet* set, int frame, double x, double y, double xs, double ys, double rot,
                        Rgba tint, double alpha) {
  DrawCommand& c = current_.emplace_back();
  c.kind = DrawCommand::Kind::Image;
  c.image = set;
  c.frame = frame;
  c.x = x;
  c.y = y;
  c.xscale = xs;
  c.yscale = ys;
  c.rotation = rot;
  c.tint = tint;
  c.alpha = static_cast<float>(alpha);
  c.shader = active_shader_;
  if (active_shader_) c.shader_params = active_params_;
}

void Canvas::draw_image_part(const ImageSet* set, int frame, Rect src, double x, double y, double xs, double ys,
                             Rgba tint, double alpha) {
  draw_image(set, frame, x, y, xs, ys, 0, tint, alpha);
  current_.back().kind = DrawCommand::Kind::ImagePart;
  current_.back().src = src;
}

void Canvas::draw_image_plate(const ImageSet* set, int frame, Rect src, double cx, double y, double w0, double y1,
                              double w1, Rgba tint, double alpha) {
  draw_image(set, frame, cx, y, 1, 1, 0, tint, alpha);
  DrawCommand& c = current_.back();
  c.kind = DrawCommand::Kind::ImagePlate;
  c.src = src;
  c.y1 = y1;
  c.w0 = w0;
  c.w1 = w1;
}

void Canvas::begin_ahead() {
  if (in_ahead_) return;
  in_ahead_ = true;
  ahead_from_ = current_.size();
}

void Canvas::end_ahead() {
  if (!in_ahead_) return;
  in_ahead_ = false;
  const auto from = current_.begin() + std::ptrdiff_t(std::min(ahead_from_, current_.size()));
  ahead_.insert(ahead_.end(), std::make_move_iterator(from), std::make_move_iterator(current_.end()));
  current_.erase(from, current_.end());
}

void Canvas::fill_rect(Rect r, Rgba color) {
  DrawCommand& c = current_.emplace_back();
  c.kind = DrawCommand::Kind::FillRect;
  c.rect = r;
  c.color = color;
}

static_assert(kMaxBands <= kMaxShaderFloats, "a band's alpha is kept in a shader parameter");

void Canvas::fill_bands(Rect first, int count, Rgba color, const uint8_t* alphas) {
  DrawCommand& c = current_.emplace_back();
  c.kind = DrawCommand::Kind::FillBands;
  c.rect = first;
  c.color = color;
  c.frame = std::clamp(count, 0, kMaxBands);
  for (int k = 0; k < c.frame; ++k) c.shader_params[size_t(k)] = alphas[k];
}

void Canvas::outline_rect(Rect r, Rgba color, double t) {
  DrawCommand& c = current_.emplace_back();
  c.kind = DrawCommand::Kind::OutlineRect;
  c.rect = r;
  c.color = color;
  c.thickness = t;
}

void Canvas::draw_text(double x, double y, const std::string& s, double wrap, double rot) {
  DrawCommand& c = current_.emplace_back();
  c.kind = DrawCommand::Kind::Text;
  c.x = x;
  c.y = y;
  c.text = s;
  c.wrap_width = wrap;
  c.rotation = rot;
  c.color = text_color_;
  c.align = text_align_;
  c.font = font_.get();
  c.font_size = font_size_;
}

double Canvas::text_width(const std::string& s) const {
  if (!font_ || !(font_size_ > 0) || !std::isfinite(font_size_)) return 0;
  double w = 0;
  for (const TextLine& line : font_->layout(s, font_size_, -1)) w = std::max(w, line.width);
  return w;
}

PixelBox Canvas::pixel_bounds(size_t i) {
  const DrawCommand& cmd = current_[i];
  const double s = render_scale_;
  const Rect r = raw_bounds(cmd);
  if (r.empty() || !std::isfinite(r.left) || !std::isfinite(r.top) || !std::isfinite(r.w) || !std::isfinite(r.h))
    return {};
  const PixelBox padded = intersected(
      PixelBox{to_int(std::floor(r.left * s)) - kBoundsPad, to_int(std::floor(r.top * s)) - kBoundsPad,
               to_int(std::ceil(r.right() * s)) + kBoundsPad, to_int(std::ceil(r.bottom() * s)) + kBoundsPad},
      PixelBox{0, 0, framebuffer_.width, framebuffer_.height});
  // Off the screen nothing is built to look closer (a long list's hidden rows).
  if (padded.empty()) return {};
  // Where the raster's own sums give the pixels a draw lays, the damage is those pixels:
  // a card's padded box would reach into its neighbour, which every flip then redraws.
  switch (cmd.kind) {
    case DrawCommand::Kind::Image:
    case DrawCommand::Kind::ImagePart: {
      // Drawn as one blit (at its own size, or from a scaled copy): only the texels it
      // inks, since a card's clear margin overlaps the next card's. Planning builds what
      // the paint copies, a little ahead; the paint that resamples when a copy is missing
      // lands the same texels on the same pixels.
      BlitPlan plan;
      if (!planned(i, plan)) return padded;
      const PixelBox ink = intersected(plan.src, plan.tex->inked());
      return intersected(plan.placed(ink), padded);
    }
    case DrawCommand::Kind::ImagePlate: {
      const PixelBox whole = intersected(box_of(trapezoid_bounds(plate_trapezoid(cmd, s))), padded);
      // A kept copy knows which of those pixels it inks; drawn directly, the plate samples
      // the same texels at the same places, so it inks the same ones.
      int x0 = 0, y0 = 0;
      const RunTexture* copy = keep_plates_ && modulation(cmd.tint, cmd.alpha).a != 0 ? kept_plate(i, x0, y0) : nullptr;
      if (copy == nullptr) return whole;
      return intersected(whole, {x0 + copy->ink.x0, y0 + copy->ink.y0, x0 + copy->ink.x1, y0 + copy->ink.y1});
    }
    case DrawCommand::Kind::FillRect:
    case DrawCommand::Kind::OutlineRect:
      return intersected(whole_pixels(cmd.rect.left * s, cmd.rect.top * s, cmd.rect.right() * s, cmd.rect.bottom() * s),
                         padded);
    case DrawCommand::Kind::FillBands:
      return intersected(band_box(cmd), padded);
    case DrawCommand::Kind::Text:
      break;
  }
  return padded;
}

bool Canvas::finish_frame() {
  ++textures_->frame;
  const bool full = force_full_ || background_ != rasterised_background_;
  dirty_.clear();
  // Commands kept from the last frame keep their bounds; only new ones are measured. The
  // commands alike at the start tell an unchanged list too, each compared once. A full
  // repaint measures every command anew.
  const size_t n = previous_.size(), m = current_.size();
  size_t prefix = 0;
  if (!full)
    while (prefix < n && prefix < m && current_[prefix] == previous_[prefix]) ++prefix;
  if (!full && prefix == n && prefix == m) {
    previous_.swap(current_);
    prepare_ahead();
    return false;
  }
  if (drop_textures_) {
    textures_ = std::make_unique<TextureCache>(textures_->budget, textures_->transition_budget);
    shadows_.clear();
    shadow_index_.clear();
  }
  plan_memo_.assign(current_.size(), {});
  plate_memo_.assign(current_.size(), {});

  size_t suffix = 0;
  if (!full)
    while (suffix < n - prefix && suffix < m - prefix && current_[m - 1 - suffix] == previous_[n - 1 - suffix])
      ++suffix;
  // Between them, a command like the old one at its place is kept too, even where commands
  // come or go after it (a card's lower half as a fold starts and adds its flap): the kept
  // ones stay in their order, so a pixel only they cover is as it was.
  const size_t middle = std::min(m, n) - suffix;
  kept_.assign(m, 0);
  current_bounds_.resize(m);
  for (size_t i = 0; i < m; ++i) {
    size_t old = i;
    bool same = false;
    if (!full) {
      if (i < prefix) same = true;
      else if (i >= m - suffix) old = n - (m - i), same = true;
      else if (i < middle) same = current_[i] == previous_[i];
    }
    kept_[i] = same;
    if (same && !drop_textures_ && old < previous_plan_memo_.size() && previous_plan_memo_[old].entry != nullptr)
      plan_memo_[i] = previous_plan_memo_[old];
    current_bounds_[i] = same ? previous_bounds_[old] : pixel_bounds(i);
  }

  const PixelBox screen{0, 0, framebuffer_.width, framebuffer_.height};
  std::vector<PixelBox> boxes;
  if (full) {
    boxes.push_back(screen);
  } else {
    pair_changed(prefix, suffix, middle);
    auto add = [&](const PixelBox& b, const PixelBox& shared) {
      if (b.empty()) return;
      const PixelBox c = intersected(b, shared);
      if (c.empty()) {
        boxes.push_back(b);
        return;
      }
      // What lies outside the shared box: above, below, and beside it.
      if (b.y0 < c.y0) boxes.push_back({b.x0, b.y0, b.x1, c.y0});
      if (c.y1 < b.y1) boxes.push_back({b.x0, c.y1, b.x1, b.y1});
      if (b.x0 < c.x0) boxes.push_back({b.x0, c.y0, c.x0, c.y1});
      if (c.x1 < b.x1) boxes.push_back({c.x1, c.y0, b.x1, c.y1});
    };
    for (size_t i = prefix; i < m - suffix || i < n - suffix; ++i) {
      const bool in_new = i < m - suffix, in_old = i < n - suffix;
      if (i < middle && kept_[i]) continue;
      if (in_new) add(current_bounds_[i], shared_now_[i]);
      if (in_old) add(previous_bounds_[i], shared_before_[i]);
    }
    merge_damage(boxes, screen);
  }

  for (const PixelBox& b : boxes) {
    rasterise(b);
    dirty_.push_back(b);
  }
  previous_.swap(current_);
  previous_bounds_.swap(current_bounds_);
  previous_plan_memo_.swap(plan_memo_);
  force_full_ = drop_textures_ = false;
  rasterised_background_ = background_;
  prepare_ahead();
  if (dirty_.empty()) return false;
  ++rasterised_frames_;
  return true;
}

// A card drawn whole one frame and as its two halves the next (a flip starting), or the
// other way round, lays the same texels on the same pixels where both draw: each changed
// image draw is paired with a changed one of the last frame that blits the same texels at
// the same offset, and only what lies outside the box they share is damage. A pixel in
// that box is as it was while everything else over it is too and in the same order: the
// kept draws (the same index in both lists) stay on one side of both, and pairs whose
// boxes overlap keep their order. Draws that changed without a pair are damage whole.
void Canvas::pair_changed(size_t prefix, size_t suffix, size_t middle) {
  const size_t n = previous_.size(), m = current_.size();
  shared_now_.assign(m, {});
  shared_before_.assign(n, {});
  pair_now_.assign(m, 0);
  // A long stretch of changes is a new picture, not a card's turn: not worth the search.
  if (m - suffix - prefix > kMaxPairing || n - suffix - prefix > kMaxPairing) return;
  for (size_t i = prefix; i < m - suffix; ++i) {
    // A draw that inks nothing saves nothing (and off the screen its art is never planned).
    if ((i < middle && kept_[i]) || !is_image_draw(current_[i]) || current_bounds_[i].empty()) continue;
    for (size_t j = prefix; j < n - suffix; ++j) {
      if ((j < middle && kept_[j]) || !shared_before_[j].empty() || previous_bounds_[j].empty() ||
          previous_[j].image != current_[i].image)
        continue;
      PixelBox shared;
      if (!same_blit(i, previous_[j], shared)) continue;
      bool crossed = false;
      for (size_t c = std::min(i, j) + 1; c < std::max(i, j) && c < middle && !crossed; ++c)
        crossed = kept_[c] && !intersected(current_bounds_[c], shared).empty();
      for (size_t k = prefix; k < i && !crossed; ++k)
        crossed = !shared_now_[k].empty() && pair_now_[k] > j && !intersected(shared_now_[k], shared).empty();
      if (crossed) continue;
      shared_now_[i] = shared_before_[j] = shared;
      pair_now_[i] = j;
      break;
    }
  }
}

bool Canvas::same_blit(size_t i, const DrawCommand& old, PixelBox& shared) {
  const DrawCommand& cmd = current_[i];
  if (!is_image_draw(old)) return false;
  if (cmd.image != old.image || cmd.frame != old.frame || cmd.shader != old.shader || !(cmd.tint == old.tint) ||
      cmd.alpha != old.alpha || (cmd.shader != nullptr && cmd.shader_params != old.shader_params) ||
      !drawable_frame(cmd))
    return false;
  // At their own size both are planned from the one texture the cache holds for the art:
  // planning the old draw builds nothing.
  double u0, v0, u1, v1;
  if (!is_translation(image_mapping(cmd, render_scale_, 0, u0, v0, u1, v1)) ||
      !is_translation(image_mapping(old, render_scale_, 0, u0, v0, u1, v1)))
    return false;
  BlitPlan now, before;
  if (!planned(i, now) || !plan_blit(old, before) || now.tex != before.tex || now.dx != before.dx ||
      now.dy != before.dy)
    return false;
  shared = intersected(now.placed(now.src), before.placed(before.src));
  return !shared.empty();
}

void Canvas::rasterise(const PixelBox& box) {
  const PixelBox clip = intersected(box, {0, 0, framebuffer_.width, framebuffer_.height});
  if (clip.empty()) return;
  // The background swept over a box of this size has pushed its first rows out of all but
  // the last level of cache by the time the draws come.
  cold_ = size_t(clip.area()) * sizeof(Rgba) > kColdBytes;
  far_ = size_t(clip.area()) * sizeof(Rgba) > kFarBytes;
  // Most of the screen: each texel is read once, from the outer caches or memory. (A flip's
  // box at a high density is larger than the nearer caches too, but its art stays in them
  // from frame to frame, and copying it is faster than walking stretches.)
  most_ = cold_ && 2 * (long long)clip.area() >= (long long)framebuffer_.width * framebuffer_.height;
  // Draws with nothing drawn before them under them, within this box: their translucent
  // texels fall on the background alone.
  over_background_.assign(current_.size(), 0);
  PixelBox below{};
  for (size_t i = 0; i < current_.size(); ++i) {
    const PixelBox part = intersected(current_bounds_[i], clip);
    if (part.empty()) continue;
    bool alone = true;
    if (!intersected(part, below).empty())
      for (size_t j = 0; j < i && alone; ++j) alone = intersected(current_bounds_[j], part).empty();
    over_background_[i] = alone;
    below = united(below, part);
  }
  // A kept plate lays most of its rows whole: the blits before it skip those pixels.
  plates_.clear();
  if (keep_plates_)
    for (size_t i = 0; i < current_.size(); ++i)
      if (current_[i].kind == DrawCommand::Kind::ImagePlate && !intersected(current_bounds_[i], clip).empty())
        plates_.push_back(i);
  fill_background(clip);
  shadow_ = nullptr;
  for (size_t i = 0; i < current_.size(); ++i) {
    const PixelBox part = intersected(current_bounds_[i], clip);
    if (part.empty()) continue;
    under_ = nullptr;
    for (const size_t at : plates_) {
      if (at > i && !intersected(current_bounds_[at], part).empty()) {
        under_ = &current_[at];
        under_box_ = intersected(current_bounds_[at], clip);  // all the plate's paint lays
        break;
      }
    }
    // (A FillBands command is no half: the one a kept shadow stands for keeps it.)
    if (const KeptShadow* k = shadow_over(i); k != nullptr && !intersected(k->box, clip).empty()) {
      shadow_ = k, shadow_at_ = i + 1;
      // The half's rows under the shadow come with it, where it spans them.
      const PixelBox cut = intersected(k->box, part);
      if (!cut.empty() && cut.x0 == part.x0 && cut.x1 == part.x1) {
        if (part.y0 < cut.y0) paint(i, {part.x0, part.y0, part.x1, cut.y0}, over_background_[i] != 0);
        if (cut.y1 < part.y1) paint(i, {part.x0, cut.y1, part.x1, part.y1}, over_background_[i] != 0);
        continue;
      }
    }
    paint(i, part, over_background_[i] != 0);
  }
  under_ = nullptr;
  shadow_ = nullptr;
}

// A mostly translucent texture over the plain background is copied from a copy composited
// over that background: the same pixels as blending it there, at the cost of a copy.
const Texture& Canvas::blit_source(const BlitPlan& plan, bool over_background) const {
  if (over_background && worth_flattening(*plan.tex)) return flattened(*plan.tex, rgba_from_bgr24(background_));
  return *plan.tex;
}

// Cards are opaque over most of their area and copied there as they are: filling the
// background under them first would write those pixels twice. What each blit surely
// covers comes as a few boxes, swept top to bottom: between two of their edges the
// covered stretches of a row are the same on every row.
void Canvas::fill_background(const PixelBox& clip) {
  covered_.clear();
  for (size_t i = 0; i < current_.size(); ++i) {
    const DrawCommand& cmd = current_[i];
    if (!is_image_draw(cmd)) continue;
    if (!modulation(cmd.tint, cmd.alpha).identity()) continue;  // tinted or faded: not opaque
    const PixelBox part = intersected(current_bounds_[i], clip);
    BlitPlan plan;
    if (part.empty() || !planned(i, plan) || !plan.tex->has_runs()) continue;
    const Texture& t = blit_source(plan, over_background_[i] != 0);
    const PixelBox dst = intersected(plan.placed(plan.src), part);
    for (const Texture::Cover& c : t.cover) {
      const PixelBox b = intersected(plan.placed({c.x0, c.y0, c.x1, c.y1}), dst);
      if (!b.empty()) covered_.push_back(b);
    }
  }
  std::sort(covered_.begin(), covered_.end(), [](const PixelBox& p, const PixelBox& q) { return p.y0 < q.y0; });

  // Gaps are copied from a stretch of background by the C library, whose copy is the
  // widest store this machine has (the portable baseline's own loops are not), and whose
  // long copies write whole cache lines without reading them first (on x86 the longest
  // stretches go to the string store, which does the same without reading a source). So
  // gaps that meet across the end of a row (a box the width of the framebuffer) are joined
  // into one.
  const Rgba bg = rgba_from_bgr24(background_);
  const size_t longest = std::min<size_t>(size_t(clip.x1 - clip.x0) * size_t(clip.y1 - clip.y0), kBackgroundStretch);
  if (bg_row_.size() < longest || (!bg_row_.empty() && !(bg_row_[0] == bg))) bg_row_.assign(std::max(longest, bg_row_.size()), bg);
  const bool bytes_alike = bg.r == bg.g && bg.g == bg.b && bg.b == bg.a;
  Rgba* pending = nullptr;
  size_t pending_n = 0;
  uint32_t bg_word;
  std::memcpy(&bg_word, &bg, sizeof bg_word);
  auto flush = [&] {
    if (pending_n <= 16) {
      // The slivers beside a card in a flip's box, two a row: stores, not library calls.
      simd::fill_words(pending, bg_word, pending_n);
    } else if (bytes_alike) {
      std::memset(static_cast<void*>(pending), bg.r, pending_n * sizeof(Rgba));
    } else if (pending_n >= kStringFill && simd::fill_words_string(pending, bg_word, pending_n)) {
      // Done: the rows above and below the cards of a full repaint.
    } else {
      for (size_t done = 0; done < pending_n;) {
        const size_t k = std::min(pending_n - done, bg_row_.size());
        std::memcpy(static_cast<void*>(pending + done), bg_row_.data(), k * sizeof(Rgba));
        done += k;
      }
    }
    pending_n = 0;
  };
  const bool joins = clip.x0 == 0 && clip.x1 == framebuffer_.width;
  active_.clear();
  size_t next = 0;
  for (int y = clip.y0; y < clip.y1;) {
    active_.erase(std::remove_if(active_.begin(), active_.end(), [y](const PixelBox& b) { return b.y1 <= y; }),
                  active_.end());
    while (next < covered_.size() && covered_[next].y0 <= y) active_.push_back(covered_[next++]);
    int until = next < covered_.size() ? covered_[next].y0 : clip.y1;
    for (const PixelBox& b : active_) until = std::min(until, b.y1);
    std::sort(active_.begin(), active_.end(), [](const PixelBox& p, const PixelBox& q) { return p.x0 < q.x0; });
    // The gaps are the same on every row up to `until`: found once for them all.
    gaps_.clear();
    int x = clip.x0;
    for (const PixelBox& b : active_) {
      if (b.x0 > x) gaps_.emplace_back(x, b.x0);
      x = std::max(x, b.x1);
    }
    if (clip.x1 > x) gaps_.emplace_back(x, clip.x1);
    for (; y < until; ++y) {
      Rgba* const row = framebuffer_.pixels.data() + size_t(y) * framebuffer_.width;
      if (!joins) {
        // Narrower than the framebuffer: no gap meets the next row's.
        for (const auto& [from, to] : gaps_) {
          pending = row + from, pending_n = size_t(to - from);
          flush();
        }
        continue;
      }
      for (const auto& [from, to] : gaps_) {
        Rgba* const at = row + from;
        if (pending_n > 0 && pending + pending_n != at) flush();
        if (pending_n == 0) pending = at;
        pending_n += size_t(to - from);
      }
    }
  }
  if (pending_n > 0) flush();
}

void Canvas::paint(size_t i, const PixelBox& clip, bool over_background) {
  const DrawCommand& cmd = current_[i];
  const double s = render_scale_;
  switch (cmd.kind) {
    case DrawCommand::Kind::Image:
    case DrawCommand::Kind::ImagePart:
      paint_image(i, clip, over_background);
      break;
    case DrawCommand::Kind::ImagePlate:
      paint_plate(i, clip);
      break;
    case DrawCommand::Kind::FillRect:
      if (!cmd.rect.empty())
        fill(framebuffer_, clip, cmd.rect.left * s, cmd.rect.top * s, cmd.rect.right() * s, cmd.rect.bottom() * s,
             cmd.color);
      break;
    case DrawCommand::Kind::FillBands:
      if (i == shadow_at_ && shadow_ != nullptr) blit_runs(framebuffer_, clip, *shadow_->packed, shadow_->box.x0, shadow_->box.y0);
      else paint_bands(cmd, clip);
      break;
    case DrawCommand::Kind::OutlineRect: {
      if (cmd.rect.empty()) break;
      const double l = cmd.rect.left * s, t = cmd.rect.top * s, r = cmd.rect.right() * s, b = cmd.rect.bottom() * s;
      const double th = std::isfinite(cmd.thickness) ? std::max(0.0, cmd.thickness * s) : 0.0;
      if (th <= 0) break;
      // The stroke lies inside the rectangle; the four bands do not overlap.
      if (2 * th >= r - l || 2 * th >= b - t) {
        fill(framebuffer_, clip, l, t, r, b, cmd.color);
        break;
      }
      fill(framebuffer_, clip, l, t, r, t + th, cmd.color);
      fill(framebuffer_, clip, l, b - th, r, b, cmd.color);
      fill(framebuffer_, clip, l, t + th, l + th, b - th, cmd.color);
      fill(framebuffer_, clip, r - th, t + th, r, b - th, cmd.color);
      break;
    }
    case DrawCommand::Kind::Text:
      paint_text(cmd, clip);
      break;
  }
}

void Canvas::paint_bands(const DrawCommand& cmd, const PixelBox& clip) {
  if (cmd.rect.empty()) return;
  const double s = render_scale_;
  Band bands[kMaxBands];
  const int n = std::clamp(cmd.frame, 0, kMaxBands);
  // The same sums as a fill_rect per band.
  for (int k = 0; k < n; ++k) {
    const Rect r = band_rect(cmd, k);
    bands[k] = {r.top * s, r.bottom() * s, static_cast<uint8_t>(cmd.shader_params[size_t(k)])};
  }
  raster::fill_bands(framebuffer_, clip, cmd.rect.left * s, cmd.rect.right() * s, bands, n, cmd.color);
}

PixelBox Canvas::band_box(const DrawCommand& cmd) const {
  const double s = render_scale_;
  const Rect last = band_rect(cmd, std::min(cmd.frame, kMaxBands) - 1);
  return intersected(whole_pixels(cmd.rect.left * s, cmd.rect.top * s, cmd.rect.right() * s, last.bottom() * s),
                     {0, 0, framebuffer_.width, framebuffer_.height});
}

uint64_t Canvas::shadow_key(const BlitPlan& plan, const DrawCommand& bands) const {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  auto bits = [](double d) {
    uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
  };
  mix(reinterpret_cast<uintptr_t>(plan.tex)), mix(plan.tex->serial), mix(uint32_t(plan.dx)), mix(uint32_t(plan.dy));
  mix(uint32_t(plan.src.x0)), mix(uint32_t(plan.src.y0)), mix(uint32_t(plan.src.x1)), mix(uint32_t(plan.src.y1));
  mix(bits(bands.rect.left)), mix(bits(bands.rect.top)), mix(bits(bands.rect.w)), mix(bits(bands.rect.h));
  mix(uint32_t(bands.frame)), mix(background_);
  for (int k = 0; k < std::clamp(bands.frame, 0, kMaxBands); ++k) mix(uint32_t(bands.shader_params[size_t(k)]));
  return h;
}

Canvas::KeptShadow* Canvas::find_shadow(const BlitPlan& plan, const DrawCommand& bands, uint64_t key) {
  const auto at = shadow_index_.find(key);
  if (at == shadow_index_.end()) return nullptr;
  KeptShadow& k = shadows_[at->second];
  // The whole key, not its hash alone.
  if (k.tex == plan.tex && k.serial == plan.tex->serial && k.dx == plan.dx && k.dy == plan.dy && k.src == plan.src &&
      k.under == background_ && k.bands == bands)
    return &k;
  return nullptr;
}

namespace {

bool holds(const PixelBox& outer, const PixelBox& inner) {
  return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1;
}

}  // namespace

void Canvas::keep_shadow(const DrawCommand& image, const BlitPlan& plan, const DrawCommand& bands) {
  if (bands.rect.empty() || bands.frame <= 0 || !modulation(image.tint, image.alpha).identity() ||
      !plan.tex->has_runs())
    return;
  const PixelBox box = band_box(bands);
  const PixelBox ink = intersected(plan.src, plan.tex->inked());
  if (box.empty() || !holds(plan.placed(ink), box)) return;
  const uint64_t key = shadow_key(plan, bands);
  if (find_shadow(plan, bands, key) != nullptr) return;
  // Laid on the framebuffer itself, where the frame will lay them, so that every sum is
  // the frame's own: the background, the half's texels, then the bands. What was there is
  // put back before the frame is shown.
  const int w = box.x1 - box.x0, h = box.y1 - box.y0;
  Bitmap saved(w, h), laid(w, h);
  auto rows = [&](Bitmap& to, bool out) {
    for (int y = 0; y < h; ++y) {
      Rgba* const fb = framebuffer_.pixels.data() + size_t(box.y0 + y) * framebuffer_.width + box.x0;
      Rgba* const b = to.pixels.data() + size_t(y) * w;
      if (out) std::memcpy(static_cast<void*>(b), fb, size_t(w) * sizeof(Rgba));
      else std::memcpy(static_cast<void*>(fb), b, size_t(w) * sizeof(Rgba));
    }
  };
  rows(saved, true);
  const Rgba bg = rgba_from_bgr24(background_);
  for (int y = box.y0; y < box.y1; ++y)
    std::fill_n(framebuffer_.pixels.data() + size_t(y) * framebuffer_.width + box.x0, w, bg);
  blit(framebuffer_, box, *plan.tex, plan.src, plan.dx, plan.dy, Modulation{});
  paint_bands(bands, box);
  rows(laid, true);
  rows(saved, false);
  KeptShadow k{plan.tex, plan.tex->serial, plan.dx, plan.dy, plan.src, box, bands, background_, textures_->frame,
               key, std::make_shared<const RunTexture>(pack_runs(laid))};
  if (k.packed->w != w) return;
  size_t at = shadows_.size();
  if (at < kMaxShadows) {
    shadows_.push_back(std::move(k));
  } else {
    at = size_t(std::min_element(shadows_.begin(), shadows_.end(),
                                 [](const KeptShadow& a, const KeptShadow& b) { return a.seen < b.seen; }) -
                shadows_.begin());
    if (const auto old = shadow_index_.find(shadows_[at].key); old != shadow_index_.end() && old->second == at)
      shadow_index_.erase(old);
    shadows_[at] = std::move(k);
  }
  shadow_index_[shadows_[at].key] = at;
}

const Canvas::KeptShadow* Canvas::shadow_over(size_t i) {
  if (!keep_plates_ || shadows_.empty() || i + 1 >= current_.size() || over_background_[i] == 0) return nullptr;
  const DrawCommand& bands = current_[i + 1];
  const DrawCommand& image = current_[i];
  if (bands.kind != DrawCommand::Kind::FillBands || !is_image_draw(image) ||
      !modulation(image.tint, image.alpha).identity())
    return nullptr;
  BlitPlan plan;
  if (!planned(i, plan)) return nullptr;
  KeptShadow* k = find_shadow(plan, bands, shadow_key(plan, bands));
  // The bands' bounds as this frame measured them, within the half's ink.
  if (k == nullptr || !(k->box == current_bounds_[i + 1]) || !holds(current_bounds_[i], k->box)) return nullptr;
  k->seen = textures_->frame;
  return k;
}

void Canvas::paint_image(size_t i, const PixelBox& clip, bool over_background) {
  const DrawCommand& cmd = current_[i];
  if (!drawable_frame(cmd)) return;
  const Modulation mod = modulation(cmd.tint, cmd.alpha);
  if (mod.a == 0) return;
  double u0, v0, u1, v1;
  Affine m = image_mapping(cmd, render_scale_, 0, u0, v0, u1, v1);
  if (!m.finite() || u1 <= u0 || v1 <= v0) return;
  BlitPlan plan;
  if (planned(i, plan)) {
    const Texture& src = blit_source(plan, over_background && mod.identity());
    // Found, never built here: building may drop copies, the blit's own among them.
    Holes holes;
    const RunTexture* plate = nullptr;
    if (under_ != nullptr && drawable_frame(*under_) && !under_->src.empty() &&
        modulation(under_->tint, under_->alpha).a != 0)
      plate = kept_plate(size_t(under_ - current_.data()), holes.dx, holes.dy, false);
    if (plate != nullptr && !plate->solid.empty()) {
      holes.span = plate->solid.data();
      holes.within = intersected(under_box_, {holes.dx, holes.dy, holes.dx + plate->w, holes.dy + plate->h});
    }
    // A repaint of most of the screen lays art from its stretches where it has them, the
    // same pixels without most of the reads (see packed_copy): for a draw whose inked
    // columns the box holds, which the stretches' fast path lays row by row.
    if (most_ && pack_art_ && holes.span == nullptr && mod.identity()) {
      const RunTexture* packed = packed_copy(src);
      if (packed != nullptr && clip.x0 <= plan.dx + std::max(packed->ink.x0, plan.src.x0) &&
          plan.dx + std::min(packed->ink.x1, plan.src.x1) <= clip.x1) {
        blit_runs(framebuffer_, intersected(plan.placed(plan.src), clip), *packed, plan.dx, plan.dy, far_);
        return;
      }
    }
    blit(framebuffer_, clip, src, plan.src, plan.dx, plan.dy, mod, holes.span != nullptr ? &holes : nullptr, cold_);
    return;
  }
  if (paint_scaled(cmd, clip)) return;
  // Strong minification samples a halved copy, so small draws of big art do not alias.
  const double stretch = std::max(std::hypot(m.a, m.c), std::hypot(m.b, m.d));
  int level = 0;
  while (level < 8 && stretch * double(1 << (level + 1)) < 1.0 + 1e-9) ++level;
  const Texture& tex = textures_->get(*cmd.image, cmd.frame, cmd.shader, cmd.shader_params, level);
  if (level > 0) m = image_mapping(cmd, render_scale_, level, u0, v0, u1, v1);
  draw_texture(framebuffer_, clip, tex, u0, v0, u1, v1, m, mod);
}

// The texture and placement of a draw that is one blit: at its own size (a whole-pixel
// translation), or scaled with a cached copy at its scale. The cache lookups are the same
// ones the paint makes, so planning a draw twice in a frame builds nothing twice.
bool Canvas::plan_blit(const DrawCommand& cmd, BlitPlan& plan, void** entry) {
  if (!drawable_frame(cmd)) return false;
  double u0, v0, u1, v1;
  const Affine m = image_mapping(cmd, render_scale_, 0, u0, v0, u1, v1);
  if (!m.finite() || u1 <= u0 || v1 <= v0) return false;
  const Bitmap& frame = cmd.image->frames[size_t(cmd.frame)];
  if (is_translation(m)) {
    TextureCache::Entry* e = nullptr;
    const Texture& tex = textures_->get(*cmd.image, cmd.frame, cmd.shader, cmd.shader_params, 0, &e);
    if (entry != nullptr) *entry = e;
    u0 = std::max(u0, 0.0), v0 = std::max(v0, 0.0), u1 = std::min(u1, double(tex.w)), v1 = std::min(v1, double(tex.h));
    if (u1 <= u0 || v1 <= v0) return false;
    plan.tex = &tex;
    plan.src = {to_int(std::round(u0)), to_int(std::round(v0)), to_int(std::round(u1)), to_int(std::round(v1))};
    plan.dx = to_int(std::round(m.e)), plan.dy = to_int(std::round(m.f));
    return true;
  }
  if (!(m.b == 0 && m.c == 0) || !resamplable_axis(m.a, m.e, frame.width) || !resamplable_axis(m.d, m.f, frame.height))
    return false;
  u0 = std::max(u0, 0.0), v0 = std::max(v0, 0.0);
  u1 = std::min(u1, double(frame.width)), v1 = std::min(v1, double(frame.height));
  Axis ax, ay;
  if (!(u1 > u0 && v1 > v0) || !make_axis(m.a, m.e, u0, u1, frame.width, ax) ||
      !make_axis(m.d, m.f, v0, v1, frame.height, ay))
    return false;
  const Texture* copy =
      textures_->reshaded(*cmd.image, cmd.frame, cmd.shader, cmd.shader_params, ax, ay, u0, v0, u1, v1);
  PixelBox part{0, 0, copy ? copy->w : 0, copy ? copy->h : 0};
  if (copy == nullptr) {
    TextureCache::Entry& e = textures_->find(*cmd.image, cmd.frame, cmd.shader, cmd.shader_params);
    copy = textures_->scaled(e, ax, ay, u0, v0, u1, v1, &part);
  }
  if (copy == nullptr) return false;
  plan.tex = copy;
  plan.src = part;
  plan.dx = static_cast<int>(ax.base) + ax.p0 - part.x0, plan.dy = static_cast<int>(ay.base) + ay.p0 - part.y0;
  return true;
}

bool Canvas::planned(size_t i, BlitPlan& plan) {
  PlanMemo& m = plan_memo_[i];
  if (m.generation == textures_->generation && m.frame != textures_->frame) {
    // Kept from the last frame: the use the lookup would have counted. Making room may
    // drop textures (a new generation): then the draw is planned again.
    m.frame = textures_->frame;
    textures_->used_again(*static_cast<TextureCache::Entry*>(m.entry));
  }
  if (m.generation != textures_->generation) {
    m.entry = nullptr;
    m.ok = plan_blit(current_[i], m.plan, &m.entry);
    m.generation = textures_->generation;  // what planning built is in the count
    m.frame = textures_->frame;
  }
  plan = m.plan;
  return m.ok;
}

// An unrotated scaled draw without a cached copy (its scale is not steady): resampled for
// the pixels within the clip. False when the draw is not one the resampler takes on.
bool Canvas::paint_scaled(const DrawCommand& cmd, const PixelBox& clip) {
  double u0, v0, u1, v1;
  const Affine m = image_mapping(cmd, render_scale_, 0, u0, v0, u1, v1);
  const Bitmap& frame = cmd.image->frames[size_t(cmd.frame)];
  if (!(m.b == 0 && m.c == 0) || is_translation(m) || !resamplable_axis(m.a, m.e, frame.width) ||
      !resamplable_axis(m.d, m.f, frame.height))
    return false;
  u0 = std::max(u0, 0.0), v0 = std::max(v0, 0.0);
  u1 = std::min(u1, double(frame.width)), v1 = std::min(v1, double(frame.height));
  Axis ax, ay;
  if (!(u1 > u0 && v1 > v0) || !make_axis(m.a, m.e, u0, u1, frame.width, ax) ||
      !make_axis(m.d, m.f, v0, v1, frame.height, ay))
    return true;
  const Modulation mod = modulation(cmd.tint, cmd.alpha);
  TextureCache::Entry& e = textures_->entry(*cmd.image, cmd.frame, cmd.shader, cmd.shader_params);
  const int bx = static_cast<int>(ax.base), by = static_cast<int>(ay.base);
  const PixelBox box = intersected(PixelBox{ax.p0, ay.p0, ax.p1, ay.p1}, {clip.x0 - bx, clip.y0 - by, clip.x1 - bx, clip.y1 - by});
  if (box.empty()) return true;
  ResampleScratch& sc = textures_->scratch;
  resample(e.levels[0], ax, ay, box, sc.out, sc);
  blit(framebuffer_, clip, sc.out, {0, 0, sc.out.w, sc.out.h}, bx + box.x0, by + box.y0, mod);
  return true;
}

void Canvas::prepare_ahead() {
  for (size_t i = 0; i < ahead_.size(); ++i) {
    const DrawCommand& cmd = ahead_[i];
    if (is_image_draw(cmd)) {
      BlitPlan plan;
      if (plan_blit(cmd, plan) && keep_plates_ && i + 1 < ahead_.size() &&
          ahead_[i + 1].kind == DrawCommand::Kind::FillBands)
        keep_shadow(cmd, plan, ahead_[i + 1]);
    } else if (cmd.kind == DrawCommand::Kind::ImagePlate && keep_plates_ && drawable_frame(cmd) && !cmd.src.empty()) {
      int x0, y0;
      plate_copy(cmd, x0, y0);
    }
  }
  ahead_.clear();
}

namespace {

// The levels a plate samples, down to a few rows per pixel row at its strongest
// foreshortening. Fetched deepest first: that builds every level at once, the later fetches
// add none, so the addresses hold.
int plate_levels(TextureCache& textures, const DrawCommand& cmd, const Trapezoid& t, const Texture* (&levels)[6]) {
  const double rows = cmd.src.h * texel_scale(*cmd.image), pixels = std::max(1.0, std::abs(t.y1 - t.y0));
  int count = 1;
  while (count < 6 && rows / pixels >= double(2 << (count - 1))) ++count;
  for (int k = count - 1; k >= 0; --k) levels[k] = &textures.get(*cmd.image, cmd.frame, cmd.shader, cmd.shader_params, k);
  return count;
}

}  // namespace

// A fold draws the same plates on every turn (the direct draw costs about what the card's
// full redraw does), so each is drawn once into a copy and blitted after that.
const RunTexture* Canvas::plate_copy(const DrawCommand& cmd, int& x0, int& y0, bool build) {
  const Modulation mod = modulation(cmd.tint, cmd.alpha);
  const double ts = texel_scale(*cmd.image);
  const Trapezoid t = plate_trapezoid(cmd, render_scale_);
  const double u0 = cmd.src.left * ts, v0 = cmd.src.top * ts, u1 = cmd.src.right() * ts, v1 = cmd.src.bottom() * ts;
  const TextureCache::Plate* copy =
      textures_->find_plate(*cmd.image, cmd.frame, cmd.shader, cmd.shader_params, u0, v0, u1, v1, t, mod);
  if (copy == nullptr && build) {
    const Texture* levels[6] = {};
    const int count = plate_levels(*textures_, cmd, t, levels);
    TextureCache::Entry& e = textures_->entry(*cmd.image, cmd.frame, cmd.shader, cmd.shader_params);
    copy = textures_->make_plate(e, levels, count, u0, v0, u1, v1, t, mod,
                                 {0, 0, framebuffer_.width, framebuffer_.height});
  }
  if (copy == nullptr) return nullptr;
  x0 = copy->x0, y0 = copy->y0;
  return &copy->packed;
}

const RunTexture* Canvas::kept_plate(size_t i, int& x0, int& y0, bool build) {
  PlateMemo& m = plate_memo_[i];
  if (m.generation != textures_->generation || (build && !m.built && m.copy == nullptr)) {
    m.copy = plate_copy(current_[i], m.x0, m.y0, build);
    m.built = build;
    m.generation = textures_->generation;
  }
  x0 = m.x0, y0 = m.y0;
  return m.copy;
}

// The plate samples the full-size texture: its rows are filtered as it is drawn.
void Canvas::paint_plate(size_t i, const PixelBox& clip) {
  const DrawCommand& cmd = current_[i];
  if (!drawable_frame(cmd) || cmd.src.empty()) return;
  const Modulation mod = modulation(cmd.tint, cmd.alpha);
  if (mod.a == 0) return;
  int x0 = 0, y0 = 0;
  if (const RunTexture* copy = keep_plates_ ? kept_plate(i, x0, y0) : nullptr) {
    blit_runs(framebuffer_, clip, *copy, x0, y0);
    return;
  }
  const double ts = texel_scale(*cmd.image);
  const Trapezoid t = plate_trapezoid(cmd, render_scale_);
  const Texture* levels[6] = {};
  const int count = plate_levels(*textures_, cmd, t, levels);
  draw_perspective(framebuffer_, clip, levels, count, cmd.src.left * ts, cmd.src.top * ts, cmd.src.right() * ts,
                   cmd.src.bottom() * ts, t, mod, textures_->plate_scratch);
}

void Canvas::paint_text(const DrawCommand& cmd, const PixelBox& clip) {
  if (!text_drawable(cmd)) return;
  const double s = render_scale_;
  const double px = cmd.font_size * s;
  if (px > kMaxGlyphPixels) return;
  const Font& font = *cmd.font;
  const std::vector<TextLine> lines = text_lines(cmd);
  const bool centered = cmd.align == TextAlign::Center;
  const double ascent = font.ascent(cmd.font_size), line_h = font.line_height(cmd.font_size);

  double sn = 0, cs = 1;
  turn(cmd.rotation, sn, cs);
  if (sn == 0 && cs == 1) {
    for (size_t i = 0; i < lines.size(); ++i) {
      const TextLine& line = lines[i];
      const int baseline = to_int(std::round((cmd.y + ascent + line_h * double(i)) * s));
      if (baseline - 2 * px > clip.y1 || baseline + 2 * px < clip.y0) continue;
      double pen = (cmd.x - (centered ? line.width / 2 : 0)) * s;
      for (size_t k = 0; k < line.text.size(); ++k) {
        const char32_t ch = line.text[k];
        const Font::Glyph& g = font.glyph(ch, px);
        if (g.width > 0) blit_mask(framebuffer_, clip, g, to_int(std::round(pen)) + g.left, baseline + g.top, cmd.color);
        pen += font.advance(ch, k + 1 < line.text.size() ? line.text[k + 1] : 0, cmd.font_size) * s;
      }
    }
    return;
  }

  // Turned text: lay it out flat in a texture, then turn the texture like an image.
  const InkBox ink = font.ink_box(lines, cmd.font_size, centered);
  if (ink.empty()) return;
  const int left = to_int(std::floor(ink.left * s)) - 2, top = to_int(std::floor(ink.top * s)) - 2;
  const int right = to_int(std::ceil(ink.right * s)) + 2, bottom = to_int(std::ceil(ink.bottom * s)) + 2;
  Texture tex;
  tex.w = right - left;
  tex.h = bottom - top;
  if (tex.w <= 0 || tex.h <= 0 || (long long)tex.w * tex.h > (8 << 20)) return;
  std::vector<uint8_t> mask(size_t(tex.w) * tex.h, 0);
  for (size_t i = 0; i < lines.size(); ++i) {
    const TextLine& line = lines[i];
    const int baseline = to_int(std::round((ascent + line_h * double(i)) * s)) - top;
    double pen = -(centered ? line.width / 2 : 0) * s - left;
    for (size_t k = 0; k < line.text.size(); ++k) {
      const char32_t ch = line.text[k];
      const Font::Glyph& g = font.glyph(ch, px);
      const int gx = to_int(std::round(pen)) + g.left, gy = baseline + g.top;
      for (int y = std::max(0, gy); y < std::min(tex.h, gy + g.height); ++y) {
        for (int x = std::max(0, gx); x < std::min(tex.w, gx + g.width); ++x) {
          uint8_t& dst = mask[size_t(y) * tex.w + x];
          dst = std::max(dst, g.coverage[size_t(y - gy) * g.width + (x - gx)]);
        }
      }
      pen += font.advance(ch, k + 1 < line.text.size() ? line.text[k + 1] : 0, cmd.font_size) * s;
    }
  }
  tex.px.resize(mask.size());
  const Rgba c = cmd.color;
  for (size_t i = 0; i < mask.size(); ++i) {
    const uint32_t a = div255(uint32_t{mask[i]} * c.a);
    tex.px[i] = {static_cast<uint8_t>(div255(c.r * a)), static_cast<uint8_t>(div255(c.g * a)),
                 static_cast<uint8_t>(div255(c.b * a)), static_cast<uint8_t>(a)};
  }
  const Affine m = place(s, s, cmd.x, cmd.y, 1, 1, cmd.rotation, -left / s, -top / s);
  draw_texture(framebuffer_, clip, tex, 0, 0, tex.w, tex.h, m, Modulation{});
}

Rgba Canvas::pixel(double lx, double ly) const {
  if (!std::isfinite(lx) || !std::isfinite(ly)) return {};
  const int px = to_int(std::floor(lx * render_scale_)), py = to_int(std::floor(ly * render_scale_));
  if (px < 0 || py < 0 || px >= framebuffer_.width || py >= framebuffer_.height) return {};
  return framebuffer_.at(px, py);
}

bool Canvas::save_png(const std::string& path) const { return qv::save_png(path, framebuffer_); }

}  // namespace qv
