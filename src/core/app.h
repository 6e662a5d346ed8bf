// The app context every app component is built with: the state record, the platform
// services, the runtime that hosts the components and the settings store.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "core/app_state.h"
#include "core/app_slots.h"
#include "core/settings_store.h"
#include "platform/services.h"
#include "runtime/runtime.h"

namespace qv {

struct AppConfig {
  // Ids of the advertising units and the rewarded-video game; settings of the ad service.
  std::string rewarded_game_id = "quorvane-rewarded";
  std::string banner_unit_id = "quorvane-banner";
  std::string interstitial_unit_id = "quorvane-interstitial";
  // Store package ids: this app's own (the review link) and its other edition's (the
  // edition advert of the settings menu).
  std::string own_package_id = "app.quorvane.clock";
  std::string other_edition_package_id = "app.quorvane.clock.pro";
};

class App {
 public:
  App(Runtime& runtime, Services services, AppConfig config = {});

  AppState state;
  Runtime& rt;
  Services svc;
  AppConfig config;
  SettingsStore settings;

  double fps() const { return rt.fps(); }
  // Current second of the year in local time, from the calendar service.
  double now_second_of_year() const { return svc.calendar->second_of_year(); }

  // State of the layers above core, each in a slot of the type its owner defines. Slots
  // are created on first use, so a const App may hand one out too.
  template <class T>
  T& slot() const {
    return slots_.get<T>();
  }

  // Start-up runs once per run, whichever screen hosts it.
  bool started = false;
  // Runs at the end of start-up, after the stored settings are loaded (the rewards layer
  // checks the gold it finds there).
  std::function<void(App&)> after_startup_load;
  // Frame in which the exit question was last asked: one Back press asks once, however
  // many components answer Back.
  uint64_t exit_question_frame = UINT64_MAX;

 private:
  mutable AppSlots slots_;
};

}  // namespace qv
