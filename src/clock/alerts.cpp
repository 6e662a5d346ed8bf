#include "clock/alerts.h"

#include "core/app.h"

namespace qv {

namespace {

bool on_hour(const AppState& st, int h) {
  return near(st.cF_hh, h) && near(st.cF_mm, 0) && near(st.cF_ss, 0) && near(st.s, 0);
}

}  // namespace

// A schedule entry rings only when it is exactly 1: a stored 2 (or any other number) stays
// silent until its toggle makes it 0 or 1.
void hourly_alerts(App& app) {
  AppState& st = app.state;
  st.sori_a = 0;
  // Every entry waits for the top of an hour: the other 215,999 frames of the hour at 60
  // frames per second need not look through both schedules.
  if (!(near(st.cF_mm, 0) && near(st.cF_ss, 0) && near(st.s, 0))) return;
  for (int h = 0; h < kHourIndices; ++h) {
    if (near(st.time_on[h], 1) && on_hour(st, h) && !truthy(st.sori_a) && near(st.sound_timer_button, 1)) {
      app.svc.sound->play(static_cast<int>(st.sound_ontime));
      st.sori_a = 1;
    }
  }
  for (int h = 0; h < kHourIndices; ++h) {
    if (near(st.vibrate_time_on[h], 1) && on_hour(st, h) && !truthy(st.sori_a) && near(st.sound_timer_button, 2)) {
      app.svc.vibration->play(static_cast<int>(st.vibrate_ontime));
    }
  }
}

void timer_alarm(App& app) {
  AppState& st = app.state;
  if (!(near(st.cF_timer_hh, 0) && near(st.cF_timer_mm, 0) && near(st.cF_timer_ss, 0))) return;
  if (near(st.timer_buttona, 1)) {
    if (near(st.sound_timer_button, 1)) {
      app.svc.sound->play(kTimerAlarmSoundId);
    } else if (near(st.sound_timer_button, 2)) {
      app.svc.vibration->play(static_cast<int>(st.vibrate_time));
    }
  }
  st.timer_s = 0;
  st.timer_buttona = 0;
}

}  // namespace qv
