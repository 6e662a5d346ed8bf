// PLACEHOLDER: the clock engine replaces this file. Only the surface the screens use is
// here: construct it with the app and place it on a clock-type screen.
#pragma once
#include "runtime/component.h"

namespace qv {

class App;

class MasterClock : public Component {
 public:
  explicit MasterClock(App& app);
  void on_draw(Canvas&) override {}
  const char* type_name() const override { return "MasterClock"; }

 private:
  App& app_;
};

}  // namespace qv
