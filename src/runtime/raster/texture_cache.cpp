#include "runtime/raster/texture_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/raster/blend.h"
#include "runtime/raster/simd.h"
#include "runtime/raster/snap.h"

namespace qv::raster {

namespace {

// Cheap identity of a frame's content, so a set rebuilt at a reused address is noticed.
uint64_t fingerprint(const Bitmap& b) {
  uint64_t h = 1469598103934665603ull ^ (uint64_t(b.width) << 32) ^ uint64_t(b.height);
  const size_t n = b.pixels.size();
  for (size_t k = 0; k < 16 && n; ++k) {
    const Rgba p = b.pixels[(n - 1) * k / 15];
    h = (h ^ (p.r | (p.g << 8) | (p.b << 16) | (uint32_t(p.a) << 24))) * 1099511628211ull;
  }
  return h;
}

// The texel recoloured, lit and premultiplied.
Rgba shade(Rgba p, uint32_t light, const ShaderProgram* shader, const float* params) {
  if (shader) p = shader->fragment(p, params);
  const uint32_t a = div255(p.a * light);
  return {static_cast<uint8_t>(div255(p.r * a)), static_cast<uint8_t>(div255(p.g * a)),
          static_cast<uint8_t>(div255(p.b * a)), p.a};
}

uint32_t shade_word(uint32_t w, uint32_t light, const ShaderProgram* shader, const float* params) {
  Rgba p;
  std::memcpy(static_cast<void*>(&p), &w, sizeof w);
  const Rgba q = shade(p, light, shader, params);
  return word(&q);
}

// One premultiplied texel through the shader: back to straight colour, shaded, multiplied
// again. Exact for opaque texels; partial ones lose what premultiplying rounded away.
uint32_t shade_premultiplied(uint32_t w, const ShaderProgram* shader, const float* params) {
  const uint32_t a = w >> 24;
  if (a == 0) return 0;
  auto straight = [a](uint32_t c) { return static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a)); };
  const Rgba p{straight(w & 255), straight((w >> 8) & 255), straight((w >> 16) & 255), static_cast<uint8_t>(a)};
  const Rgba q = shade(p, 255, shader, params);
  return uint32_t{q.r} | uint32_t{q.g} << 8 | uint32_t{q.b} << 16 | uint32_t{q.a} << 24;
}

// The light varies where the art does not: each texel of a stretch of one shaded texel
// `out` is lit by its own grey. The light's texels are grey and opaque, so multiplying
// lane by lane keeps alpha (a * 255 / 255 is a); each colour is rounded as div255 rounds.
void light_stretch_narrow(Rgba* o, const Rgba* l, size_t len, uint32_t out) {
  const uint32_t r = out & 255, g = (out >> 8) & 255, b = (out >> 16) & 255, a = out >> 24;
  const simd::U32x4 four = {out, out, out, out};
  const simd::U16x16 art = QV_WIDEN((simd::U8x16)four);
  size_t k = 0;
  for (; k + 4 <= len; k += 4) {
    simd::U16x16 v = art * QV_WIDEN(simd::load<simd::U8x16>(l + k)) + 128;
    v = (v + (v >> 8)) >> 8;
    simd::store(o + k, QV_NARROW(v));
  }
  for (; k < len; ++k) {
    const uint32_t v = l[k].r;
    o[k] = {static_cast<uint8_t>(div255(r * v)), static_cast<uint8_t>(div255(g * v)),
            static_cast<uint8_t>(div255(b * v)), static_cast<uint8_t>(a)};
  }
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define QV_WIDE_LIGHT 1
// The same eight texels at a time, red and blue side by side in a 32-bit lane (neither
// outgrows its 16 bits: 255 * 255 + 255 < 65536). Built for machines with wider vectors
// and picked at run time: this loop is most of the cost of a colour changing every frame.
__attribute__((target("avx2"))) void light_stretch_wide(Rgba* o, const Rgba* l, size_t len, uint32_t out) {
  if (len < 8) return light_stretch_narrow(o, l, len, out);
  typedef uint32_t U32x8 __attribute__((vector_size(32)));
  const U32x8 rb0 = U32x8{} + (out & 0x00ff00ffu), g0 = U32x8{} + ((out >> 8) & 255u);
  const uint32_t a = out & 0xff000000u;
  for (size_t k = 0;; k += 8) {
    // The last eight overlap the eight before: they depend on the light and `out` alone.
    const size_t at = k + 8 <= len ? k : len - 8;
    U32x8 lv;
    std::memcpy(&lv, l + at, sizeof lv);
    lv &= 255u;
    U32x8 rb = rb0 * lv + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    U32x8 g = g0 * lv + 0x80u;
    g = (g + (g >> 8)) & 0xff00u;
    const U32x8 px = rb | g | a;
    std::memcpy(static_cast<void*>(o + at), &px, sizeof px);
    if (at + 8 >= len) break;
  }
}
#endif

void light_stretch(Rgba* o, const Rgba* l, size_t len, uint32_t out) {
#ifdef QV_WIDE_LIGHT
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide) return light_stretch_wide(o, l, len, out);
#endif
  light_stretch_narrow(o, l, len, out);
}

