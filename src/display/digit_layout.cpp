#include "display/digit_layout.h"

#include "art/image_ids.h"
#include "core/app.h"
#include "display/layout.h"

namespace qv {

namespace {

namespace L = layout;

// Where to place a component whose image (any set of `probe`'s family: the digit sets share
// their geometry) should have its top-left at (left, top), whatever origin the art gives.
struct Anchor {
  double x, y;
};
Anchor anchor(Runtime& rt, ImageSetId probe, double left, double top, double xs, double ys) {
  const ImageSet* set = rt.images().get(probe);
  return {left + (set ? set->origin_x : 0) * xs, top + (set ? set->origin_y : 0) * ys};
}

}  // namespace

void place_digit(App& app, DigitMember member, double left, double top) {
  const DigitMemberInfo& info = member_info(member);
  const Anchor at = anchor(app.rt, table_image(info.table, 0), left, top, info.xscale, info.yscale);
  app.rt.create<FlipDigit>(at.x, at.y, app, member);
}

void place_pair(App& app, DigitMember tens, DigitMember ones, double left, double top) {
  place_digit(app, tens, left, top);
  place_digit(app, ones, left + L::kCardWidth * member_info(tens).xscale, top);
}

void place_triple(App& app, DigitMember h10, DigitMember h1, DigitMember m10, DigitMember m1, DigitMember s10,
                  DigitMember s1, double top) {
  place_pair(app, h10, h1, L::kTripleColumn[0], top);
  place_pair(app, m10, m1, L::kTripleColumn[1], top);
  place_pair(app, s10, s1, L::kTripleColumn[2], top);
}

void place_badge(App& app, double left, double top) {
  const Anchor at = anchor(app.rt, art::kBadgeAm, left, top, 0.16, 0.16);
  app.rt.create<AmPmIndicator>(at.x, at.y, app);
}

}  // namespace qv
