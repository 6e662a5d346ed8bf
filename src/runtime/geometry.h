#pragma once
#include <algorithm>
#include <cstdint>

namespace qv {

// Logical size of the display; every position in the app is in these units.
inline constexpr int kLogicalWidth = 1280;
inline constexpr int kLogicalHeight = 720;

struct Rect {
  double left = 0, top = 0, w = 0, h = 0;
  double right() const { return left + w; }
  double bottom() const { return top + h; }
  bool empty() const { return w <= 0 || h <= 0; }
  bool contains(double x, double y) const { return x >= left && x < right() && y >= top && y < bottom(); }
  bool operator==(const Rect&) const = default;
};

inline Rect united(const Rect& a, const Rect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const double l = std::min(a.left, b.left), t = std::min(a.top, b.top);
  return {l, t, std::max(a.right(), b.right()) - l, std::max(a.bottom(), b.bottom()) - t};
}

inline Rect intersected(const Rect& a, const Rect& b) {
  const double l = std::max(a.left, b.left), t = std::max(a.top, b.top);
  const double r = std::min(a.right(), b.right()), btm = std::min(a.bottom(), b.bottom());
  if (r <= l || btm <= t) return {};
  return {l, t, r - l, btm - t};
}

// Half-open rectangle of whole pixels.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  long long area() const { return empty() ? 0 : (long long)(x1 - x0) * (y1 - y0); }
  bool operator==(const PixelBox&) const = default;
};

// Both are in the raster's per-command loops, where GCC would otherwise leave them calls.
[[gnu::always_inline]] inline PixelBox united(const PixelBox& a, const PixelBox& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

[[gnu::always_inline]] inline PixelBox intersected(const PixelBox& a, const PixelBox& b) {
  const PixelBox r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  return r.empty() ? PixelBox{} : r;
}

// 8-bit RGBA, straight (not premultiplied) alpha.
struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

// The app's 24-bit colour integers: red in the low byte, blue in the top byte.
inline constexpr Rgba rgba_from_bgr24(uint32_t c, uint8_t alpha = 255) {
  return {static_cast<uint8_t>(c & 0xff), static_cast<uint8_t>((c >> 8) & 0xff),
          static_cast<uint8_t>((c >> 16) & 0xff), alpha};
}
inline constexpr uint32_t bgr24_from_rgba(Rgba c) { return c.r | (uint32_t{c.g} << 8) | (uint32_t{c.b} << 16); }

}  // namespace qv