// The axis of another draw of the same scale and phase: its texel range and pixels.
Axis axis_of(const Axis& like, double t0, double t1, int p0, int len) {
  Axis a = like;
  a.t0 = t0, a.t1 = t1, a.p0 = p0, a.p1 = p0 + len;
  return a;
}

}  // namespace

size_t TextureCache::budget_for_scale(double s) {
  if (!(s > 1) || !std::isfinite(s)) return kDefaultBudget;
  return std::min(kMaxBudget, static_cast<size_t>(double(kDefaultBudget) * s * s));
}

size_t TextureCache::transition_budget_for_scale(double s) {
  if (!(s > 1) || !std::isfinite(s)) return kTransitionBudget;
  return std::min(kMaxTransitionBudget, static_cast<size_t>(double(kTransitionBudget) * s * s));
}

TextureCache::Entry& TextureCache::find(const ImageSet& set, int frame_index, const ShaderProgram* shader,
                                        const std::array<float, kMaxShaderFloats>& params, Layer layer) {
  const Bitmap& src = set.frames[size_t(frame_index)];
  if (shader != nullptr && shader->fragment == nullptr) shader = nullptr;
  const uint64_t print = print_of(src);
  Entry* e = nullptr;
  for (auto& cand : entries) {
    if (cand->set == &set && cand->frame == frame_index && cand->layer == layer && cand->shader == shader &&
        (shader == nullptr || cand->params == params)) {
      e = cand.get();
      break;
    }
  }
  if (e != nullptr && (e->source != src.pixels.data() || e->print != print)) {
    forget(*e);  // which counts the textures' going
    e->levels.clear();
    e->scaled.clear();
    e->bytes = 0;
    e->source = src.pixels.data();
    e->print = print;
  }
  if (e == nullptr) {
    ++generation;
    entries.push_back(std::make_unique<Entry>());
    e = entries.back().get();
    e->set = &set;
    e->frame = frame_index;
    e->layer = layer;
    e->shader = shader;
    if (shader) e->params = params;
    e->source = src.pixels.data();
    e->print = print;
    e->born = frame;
  }
  e->used = ++clock;
  e->used_frame = frame;
  return *e;
}

TextureCache::Entry& TextureCache::entry(const ImageSet& set, int frame_index, const ShaderProgram* shader,
                                         const std::array<float, kMaxShaderFloats>& params, Layer layer) {
  Entry& e = find(set, frame_index, shader, params, layer);
  build_levels(e);
  return e;
}

