// An interstitial service without an advertising network: it answers as a real service
// does (status "Ready" once loaded; a show uses the loaded advert up) and shows the app's own
// house advert in its place, a full-screen card over the app, until the user closes it.
// The desktop window and the web page use it.
//
// While the card is up it takes the pointer: the frontend hands every pointer event to
// take_pointer() before the app; presses and moves stay with the card, and a release goes on
// to the app only as a release away from every control, so nothing under the card acts but
// a drag that began before the card still ends. The close control, or Back, closes it.
#pragma once
#include <memory>
#include <string>

#include "platform/services.h"
#include "runtime/component.h"
#include "runtime/geometry.h"
#include "runtime/runtime.h"

namespace qv {

class Canvas;

class LocalInterstitialService : public InterstitialService {
 public:
  // The close control in the top-right corner, logical units.
  static constexpr Rect kCloseArea{kLogicalWidth - 112, 16, 96, 96};

  LocalInterstitialService();
  // Draws through an overlay of `rt`, above everything; call once the runtime exists.
  void attach(Runtime& rt);

  void init(const std::string& unit_id) override;
  void load() override;
  std::string status() const override;
  void show() override;

  bool shown() const { return state_->shown; }
  // True when the event is the card's and must not reach the app; a release is rewritten
  // to one off every control and goes on.
  bool take_pointer(PointerEvent& e);
  // True when the key is the card's (Back closes it).
  bool take_key(Key key, bool down);

  static void draw_house_interstitial(Canvas& canvas, const ImageLibrary& images);

 private:
  struct State {
    std::string unit;
    bool loaded = false;
    bool shown = false;
    bool press_on_close = false;
  };
  std::shared_ptr<State> state_;
};

}  // namespace qv
