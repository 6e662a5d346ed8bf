#include "core/suspension.h"

#include <cmath>

#include "core/app.h"

namespace qv {
namespace {

constexpr const char* kRecordFile = "luxtime.ini";
constexpr const char* kRecordSection = "lux";
constexpr int kWarmUpSteps = 10;

// Values no calendar produces; a year like that would also overflow the end-of-year
// computation.
bool plausible_year(double y) { return std::fabs(y) <= 1e6 && y == std::trunc(y); }
bool plausible_second(double s) { return std::fabs(s) <= 1e9; }

double second_of_year(const LocalTime& t) {
  return second_of_year_of(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

}  // namespace

void ltime_start(App& app) {
  AppState& st = app.state;
  st.ltime = 0;
  st.loadtime = 0;
  const LocalTime t = app.svc.calendar->now();
  const double now = second_of_year(t);
  const std::vector<double> rec =
      app.settings.read_numbers(kRecordFile, kRecordSection, {{"time", now}, {"year", double(t.year)}});
  st.luxtime_backup = plausible_second(rec[0]) ? rec[0] : now;
  st.luxyear_backup = plausible_year(rec[1]) ? rec[1] : double(t.year);
}

void ltime_step(App& app) {
  if (app.state.loadtime < kWarmUpSteps - kEpsilon) {
    app.state.loadtime += 1;
    return;
  }
  ltime_step(app, app.svc.calendar->now());
}

void ltime_step(App& app, const LocalTime& t) {
  AppState& st = app.state;
  if (st.loadtime < kWarmUpSteps - kEpsilon) {
    st.loadtime += 1;
    return;
  }
  const double now = second_of_year(t);
  if (near(st.luxyear_backup, t.year)) {
    st.ltime = now - st.luxtime_backup;
  } else {
    // A record from another year (a later one too) counts from the end of its year.
    const int year = plausible_year(st.luxyear_backup) ? int(st.luxyear_backup) : t.year;
    const double end_of_year = second_of_year_of(year, 12, 31, 24, 60, 60);
    st.ltime = now + end_of_year - st.luxtime_backup;
  }
}

bool ltime_save(App& app) {
  const LocalTime t = app.svc.calendar->now();
  // Both keys in one replacement of the file, so the record is never half old, half new.
  return app.settings.write_numbers(kRecordFile, kRecordSection, {{"time", second_of_year(t)}, {"year", double(t.year)}});
}

void exit_question(App& app) {
  // Several components answer Back (a screen controller and the settings menu); one press
  // asks once.
  if (app.exit_question_frame == app.rt.frame()) return;
  app.exit_question_frame = app.rt.frame();
  app.svc.system->ask_question(app.state.app_exit, [&app](bool yes) {
    if (!yes) return;
    ltime_save(app);
    // Only the platform is told: the host answers end_app by running the runtime's app end
    // (where clock components save the record once more, harmlessly) and leaving its loop.
    app.svc.system->end_app();
  });
}

}  // namespace qv