void TextureCache::build_levels(Entry& e) {
  e.levels_used = ++clock;
  e.levels_frame = frame;
  if (!e.levels.empty()) return;
  const ImageSet& set = *e.set;
  const int frame_index = e.frame;
  const Layer layer = e.layer;
  const ShaderProgram* shader = e.shader;
  const Bitmap& src = set.frames[size_t(frame_index)];
  Texture t;
  t.w = src.width;
  t.h = src.height;
  t.px.resize(src.pixels.size());
  // Art is mostly a few flat colours: a stretch of one texel under one light is shaded
  // once and filled, and a texel like the last stretch's costs no shading either.
  const uint8_t* light = layer == Layer::Lit ? set.light_of(frame_index) : nullptr;
  const size_t n = src.pixels.size();
  if (layer == Layer::Light) {
    const uint8_t* map = set.light_of(frame_index);
    for (size_t i = 0; i < n; ++i) {
      const uint8_t l = map ? map[i] : 255;
      t.px[i] = {l, l, l, 255};
    }
  }
  uint32_t last_in = 0, last_light = 255, last_out = shade_word(0, 255, shader, e.params.data());
  for (size_t i = layer == Layer::Light ? n : 0; i < n;) {
    const uint32_t w = word(&src.pixels[i]);
    const uint32_t l = light ? light[i] : 255;
    if (w != last_in || l != last_light) last_in = w, last_light = l, last_out = shade_word(w, l, shader, e.params.data());
    size_t len = 1 + simd::run_of(src.pixels.data() + i + 1, w, n - i - 1);
    if (light) {
      size_t k = 1;
      while (k < len && light[i + k] == l) ++k;
      len = k;
    }
    simd::fill_words(t.px.data() + i, last_out, len);
    i += len;
  }
  build_runs(t);
  add(e, std::move(t));
  evict(&e);
}

void TextureCache::drop_levels(Entry& e) {
  ++generation;
  size_t b = 0;
  for (const Texture& t : e.levels) b += t.px.size() * sizeof(Rgba);
  bytes -= b;
  e.bytes -= b;
  e.levels.clear();
  e.levels.shrink_to_fit();
}

const Texture& TextureCache::get(const ImageSet& set, int frame_index, const ShaderProgram* shader,
                                 const std::array<float, kMaxShaderFloats>& params, int level, Entry** found) {
  Entry& e = entry(set, frame_index, shader, params);
  while (int(e.levels.size()) <= level) add(e, halve(e.levels.back()));
  evict(&e);
  if (found != nullptr) *found = &e;
  return e.levels[size_t(level)];
}

uint64_t TextureCache::print_of(const Bitmap& b) {
  const uint64_t gone = image_sets_gone();
  for (const PrintMemo& p : prints)
    if (p.gone == gone && p.source == b.pixels.data() && p.w == b.width && p.h == b.height) return p.print;
  PrintMemo& p = prints[next_print];
  next_print = (next_print + 1) % prints.size();
  p = {gone, b.pixels.data(), b.width, b.height, fingerprint(b)};
  return p.print;
}

void TextureCache::used_again(Entry& e) {
  // As find() and build_levels() mark a lookup of an entry whose levels are there.
  e.used = ++clock;
  e.used_frame = frame;
  build_levels(e);
  evict(&e);
}

bool TextureCache::steady(double sx, double sy) {
  for (Scale& c : scales) {
    if (c.sx == sx && c.sy == sy) {
      if (c.seen + 1 == frame) c.steady = true;
      c.seen = frame;
      return c.steady;
    }
  }
  if (scales.size() >= kMaxScales) {
    scales.erase(std::min_element(scales.begin(), scales.end(),
                                  [](const Scale& x, const Scale& y) { return x.seen < y.seen; }));
  }
  scales.push_back({sx, sy, frame, false});
  return false;
}

bool TextureCache::holds(const Scaled& whole, const Axis& ax, const Axis& ay, double u0, double v0, double u1,
                         double v1) {
  if (whole.view || whole.transition || whole.sx != ax.scale || whole.sy != ay.scale || whole.px != ax.phase ||
      whole.py != ay.phase)
    return false;
  if (ax.p0 < whole.x0 || ay.p0 < whole.y0 || ax.p1 > whole.x0 + whole.tex.w || ay.p1 > whole.y0 + whole.tex.h)
    return false;
  if (whole.u0 == u0 && whole.v0 == v0 && whole.u1 == u1 && whole.v1 == v1) return false;
  Axis wx = ax, wy = ay;
  wx.t0 = whole.u0, wx.t1 = whole.u1, wy.t0 = whole.v0, wy.t1 = whole.v1;
  return same_taps(ax, wx, ax.p0, ax.p1, scratch) && same_taps(ay, wy, ay.p0, ay.p1, scratch);
}

