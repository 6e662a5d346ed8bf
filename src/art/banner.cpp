// The house banner: the app's own advert for its other edition, shown where a banner
// advert would be on the platforms that have no advertising network. One image, so a frame
// with the banner up draws it as one blit.
#include <cmath>
#include <string>

#include "art/builders.h"
#include "art/image_ids.h"

namespace qv::art {
namespace {

constexpr double kWidth = 320, kHeight = 50;

constexpr Paint kShadow = rgb(0, 0, 0, 90.0f / 255.0f);
constexpr Paint kCard = rgb(28, 34, 48);
constexpr Paint kCardSheen = rgb(36, 44, 62);
constexpr Paint kFlapTop = rgb(246, 245, 240);
constexpr Paint kFlapBottom = rgb(228, 227, 220);
constexpr Paint kHinge = rgb(28, 34, 48);
constexpr Paint kTitle = rgb(255, 255, 255);
constexpr Paint kGold = rgb(232, 195, 106);
constexpr Paint kDigit = rgb(31, 35, 42);
constexpr Paint kTag = rgb(150, 158, 176);

void rounded(Surface& s, double x0, double y0, double x1, double y1, double r, Paint p) {
  s.fill({x0 - 1, y0 - 1, x1 + 1, y1 + 1},
         [=](double x, double y) { return sd_round_rect(x, y, x0, y0, x1, y1, {r, r, r, r}); }, p);
}

// Text sized by the height of a capital, centred on cx, standing on `baseline`.
void label(Surface& s, const GlyphFace& face, const std::string& t, double cx, double baseline, double cap, Paint p) {
  const Box h = face.measure("H");
  if (!(h.y0 < 0)) return;
  const double u = cap / -h.y0;
  const Box b = face.measure(t);
  face.draw(s, t, u, cx - (b.x0 + b.x1) * 0.5 * u, baseline, p);
}

}  // namespace

void build_banner(ImageLibrary& lib, double scale, const GlyphFace& face) {
  auto set = make_set("house_banner", kWidth, kHeight, 0, 0, scale, 1);
  Surface s(set->frames[0], scale);
  rounded(s, 1, 2, kWidth - 1, kHeight, 9, kShadow);
  rounded(s, 0, 0, kWidth, kHeight - 1, 9, kCard);
  rounded(s, 3, 3, kWidth - 3, kHeight / 2, 7, kCardSheen);

  // A small flip card showing a 7: two flaps and the hinge between them.
  const double cx = 12, cy = 7;
  rounded(s, cx, cy, cx + 30, cy + 18, 4, kFlapTop);
  rounded(s, cx, cy + 18, cx + 30, cy + 36, 4, kFlapBottom);
  s.fill({cx, cy + 17, cx + 30, cy + 19}, [=](double, double y) { return std::abs(y - (cy + 18)) - 1; }, kHinge);
  label(s, face, "7", cx + 15, cy + 28, 20, kDigit);

  label(s, face, "Quorvane Pro", 185, 21, 12, kTitle);
  label(s, face, "themes & more", 185, 38, 9, kGold);
  label(s, face, "Ad", kWidth - 14, 11, 6, kTag);
  lib.put(kHouseBanner, set);
}

}  // namespace qv::art
