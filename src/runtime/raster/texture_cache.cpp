#include "runtime/raster/texture_cache.h"

#include <algorithm>

#include "runtime/raster/blend.h"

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

}  // namespace

TextureCache::Entry& TextureCache::entry(const ImageSet& set, int frame_index, const ShaderProgram* shader,
                                         const std::array<float, kMaxShaderFloats>& params) {
  const Bitmap& src = set.frames[size_t(frame_index)];
  if (shader != nullptr && shader->fragment == nullptr) shader = nullptr;
  const uint64_t print = fingerprint(src);
  Entry* e = nullptr;
  for (auto& cand : entries) {
    if (cand->set == &set && cand->frame == frame_index && cand->shader == shader &&
        (shader == nullptr || cand->params == params)) {
      e = cand.get();
      break;
    }
  }
  if (e != nullptr && (e->source != src.pixels.data() || e->print != print)) {
    bytes -= e->bytes;
    e->levels.clear();
    e->scaled.clear();
    e->bytes = 0;
  }
  if (e == nullptr) {
    entries.push_back(std::make_unique<Entry>());
    e = entries.back().get();
    e->set = &set;
    e->frame = frame_index;
    e->shader = shader;
    if (shader) e->params = params;
  }
  e->used = ++clock;
  if (e->levels.empty()) {
    e->source = src.pixels.data();
    e->print = print;
    Texture t;
    t.w = src.width;
    t.h = src.height;
    t.px.resize(src.pixels.size());
    // Art is mostly a few flat colours: a texel like the last one costs no shading.
    const uint8_t* light = set.light_of(frame_index);
    Rgba last_in{0, 0, 0, 0};
    uint32_t last_light = 255;
    Rgba last_out = shade(last_in, last_light, shader, e->params.data());
    for (size_t i = 0; i < src.pixels.size(); ++i) {
      const Rgba p = src.pixels[i];
      const uint32_t l = light ? light[i] : 255;
      if (!(p == last_in) || l != last_light) last_in = p, last_light = l, last_out = shade(p, l, shader, e->params.data());
      t.px[i] = last_out;
    }
    build_runs(t);
    add(*e, std::move(t));
    evict(e);
  }
  return *e;
}

const Texture& TextureCache::get(const ImageSet& set, int frame_index, const ShaderProgram* shader,
                                 const std::array<float, kMaxShaderFloats>& params, int level) {
  Entry& e = entry(set, frame_index, shader, params);
  while (int(e.levels.size()) <= level) add(e, halve(e.levels.back()));
  evict(&e);
  return e.levels[size_t(level)];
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

const Texture* TextureCache::scaled(Entry& e, const Axis& ax, const Axis& ay, double u0, double v0, double u1,
                                    double v1) {
  const bool keep = steady(ax.scale, ay.scale);
  Scaled* hit = nullptr;
  for (Scaled& c : e.scaled) {
    if (c.sx == ax.scale && c.sy == ay.scale && c.px == ax.phase && c.py == ay.phase && c.u0 == u0 && c.v0 == v0 &&
        c.u1 == u1 && c.v1 == v1) {
      hit = &c;
      break;
    }
  }
  if (hit != nullptr) {
    hit->seen = frame;
    return &hit->tex;
  }
  if (!keep || (long long)(ax.p1 - ax.p0) * (ay.p1 - ay.p0) > kMaxScaledPixels) return nullptr;
  if (e.scaled.size() >= kMaxScaled) {
    auto oldest = std::min_element(e.scaled.begin(), e.scaled.end(),
                                   [](const Scaled& x, const Scaled& y) { return x.seen < y.seen; });
    const size_t b = oldest->tex.px.size() * sizeof(Rgba);
    bytes -= b;
    e.bytes -= b;
    e.scaled.erase(oldest);
  }
  Scaled& c = e.scaled.emplace_back();
  c.sx = ax.scale, c.sy = ay.scale, c.px = ax.phase, c.py = ay.phase;
  c.u0 = u0, c.v0 = v0, c.u1 = u1, c.v1 = v1;
  c.seen = frame;
  resample(e.levels[0], ax, ay, {ax.p0, ay.p0, ax.p1, ay.p1}, c.tex, scratch);
  build_runs(c.tex);
  const size_t b = c.tex.px.size() * sizeof(Rgba);
  e.bytes += b;
  bytes += b;
  evict(&e);
  return &c.tex;
}

void TextureCache::add(Entry& e, Texture t) {
  const size_t b = t.px.size() * sizeof(Rgba);
  e.levels.push_back(std::move(t));
  e.bytes += b;
  bytes += b;
}

void TextureCache::evict(const Entry* keep) {
  while (bytes > budget && entries.size() > 1) {
    auto oldest = entries.end();
    for (auto it = entries.begin(); it != entries.end(); ++it)
      if (it->get() != keep && (oldest == entries.end() || (*it)->used < (*oldest)->used)) oldest = it;
    if (oldest == entries.end()) break;
    bytes -= (*oldest)->bytes;
    entries.erase(oldest);
  }
}

}  // namespace qv::raster