TextureCache::Scaled* TextureCache::whole_of(Entry& e, const Scaled& view) {
  for (Scaled& c : e.scaled)
    if (!c.view && !c.transition && c.sx == view.sx && c.sy == view.sy && c.px == view.px && c.py == view.py &&
        c.u0 == view.wu0 && c.v0 == view.wv0 && c.u1 == view.wu1 && c.v1 == view.wv1)
      return &c;
  return nullptr;
}

const Texture* TextureCache::scaled(Entry& e, const Axis& ax, const Axis& ay, double u0, double v0, double u1,
                                    double v1, PixelBox* part) {
  const bool keep = steady(ax.scale, ay.scale);
  auto hit = e.scaled.end();
  for (auto it = e.scaled.begin(); it != e.scaled.end(); ++it) {
    const Scaled& c = *it;
    if (c.sx == ax.scale && c.sy == ay.scale && c.px == ax.phase && c.py == ay.phase && c.u0 == u0 &&
        c.v0 == v0 && c.u1 == u1 && c.v1 == v1 && (part != nullptr || !c.view)) {
      hit = it;
      break;
    }
  }
  if (hit != e.scaled.end()) {
    hit->seen = frame;
    if (!hit->view) {
      if (part != nullptr) *part = {0, 0, hit->tex.w, hit->tex.h};
      return &hit->tex;
    }
    if (Scaled* whole = whole_of(e, *hit)) {
      whole->seen = frame;
      *part = {hit->x0 - whole->x0, hit->y0 - whole->y0, hit->x0 - whole->x0 + hit->tex.w,
               hit->y0 - whole->y0 + hit->tex.h};
      return &whole->tex;
    }
    drop_copy(e, hit);  // what it was a part of is gone: made again below
  }
  const long long pixels = (long long)(ax.p1 - ax.p0) * (ay.p1 - ay.p0);
  if (pixels > kMaxScaledPixels) return nullptr;
  const bool transition = !keep;
  // A flap half of a card whose whole copy is kept costs no pixels of its own.
  if (keep && part != nullptr) {
    for (size_t i = 0; i < e.scaled.size(); ++i) {
      if (!holds(e.scaled[i], ax, ay, u0, v0, u1, v1)) continue;
      Scaled v;
      v.sx = ax.scale, v.sy = ay.scale, v.px = ax.phase, v.py = ay.phase;
      v.u0 = u0, v.v0 = v0, v.u1 = u1, v.v1 = v1;
      v.seen = frame;
      v.x0 = ax.p0, v.y0 = ay.p0;
      v.tex.w = ax.p1 - ax.p0, v.tex.h = ay.p1 - ay.p0;
      v.view = true;
      const Scaled& w = e.scaled[i];
      v.wu0 = w.u0, v.wv0 = w.v0, v.wu1 = w.u1, v.wv1 = w.v1;
      e.scaled[i].seen = frame;
      *part = {v.x0 - w.x0, v.y0 - w.y0, v.x0 - w.x0 + v.tex.w, v.y0 - w.y0 + v.tex.h};
      ++generation;
      e.scaled.push_back(std::move(v));
      return &whole_of(e, e.scaled.back())->tex;
    }
  }
  if (transition && !room_for_transition(size_t(pixels) * sizeof(Rgba))) return nullptr;
  const size_t cap = transition ? kMaxTransitionCopies : kMaxScaled;
  size_t held = 0;
  auto oldest = e.scaled.end();
  for (auto it = e.scaled.begin(); it != e.scaled.end(); ++it) {
    if (it->transition != transition) continue;
    ++held;
    if (oldest == e.scaled.end() || it->seen < oldest->seen) oldest = it;
  }
  if (held >= cap) drop_copy(e, oldest);
  ++generation;
  Scaled& c = e.scaled.emplace_back();
  c.sx = ax.scale, c.sy = ay.scale, c.px = ax.phase, c.py = ay.phase;
  c.u0 = u0, c.v0 = v0, c.u1 = u1, c.v1 = v1;
  c.seen = frame;
  c.transition = transition;
  c.x0 = ax.p0, c.y0 = ay.p0;
  build_levels(e);
  resample(e.levels[0], ax, ay, {ax.p0, ay.p0, ax.p1, ay.p1}, c.tex, scratch);
  build_runs(c.tex);
  const size_t b = c.tex.px.size() * sizeof(Rgba);
  e.bytes += b;
  bytes += b;
  if (transition) transition_bytes += b;
  // Parts of it made before it (a card's flap halves, drawn before the card is whole) give
  // their pixels up.
  if (keep) {
    Scaled& whole = e.scaled.back();
    for (Scaled& k : e.scaled) {
      if (&k == &whole || k.view || k.transition || !holds(whole, axis_of(ax, k.u0, k.u1, k.x0, k.tex.w), axis_of(ay, k.v0, k.v1, k.y0, k.tex.h), k.u0, k.v0, k.u1, k.v1)) continue;
      const size_t kb = k.tex.px.size() * sizeof(Rgba);
      e.bytes -= kb;
      bytes -= kb;
      ++generation;
      const int w = k.tex.w, h = k.tex.h;
      k.tex = Texture{};
      k.tex.w = w, k.tex.h = h;
      k.stretches.clear();
      k.view = true;
      k.wu0 = whole.u0, k.wv0 = whole.v0, k.wu1 = whole.u1, k.wv1 = whole.v1;
    }
  }
  evict(&e);
  // The copy just made is the newest and drawn in this frame: it is still there.
  if (part != nullptr) *part = {0, 0, e.scaled.back().tex.w, e.scaled.back().tex.h};
  return &e.scaled.back().tex;
}

