#include "kit/row_control.h"

#include "art/geometry.h"

namespace qv::kit {

namespace {

constexpr Rect kRowArea{-art::kRowControlWidth / 2, -art::kRowControlHeight / 2, art::kRowControlWidth,
                        art::kRowControlHeight};

}  // namespace

RowControl::RowControl(ImageSetId set, const double& image_number) : PopInControl(set, kRowArea), number_(image_number) {
  depth = -10;  // in front of the clock face's tap area
}

}  // namespace qv::kit
