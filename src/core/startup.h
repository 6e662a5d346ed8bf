// Start-up: sets every field to its start value, initialises the rewarded-video service,
// reads the exit question, starts suspension tracking and loads the stored settings.
#pragma once
#include "runtime/component.h"

namespace qv {

class App;

// Runs the start-up sequence; exposed for tests and for hosts that start without a screen.
void run_startup(App& app);

// Hosted by the first screen; does its work once per run, in its creation.
class AppStartup : public Component {
 public:
  explicit AppStartup(App& app) : app_(app) {}
  void on_create() override;
  void on_draw(Canvas&) override {}
  const char* type_name() const override { return "AppStartup"; }

 private:
  App& app_;
};

}  // namespace qv
