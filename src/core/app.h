// The app context every app component is built with: the state record, the platform
// services, the runtime that hosts the components and the settings store.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "core/app_state.h"
#include "core/settings_store.h"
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
  LocalTime last_reading;       // the local reading, which the draw holds the count against
  int64_t last_elapsed_ms = 0;  // the calendar's steady clock
  // How late the calendar's readings have lately been, in seconds (learnt from frame steps
  // that came short of 1/F).
  double lateness = 0;
  // The UTC second (since 1970) at which new_ss would be 0 in the offset of the second it
  // shows: new_ss + s / 100 past it is the instant the count stands for, on a scale that
  // daylight-saving changes and the new year do not break.
  double count_zero = 0;
  // Steady-clock seconds at which the stopwatch and timer measures count zero.
  double stop_origin = 0;
  double timer_origin = 0;
};

// A component the clock creates and removes on demand outside the control bar (the colour
// picker). Inert until the owning layer sets all three.
struct OnDemandHook {
  std::function<void(App& app, double x, double y)> create;
  std::function<bool(const Runtime& rt)> exists;
  std::function<void(Runtime& rt)> remove;
  bool registered() const { return create && exists && remove; }
};

// One member of the control bar (the mode buttons, the settings menu button). The screens
// layer registers them; the clock layer creates, counts and removes them only through this.
struct BarMember {
  std::string name;
  // Creates the member relative to the clock component's position.
  std::function<void(App& app, double x, double y)> create;
  // How many of its components exist now, and how many exist when it is fully present.
  std::function<int(const Runtime& rt)> count;
  int full_count = 1;
  std::function<void(Runtime& rt)> remove;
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

  // Members of the control bar, in creation order.
  std::vector<BarMember> bar_members;
  // The colour picker of the clock screens, registered by the appearance layer.
  OnDemandHook colour_picker;
  ClockBook clock_book;

  // Start-up runs once per run, whichever screen hosts it.
  bool started = false;
  // Frame in which the exit question was last asked: one Back press asks once, however
  // many components answer Back.
  uint64_t exit_question_frame = UINT64_MAX;
};

}  // namespace qv