namespace {

uint64_t plate_key(const ImageSet* set, int frame, const ShaderProgram* shader, double u0, double v0, double u1,
                   double v1, const Trapezoid& t, const Modulation& m) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  auto mix_double = [&mix](double d) {
    d += 0.0;  // -0 is 0, as the comparison of the key has it
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    mix(bits);
  };
  mix(reinterpret_cast<uintptr_t>(set));
  mix(uint64_t(uint32_t(frame)));
  mix(reinterpret_cast<uintptr_t>(shader));
  for (const double d : {u0, v0, u1, v1, t.cx, t.y0, t.w0, t.y1, t.w1}) mix_double(d);
  mix(uint64_t(m.r) | uint64_t(m.g) << 16 | uint64_t(m.b) << 32 | uint64_t(m.a) << 48);
  return h;
}

}  // namespace

void TextureCache::erase_plate(size_t i) {
  ++generation;
  transition_bytes -= plates[i].packed.bytes();
  bytes -= plates[i].packed.bytes();
  plates.erase(plates.begin() + std::ptrdiff_t(i));
  plate_keys.erase(plate_keys.begin() + std::ptrdiff_t(i));
}

const TextureCache::Plate* TextureCache::find_plate(const ImageSet& set, int frame_index, const ShaderProgram* shader,
                                                   const std::array<float, kMaxShaderFloats>& params, double u0,
                                                   double v0, double u1, double v1, const Trapezoid& t,
                                                   const Modulation& m) {
  if (shader != nullptr && shader->fragment == nullptr) shader = nullptr;
  const Bitmap& src = set.frames[size_t(frame_index)];
  const uint64_t key = plate_key(&set, frame_index, shader, u0, v0, u1, v1, t, m);
  // A fold's plates are made in the order it draws them, so the walk starts after the one
  // found last and mostly ends at once; it goes round every key before it gives up. At most
  // one plate matches a draw (one is made only when none does): where the walk starts
  // changes only its length.
  auto matches = [&](const Plate& c) {
    return c.set == &set && c.frame == frame_index && c.shader == shader && c.u0 == u0 && c.v0 == v0 &&
           c.u1 == u1 && c.v1 == v1 && c.trap.cx == t.cx && c.trap.y0 == t.y0 && c.trap.w0 == t.w0 &&
           c.trap.y1 == t.y1 && c.trap.w1 == t.w1 && c.mod.r == m.r && c.mod.g == m.g && c.mod.b == m.b &&
           c.mod.a == m.a && (shader == nullptr || c.params == params) && c.source == src.pixels.data() &&
           c.print == print_of(src);
  };
  const size_t count = plate_keys.size(), start = std::min(plate_next, count);
  for (const auto& [from, to] : {std::pair{start, count}, std::pair{size_t{0}, start}}) {
    for (size_t i = from; i < to; ++i) {
      if (plate_keys[i] != key || !matches(plates[i])) continue;
      plates[i].seen = frame;
      plate_next = i + 1;
      return &plates[i];
    }
  }
  return nullptr;
}

