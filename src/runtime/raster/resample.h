// Resampling of unrotated scaled draws: separable, area-filtered when shrinking and
// bilinear when enlarging, into a texture that is then blitted.
//
// One axis of such a draw: texel coordinate t lands on pixel scale * t + base + phase,
// with base whole and phase in [0, 1). Pixels are counted from base, so a draw's pixels
// come out the same wherever it stands (at the same phase) and whichever part of it is
// repainted: a cached copy and a direct draw agree texel for texel.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/geometry.h"
#include "runtime/raster/texture.h"

namespace qv::raster {

struct Axis {
  double scale = 1, phase = 0, base = 0;
  double t0 = 0, t1 = 0;  // texel range drawn
  int n = 0;              // texels in the texture along this axis
  // Pixels (from base) whose centres fall inside the texel range.
  int p0 = 0, p1 = 0;
};

// Whether an axis of this scale and offset over n texels is one the resampler takes on;
// beyond its limits the general sampler draws.
bool resamplable_axis(double scale, double offset, int n);

// False when no pixel centre falls inside the texel range.
bool make_axis(double scale, double offset, double t0, double t1, int n, Axis& a);

// Taps of one axis for a run of pixels: per pixel the first texel and weights summing to
// 256. Minification averages the texels under the pixel (area filter); magnification
// interpolates the two nearest (bilinear). Taps stay inside the drawn texel range.
struct AxisFilter {
  std::vector<int> first, offset;  // offset: into weight, per pixel and one past the end
  std::vector<uint16_t> weight;
  int lo = 0, hi = 0;  // texels touched: [lo, hi)
  int taps(size_t i) const { return offset[i + 1] - offset[i]; }
};

// Working memory of resample(), kept between calls so a frame allocates nothing.
struct ResampleScratch {
  AxisFilter fx, fy;
  std::vector<double> tmp;
  std::vector<int> across_first;        // fx.first from fx.lo
  std::vector<uint16_t> across_weight;  // fx's weights, `stride` per pixel, zero-padded
  std::vector<uint16_t> across_lanes;   // the same, each pair of taps spread over 8 lanes
  std::vector<uint16_t> acc;            // one row of channel sums
  std::vector<uint32_t> line;           // one row filtered down: texel columns from fx.lo, then padding
  Texture out;                          // a direct draw's pixels
};

// One line filtered across: pixel i is the weighted sum of `stride` texels of `line` from
// first[i], with `stride` weights per pixel (an even number; weights past a pixel's taps
// are 0). `lanes` holds the weights for filter_line, four lanes per tap (see resample.cpp).
// filter_line is the vector path, filter_line_scalar the plain one it matches bit for bit.
void filter_line(const uint32_t* line, const int* first, const uint16_t* lanes, int stride, Rgba* out, size_t n);
void filter_line_scalar(const uint32_t* line, const int* first, const uint16_t* weight, int stride, Rgba* out,
                        size_t n);
// The lanes filter_line reads, from weights laid out as filter_line_scalar reads them.
void spread_weights(const uint16_t* weight, int stride, size_t n, std::vector<uint16_t>& lanes);

// Whether pixels [p0, p1) of two axes of one scale and phase take the same texels at the
// same weights: then they resample to the same pixels, and a copy of one serves the other.
bool same_taps(const Axis& a, const Axis& b, int p0, int p1, ResampleScratch& sc);

// Pixels [box) (counted from the axes' bases) of the draw into `out`, premultiplied,
// without run tables.
void resample(const Texture& src, const Axis& ax, const Axis& ay, const PixelBox& box, Texture& out,
              ResampleScratch& sc);

}  // namespace qv::raster
