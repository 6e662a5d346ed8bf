// The suspension record ("luxtime.ini") and the exit question shared by every screen.
#pragma once

#include "platform/calendar.h"

namespace qv {

class App;

// Reads the record and restarts the warm-up.
void ltime_start(App& app);
// One warm-up or measuring step; called twice in every clock update, with the update's
// calendar reading (the first form reads the calendar itself).
void ltime_step(App& app);
void ltime_step(App& app, const LocalTime& now);
// Writes the record with the current second of the year and year. False when the write
// failed (the file store reports why; the app shows nothing).
bool ltime_save(App& app);
// The Back-key handler: asks the exit question (once per frame, however many components
// answer Back) and on Yes saves the record and ends the app.
void exit_question(App& app);

}  // namespace qv