const TextureCache::Plate* TextureCache::make_plate(Entry& e, const Texture* const* levels, int level_count,
                                                   double u0, double v0, double u1, double v1, const Trapezoid& t,
                                                   const Modulation& mod, const PixelBox& limit) {
  if (e.born == frame) return nullptr;
  const Rect r = trapezoid_bounds(t);
  if (!std::isfinite(r.left + r.top + r.w + r.h)) return nullptr;
  const PixelBox box = intersected(box_of(r), limit);
  if (box.empty()) return nullptr;
  const long long pixels = (long long)(box.x1 - box.x0) * (box.y1 - box.y0);
  if (pixels > kMaxScaledPixels) return nullptr;
  // Drawn at a whole-pixel offset, which changes none of the sampling: the same texels land
  // on the same pixels, and each keeps what the draw would have laid over the framebuffer.
  Bitmap out(box.x1 - box.x0, box.y1 - box.y0);
  const Trapezoid local{t.cx - box.x0, t.y0 - box.y0, t.w0, t.y1 - box.y0, t.w1};
  draw_perspective(out, {0, 0, out.width, out.height}, levels, level_count, u0, v0, u1, v1, local, mod,
                   plate_scratch, true);
  RunTexture packed = pack_runs(out);
  if (packed.w != out.width) return nullptr;
  // The same art's plates under shader parameters no longer drawn: a colour left behind.
  for (size_t i = plates.size(); i-- > 0;) {
    const Plate& c = plates[i];
    if (c.set == e.set && c.shader == e.shader && c.params != e.params && c.seen + kPlateStaleFrames < frame)
      erase_plate(i);
  }
  if (!room_for_transition(packed.bytes())) return nullptr;
  ++generation;
  plate_keys.push_back(plate_key(e.set, e.frame, e.shader, u0, v0, u1, v1, t, mod));
  Plate& c = plates.emplace_back();
  c.set = e.set, c.frame = e.frame, c.source = e.source, c.print = e.print, c.shader = e.shader, c.params = e.params;
  c.u0 = u0, c.v0 = v0, c.u1 = u1, c.v1 = v1;
  c.trap = t;
  c.mod = mod;
  c.x0 = box.x0, c.y0 = box.y0;
  c.seen = frame;
  c.packed = std::move(packed);
  transition_bytes += c.packed.bytes();
  bytes += c.packed.bytes();
  return &c;
}

void TextureCache::forget(const Entry& e) {
  ++generation;
  bytes -= e.bytes;
  for (const Scaled& c : e.scaled)
    if (c.transition) transition_bytes -= c.tex.px.size() * sizeof(Rgba);
}

void TextureCache::drop_copy(Entry& e, std::vector<Scaled>::iterator copy) {
  ++generation;
  const size_t b = copy->tex.px.size() * sizeof(Rgba);
  bytes -= b;
  e.bytes -= b;
  if (copy->transition) transition_bytes -= b;
  e.scaled.erase(copy);
}

