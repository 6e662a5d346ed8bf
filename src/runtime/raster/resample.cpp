#include "runtime/raster/resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/raster/simd.h"
#include "runtime/raster/snap.h"

namespace qv::raster {

namespace {

// Largest |coordinate| the resampler takes on.
constexpr double kResampleLimit = 1e7;

void build_filter(const Axis& a, int p0, int p1, AxisFilter& f, std::vector<double>& tmp) {
  f.first.clear(), f.offset.assign(1, 0), f.weight.clear();
  f.lo = std::numeric_limits<int>::max(), f.hi = std::numeric_limits<int>::min();
  const int c0 = std::clamp(to_int(std::floor(a.t0)), 0, a.n - 1);
  const int c1 = std::clamp(to_int(std::ceil(a.t1)) - 1, c0, a.n - 1);
  const double width = 1 / std::abs(a.scale);
  for (int p = p0; p < p1; ++p) {
    const double centre = (p + 0.5 - a.phase) / a.scale;  // in texels
    int first = 0;
    tmp.clear();
    if (width > 1) {
      const double lo = std::max(centre - width / 2, a.t0), hi = std::min(centre + width / 2, a.t1);
      if (hi > lo) {
        first = std::clamp(to_int(std::floor(lo)), c0, c1);
        const int last = std::clamp(to_int(std::ceil(hi)) - 1, first, c1);
        for (int t = first; t <= last; ++t) tmp.push_back(std::max(0.0, std::min(hi, t + 1.0) - std::max(lo, double(t))));
      }
    } else {
      const double c = centre - 0.5;
      const double t = std::floor(c);
      const int ta = std::clamp(to_int(t), c0, c1), tb = std::clamp(to_int(t) + 1, c0, c1);
      first = ta;
      if (ta == tb) tmp.push_back(1);
      else tmp.push_back(1 - (c - t)), tmp.push_back(c - t);
    }
    double sum = 0;
    for (double w : tmp) sum += w;
    if (!(sum > 0)) {
      first = std::clamp(to_int(std::floor(centre)), c0, c1);
      tmp.assign(1, 1.0);
      sum = 1;
    }
    // Cumulative rounding: whole weights that never go negative and sum to 256.
    double cum = 0;
    int given = 0;
    for (double w : tmp) {
      cum += w;
      const int upto = static_cast<int>(std::lround(cum / sum * 256));
      f.weight.push_back(static_cast<uint16_t>(upto - given));
      given = upto;
    }
    f.first.push_back(first);
    f.offset.push_back(static_cast<int>(f.weight.size()));
    f.lo = std::min(f.lo, first);
    f.hi = std::max(f.hi, first + static_cast<int>(tmp.size()));
  }
}

// One line filtered across with a fixed number of taps per pixel: no branch per pixel.
template <int kTaps>
void filter_across(const uint32_t* line, const int* first, const uint16_t* weight, int taps, Rgba* out, size_t n) {
  const int k_taps = kTaps > 0 ? kTaps : taps;
  for (size_t i = 0; i < n; ++i, weight += k_taps) {
    const uint32_t* t = line + first[i];
    uint32_t rb = 0x00800080u, ga = 0x00800080u;
    for (int k = 0; k < k_taps; ++k) {
      rb += (t[k] & 0x00ff00ffu) * weight[k];
      ga += ((t[k] >> 8) & 0x00ff00ffu) * weight[k];
    }
    const uint32_t v = ((rb >> 8) & 0x00ff00ffu) | (ga & 0xff00ff00u);
    std::memcpy(static_cast<void*>(out + i), &v, sizeof v);
  }
}

// Two taps at a time: eight bytes of the line against their weights in 16-bit lanes, the
// even tap in the low four lanes, the odd in the high. Weights sum to 256, so each
// channel's total (the rounding half included) stays below 65536; the two halves may wrap
// on their own, which the modular sum undoes.
template <int kPairs>
void filter_pairs(const uint32_t* line, const int* first, const uint16_t* lanes, int pairs, Rgba* out, size_t n) {
  using namespace simd;
  using U8x8 = uint8_t __attribute__((vector_size(8)));
  const int k_pairs = kPairs > 0 ? kPairs : pairs;
  for (size_t i = 0; i < n; ++i, lanes += 8 * size_t(k_pairs)) {
    const uint32_t* t = line + first[i];
    U16x8 acc = {128, 128, 128, 128, 0, 0, 0, 0};
    for (int k = 0; k < k_pairs; ++k)
      acc += __builtin_convertvector(load<U8x8>(t + 2 * k), U16x8) * load<U16x8>(lanes + 8 * k);
    const U16x8 sum = (acc + __builtin_shufflevector(acc, acc, 4, 5, 6, 7, 0, 1, 2, 3)) >> 8;
    const U8x8 bytes = __builtin_convertvector(sum, U8x8);
    std::memcpy(static_cast<void*>(out + i), &bytes, sizeof(Rgba));
  }
}

}  // namespace

void filter_line_scalar(const uint32_t* line, const int* first, const uint16_t* weight, int stride, Rgba* out,
                        size_t n) {
  switch (stride) {
    case 2: filter_across<2>(line, first, weight, stride, out, n); break;
    case 4: filter_across<4>(line, first, weight, stride, out, n); break;
    default: filter_across<0>(line, first, weight, stride, out, n); break;
  }
}

void filter_line(const uint32_t* line, const int* first, const uint16_t* lanes, int stride, Rgba* out, size_t n) {
  switch (stride) {
    case 2: filter_pairs<1>(line, first, lanes, 1, out, n); break;
    case 4: filter_pairs<2>(line, first, lanes, 2, out, n); break;
    default: filter_pairs<0>(line, first, lanes, stride / 2, out, n); break;
  }
}

void spread_weights(const uint16_t* weight, int stride, size_t n, std::vector<uint16_t>& lanes) {
  lanes.resize(n * size_t(stride) * 4);
  uint16_t* l = lanes.data();
  for (size_t i = 0; i < n * size_t(stride); i += 2, l += 8)
    for (int c = 0; c < 4; ++c) l[c] = weight[i], l[4 + c] = weight[i + 1];
}

bool resamplable_axis(double scale, double offset, int n) {
  return std::isfinite(scale) && std::isfinite(offset) && std::abs(scale) >= 1e-9 &&
         std::abs(offset) <= kResampleLimit && std::abs(scale) * n <= kResampleLimit;
}

bool make_axis(double scale, double offset, double t0, double t1, int n, Axis& a) {
  a.scale = scale;
  a.base = std::floor(offset);
  a.phase = offset - a.base;
  a.t0 = t0, a.t1 = t1, a.n = n;
  constexpr double kEps = 1e-6;
  const double lo = std::min(scale * t0, scale * t1) + a.phase, hi = std::max(scale * t0, scale * t1) + a.phase;
  a.p0 = to_int(std::ceil(lo - 0.5 - kEps));
  a.p1 = to_int(std::ceil(hi - 0.5 - kEps));
  return a.p1 > a.p0;
}

bool same_taps(const Axis& a, const Axis& b, int p0, int p1, ResampleScratch& sc) {
  if (a.scale != b.scale || a.phase != b.phase || a.n != b.n) return false;
  build_filter(a, p0, p1, sc.fx, sc.tmp);
  build_filter(b, p0, p1, sc.fy, sc.tmp);
  return sc.fx.first == sc.fy.first && sc.fx.offset == sc.fy.offset && sc.fx.weight == sc.fy.weight;
}

// Per output row the texel rows are weighted down into one line (a plain loop over
// channels, which vectorises), then the line is filtered across. Every step rounds a
// convex sum of the same weights for each channel, so no channel exceeds its alpha (what
// "over" needs).
void resample(const Texture& src, const Axis& ax, const Axis& ay, const PixelBox& box, Texture& out,
              ResampleScratch& sc) {
  out.w = box.x1 - box.x0, out.h = box.y1 - box.y0;
  out.px.resize(size_t(out.w) * out.h);
  out.row_runs.clear(), out.runs.clear(), out.cover.clear();
  build_filter(ax, box.x0, box.x1, sc.fx, sc.tmp);
  build_filter(ay, box.y0, box.y1, sc.fy, sc.tmp);
  const AxisFilter &fx = sc.fx, &fy = sc.fy;
  const size_t cols = size_t(fx.hi - fx.lo), lanes = 4 * cols, w = size_t(out.w);
  // Across, every pixel takes as many taps as the widest: the extra ones weigh nothing and
  // read the zero padding past the line's end.
  int taps = 1;
  for (size_t i = 0; i < w; ++i) taps = std::max(taps, fx.taps(i));
  // Taps go in pairs, the last one weighing nothing when the count is odd.
  const int stride = taps + (taps & 1);
  sc.across_first.resize(w);
  sc.across_weight.assign(w * size_t(stride), 0);
  for (size_t i = 0; i < w; ++i) {
    sc.across_first[i] = fx.first[i] - fx.lo;
    std::copy(fx.weight.begin() + fx.offset[i], fx.weight.begin() + fx.offset[i + 1],
              sc.across_weight.begin() + long(i) * stride);
  }
  spread_weights(sc.across_weight.data(), stride, w, sc.across_lanes);
  sc.acc.resize(lanes);
  sc.line.assign(cols + size_t(stride) + 1, 0);
  uint16_t* const acc = sc.acc.data();
  for (int j = 0; j < out.h; ++j) {
    const int first = fy.first[size_t(j)], n = fy.taps(size_t(j));
    const uint16_t* wy = fy.weight.data() + fy.offset[size_t(j)];
    const Rgba* top = src.px.data() + size_t(first) * src.w + fx.lo;
    if (n == 1) {
      std::memcpy(sc.line.data(), top, cols * sizeof(Rgba));
    } else {
      // Sums of weights 256 times bytes stay below 65536.
      std::fill(acc, acc + lanes, uint16_t{0});
      for (int k = 0; k < n; ++k) {
        const uint8_t* row = reinterpret_cast<const uint8_t*>(top + size_t(k) * src.w);
        const uint16_t f = wy[k];
        for (size_t c = 0; c < lanes; ++c) acc[c] = static_cast<uint16_t>(acc[c] + row[c] * f);
      }
      uint8_t* bytes = reinterpret_cast<uint8_t*>(sc.line.data());
      for (size_t c = 0; c < lanes; ++c) bytes[c] = static_cast<uint8_t>((acc[c] + 128) >> 8);
    }
    Rgba* const o = out.px.data() + size_t(j) * w;
    const uint32_t* line = sc.line.data();
    const int* first_of = sc.across_first.data();
    filter_line(line, first_of, sc.across_lanes.data(), stride, o, w);
  }
}

}  // namespace qv::raster
