// The app context every app component is built with: the state record, the platform
// services, the runtime that hosts the components and the settings store.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "core/app_state.h"
#include "core/settings_store.h"
#include "kit/on_demand_group.h"
#include "platform/services.h"
#include "runtime/runtime.h"

namespace qv {

struct AppConfig {
  // Ids of the advertising units and the rewarded-video game; settings of the ad service.
  std::string rewarded_game_id = "quorvane-rewarded";
  std::string banner_unit_id = "quorvane-banner";
  std::string interstitial_unit_id = "quorvane-interstitial";
};

class App;

// Bookkeeping of the clock engine (clock/clock_engine.h) kept beside the state record: it
// is not app state anyone else reads, so it stays out of AppState and its dump.
struct ClockBook {
  bool started = false;  // the accumulator has been phased to the wall clock this run
  // The calendar as the previous clock update read it.
  bool have_last = false;
  double last_local_seconds = 0;  // local wall time, seconds since 1970 (jumps with local time)
  int64_t last_elapsed_ms = 0;    // the calendar's steady clock
  // Steady-clock seconds at which the stopwatch and timer measures count zero.
  double stop_origin = 0;
  double timer_origin = 0;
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

  // The control bar's members and the clock screens' colour picker (clock/control_bar.h).
  kit::OnDemandGroup control_bar;
  kit::OnDemandGroup colour_picker;
  ClockBook clock_book;

  // Start-up runs once per run, whichever screen hosts it.
  bool started = false;
  // Frame in which the exit question was last asked: one Back press asks once, however
  // many components answer Back.
  uint64_t exit_question_frame = UINT64_MAX;
};

}  // namespace qv