bool TextureCache::room_for_transition(size_t need) {
  while (transition_bytes + need > transition_budget) {
    Entry* owner = nullptr;
    std::vector<Scaled>::iterator oldest;
    for (auto& e : entries) {
      for (auto it = e->scaled.begin(); it != e->scaled.end(); ++it) {
        if (!it->transition || it->seen + kTransitionLiveFrames > frame) continue;
        if (owner == nullptr || it->seen < oldest->seen) owner = e.get(), oldest = it;
      }
    }
    auto stale = plates.end();
    for (auto it = plates.begin(); it != plates.end(); ++it)
      if (it->seen + kTransitionLiveFrames <= frame && (stale == plates.end() || it->seen < stale->seen)) stale = it;
    if (stale != plates.end() && (owner == nullptr || stale->seen < oldest->seen)) {
      erase_plate(size_t(stale - plates.begin()));
      continue;
    }
    if (owner == nullptr) return false;
    drop_copy(*owner, oldest);
  }
  return true;
}

const Texture* TextureCache::reshaded(const ImageSet& set, int frame_index, const ShaderProgram* shader,
                                      const std::array<float, kMaxShaderFloats>& params, const Axis& ax,
                                      const Axis& ay, double u0, double v0, double u1, double v1) {
  if (shader == nullptr || shader->fragment == nullptr) return nullptr;
  bool changing = false;
  for (const auto& c : entries) {
    if (c->set != &set || c->frame != frame_index || c->shader != shader || c->layer != Layer::Lit) continue;
    if (c->params == params) {
      // A known colour: its copy if it has one at this draw, else the exact path builds it.
      for (Scaled& k : c->scaled) {
        if (k.sx == ax.scale && k.sy == ay.scale && k.px == ax.phase && k.py == ay.phase && k.u0 == u0 &&
            k.v0 == v0 && k.u1 == u1 && k.v1 == v1) {
          if (k.view) return nullptr;  // the exact path finds what it is a part of
          k.seen = frame;
          c->used = ++clock;
          c->used_frame = frame;
          return &k.tex;
        }
      }
      return nullptr;
    }
    if (c->used_frame + 1 >= frame) changing = true;
  }
  if (!changing) return nullptr;
  // Lit art is shaded unlit and its scaled light laid on after, as the exact path lights
  // each texel after shading it.
  const bool lit = set.light_of(frame_index) != nullptr;
  Entry& base = find(set, frame_index, nullptr, {}, lit ? Layer::Unlit : Layer::Lit);
  const Texture* plain = scaled(base, ax, ay, u0, v0, u1, v1);
  if (plain == nullptr) return nullptr;
  const Texture* light = nullptr;
  if (lit) {
    light = scaled(find(set, frame_index, nullptr, {}, Layer::Light), ax, ay, u0, v0, u1, v1);
    if (light == nullptr || light->px.size() != plain->px.size()) return nullptr;
  }
  Scaled* plain_copy = nullptr;
  for (Scaled& k : base.scaled)
    if (&k.tex == plain) plain_copy = &k;
  if (plain_copy == nullptr) return nullptr;
  if (plain_copy->stretches.empty() && !plain->px.empty()) {
    const size_t n = plain->px.size();
    for (size_t i = 0; i < n;) {
      const uint32_t w = word(&plain->px[i]);
      plain_copy->stretches.emplace_back(uint32_t(i), w);
      i += 1 + simd::run_of(plain->px.data() + i + 1, w, n - i - 1);
    }
  }

  // The colour before this one is of no further use; its pixels' memory serves the new one
  // (fresh memory of this size would be fresh pages from the system, every frame).
  std::vector<Rgba> recycled;
  for (auto it = entries.begin(); it != entries.end();) {
    Entry& c = **it;
    if (c.transient && c.set == &set && c.frame == frame_index && c.shader == shader && c.used_frame != frame) {
      if (!c.scaled.empty() && recycled.empty()) recycled = std::move(c.scaled.front().tex.px);
      forget(c);
      it = entries.erase(it);
    } else {
      ++it;
    }
  }

  if (memo.shader != shader || memo.params != params || memo.in.empty()) {
    memo.shader = shader;
    memo.params = params;
    memo.in.assign(ShadeMemo::kSlots, 0);
    memo.out.resize(ShadeMemo::kSlots);
  }
  ++generation;
  entries.push_back(std::make_unique<Entry>());
  Entry& e = *entries.back();
  const Bitmap& src = set.frames[size_t(frame_index)];
  e.set = &set, e.frame = frame_index, e.shader = shader, e.params = params;
  e.source = src.pixels.data();
  e.print = fingerprint(src);
  e.transient = true;
  e.used = ++clock;
  e.used_frame = frame;
  Scaled& c = e.scaled.emplace_back();
  c.sx = ax.scale, c.sy = ay.scale, c.px = ax.phase, c.py = ay.phase;
  c.u0 = u0, c.v0 = v0, c.u1 = u1, c.v1 = v1;
  c.seen = frame;
  c.tex.w = plain->w, c.tex.h = plain->h;
  c.tex.px = std::move(recycled);
  c.tex.px.resize(plain->px.size());
  // Stretches of one texel (most of a card) are shaded once and filled.
  const size_t n = plain->px.size();
  bool same_alpha = true;
  const auto& stretches = plain_copy->stretches;
  for (size_t s = 0; s < stretches.size(); ++s) {
    const size_t i = stretches[s].first;
    const uint32_t w = stretches[s].second;
    const size_t len = (s + 1 < stretches.size() ? stretches[s + 1].first : n) - i;
    uint32_t out = 0;
    if (w >> 24 != 0) {
      const size_t slot = (w * 2654435761u) >> 20;
      if (memo.in[slot] != w) memo.in[slot] = w, memo.out[slot] = shade_premultiplied(w, shader, params.data());
      out = memo.out[slot];
    }
    same_alpha = same_alpha && (out >> 24) == (w >> 24);
    if (light == nullptr) simd::fill_words(c.tex.px.data() + i, out, len);
    else light_stretch(c.tex.px.data() + i, light->px.data() + i, len, out);
  }
  // Runs depend on alpha alone.
  if (same_alpha && plain->has_runs()) {
    c.tex.row_runs = plain->row_runs;
    c.tex.runs = plain->runs;
    c.tex.cover = plain->cover;
    c.tex.ink = plain->ink;
    c.tex.blended = plain->blended;
  } else {
    build_runs(c.tex);
  }
  e.bytes = c.tex.px.size() * sizeof(Rgba);
  bytes += e.bytes;
  evict(&e);
  return &c.tex;
}

