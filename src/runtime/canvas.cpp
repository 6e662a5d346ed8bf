// PLACEHOLDER: records the display list only; the rasteriser replaces this file.
#include "runtime/canvas.h"

#include <cmath>

namespace qv {

class Font {};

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

bool DrawCommand::operator==(const DrawCommand& o) const {
  return kind == o.kind && image == o.image && frame == o.frame && src == o.src && x == o.x && y == o.y &&
         xscale == o.xscale && yscale == o.yscale && rotation == o.rotation && tint == o.tint &&
         alpha == o.alpha && shader == o.shader && shader_params == o.shader_params && rect == o.rect &&
         color == o.color && thickness == o.thickness && text == o.text && font == o.font &&
         font_size == o.font_size && wrap_width == o.wrap_width && align == o.align;
}
Rect DrawCommand::bounds() const { return {0, 0, kLogicalWidth, kLogicalHeight}; }

Canvas::Canvas(double scale)
    : render_scale_(scale),
      framebuffer_(static_cast<int>(std::lround(kLogicalWidth * scale)),
                   static_cast<int>(std::lround(kLogicalHeight * scale))) {}
Canvas::~Canvas() = default;
int Canvas::pixel_width() const { return framebuffer_.width; }
int Canvas::pixel_height() const { return framebuffer_.height; }
void Canvas::set_background(uint32_t c) { background_ = c; }
bool Canvas::set_font_file(const std::string&) { return false; }
void Canvas::register_shader(ShaderProgram p) { shaders_.push_back(std::make_unique<ShaderProgram>(std::move(p))); }
const ShaderProgram* Canvas::find_shader(const std::string& name) const {
  for (const auto& s : shaders_) if (s->name == name) return s.get();
  return nullptr;
}
ShaderParam Canvas::shader_param(const ShaderProgram* p, const std::string& name) const {
  if (!p) return {};
  ShaderParam h{p, p->offset_of(name), 0};
  for (const auto& q : p->params) if (q.name == name) h.length = q.length;
  return h;
}
void Canvas::set_shader(const ShaderProgram* p) { active_shader_ = p; }
void Canvas::set_shader_param(const ShaderParam& h, const float* v, int n) {
  if (!h.valid()) return;
  for (int i = 0; i < n && i < h.length && h.offset + i < kMaxShaderFloats; ++i) active_params_[h.offset + i] = v[i];
}
void Canvas::begin_frame() { current_.clear(); }
void Canvas::draw_image(const ImageSet* set, int frame, double x, double y, double xs, double ys, double rot,
                        Rgba tint, double alpha) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::Image;
  c.image = set; c.frame = frame; c.x = x; c.y = y; c.xscale = xs; c.yscale = ys; c.rotation = rot;
  c.tint = tint; c.alpha = static_cast<float>(alpha); c.shader = active_shader_;
  if (active_shader_) c.shader_params = active_params_;
  current_.push_back(std::move(c));
}
void Canvas::draw_image_part(const ImageSet* set, int frame, Rect src, double x, double y, double xs, double ys,
                             Rgba tint, double alpha) {
  draw_image(set, frame, x, y, xs, ys, 0, tint, alpha);
  current_.back().kind = DrawCommand::Kind::ImagePart;
  current_.back().src = src;
}
void Canvas::fill_rect(Rect r, Rgba color) {
  DrawCommand c; c.kind = DrawCommand::Kind::FillRect; c.rect = r; c.color = color; current_.push_back(c);
}
void Canvas::outline_rect(Rect r, Rgba color, double t) {
  DrawCommand c; c.kind = DrawCommand::Kind::OutlineRect; c.rect = r; c.color = color; c.thickness = t;
  current_.push_back(c);
}
void Canvas::draw_text(double x, double y, const std::string& s, double wrap, double rot) {
  DrawCommand c; c.kind = DrawCommand::Kind::Text; c.x = x; c.y = y; c.text = s; c.wrap_width = wrap;
  c.rotation = rot; c.color = text_color_; c.align = text_align_; c.font_size = font_size_;
  current_.push_back(c);
}
double Canvas::text_width(const std::string& s) const { return s.size() * font_size_ * 0.5; }
bool Canvas::finish_frame() {
  const bool changed = force_full_ || current_ != previous_ || background_ != rasterised_background_;
  dirty_.clear();
  if (changed) {
    Rect full{0, 0, double(framebuffer_.width), double(framebuffer_.height)};
    rasterise(full);
    dirty_.push_back(full);
    ++rasterised_frames_;
  }
  previous_.swap(current_);
  force_full_ = false;
  rasterised_background_ = background_;
  return changed;
}
void Canvas::rasterise(const Rect&) {
  const Rgba bg = rgba_from_bgr24(background_);
  for (auto& p : framebuffer_.pixels) p = bg;
}
void Canvas::paint(const DrawCommand&, const Rect&) {}
Rgba Canvas::pixel(double lx, double ly) const {
  const int px = static_cast<int>(lx * render_scale_), py = static_cast<int>(ly * render_scale_);
  if (px < 0 || py < 0 || px >= framebuffer_.width || py >= framebuffer_.height) return {};
  return framebuffer_.at(px, py);
}
bool Canvas::save_png(const std::string&) const { return false; }

}  // namespace qv
