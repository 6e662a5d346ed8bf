#include "appearance/colour_screens.h"

#include "appearance/colour_controls.h"
#include "appearance/colour_picker.h"
#include "core/app.h"
#include "display/digit_layout.h"

namespace qv {

namespace {

namespace L = colour_layout;

// Shared by both pages: the applied background, the switch, the balance and the sample
// digits in the colours under choice. The fill comes first, so the background is set
// before anything draws.
void page_frame(App& app) {
  app.rt.create<BackgroundFill>(0, 0, app);
  app.rt.create<ColourPageSwitch>(L::kSwitchX, L::kSwitchY, app);
  app.rt.create<ColourGoldBalance>(L::kBalanceX, L::kBalanceY, app);
}

void sample_digits(App& app) {
  place_pair(app, DigitMember::PendingColourSecondsTens, DigitMember::PendingColourSecondsOnes, L::kSampleLeft,
             L::kSampleTop);
}

}  // namespace

void build_color_room(App& app) {
  page_frame(app);
  app.rt.create<ColourPicker>(0, 0, app, ColourTarget::Flip);
  app.rt.create<ColourPicker>(0, 0, app, ColourTarget::Number);
  sample_digits(app);
  app.rt.create<ColourApplyButton>(L::kApplyLeftX, L::kApplyY, app, ColourTarget::Flip);
  app.rt.create<ColourApplyButton>(L::kApplyRightX, L::kApplyY, app, ColourTarget::Number);
}

void build_flip_color_room(App& app) {
  page_frame(app);
  // Created first, so its swatch lies under the sample digits.
  app.rt.create<ColourPicker>(0, 0, app, ColourTarget::Background);
  sample_digits(app);
  app.rt.create<ColourApplyButton>(L::kApplyLeftX, L::kApplyY, app, ColourTarget::Background);
  app.rt.create<ColourHint>(L::kApplyRightX, L::kHintY,
                            "The swatch shows your cards on the background you pick. Each colour you apply costs "
                            "1 gold; the settings menu's videos earn more.");
}

}  // namespace qv