void TextureCache::add(Entry& e, Texture t) {
  ++generation;
  const size_t b = t.px.size() * sizeof(Rgba);
  e.levels.push_back(std::move(t));
  e.bytes += b;
  bytes += b;
}

void TextureCache::evict(const Entry* keep) {
  // What goes first: an entry not drawn for kLiveFrames (a screen left), then the levels
  // of entries drawn through their scaled copies, least recently used first (such a card
  // needs them again only for a new copy), then whole entries, least recently drawn first.
  // So a card that comes round every ten seconds keeps its copies while the levels it was
  // copied from go; an entry without copies is its levels.
  while (bytes > budget) {
    Entry* levels_of = nullptr;
    auto whole = entries.end();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      Entry& e = **it;
      if (&e == keep || e.used_frame == frame) continue;
      if (!e.levels.empty() && !e.scaled.empty() && e.levels_frame != frame &&
          (levels_of == nullptr || e.levels_used < levels_of->levels_used))
        levels_of = &e;
      if (whole == entries.end() || e.used < (*whole)->used) whole = it;
    }
    const bool stale = whole != entries.end() && (*whole)->used_frame + kLiveFrames < frame;
    if (levels_of != nullptr && !stale) {
      drop_levels(*levels_of);
      continue;
    }
    if (whole == entries.end()) break;
    forget(**whole);
    entries.erase(whole);
  }
}

}  // namespace qv::raster
