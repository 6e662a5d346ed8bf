// The app's part of a state dump, written the same by every frontend that dumps state (the
// headless driver's replies, the web page's test API): every field of the state record and
// every component of the screen. Each frontend adds its own keys around these.
#pragma once
#include "app/common/json_writer.h"

namespace qv {

struct AppState;
class Runtime;

// Key "fields": an object of every named field, then the texts app_exit and bannerId.
void write_state_fields(JsonWriter& out, AppState& state);

// Key "components": an array of every live component, in creation order, with its type,
// role (when it has one), position, touch area, depth, image, frame and pointer events.
void write_components(JsonWriter& out, const Runtime& rt);

}  // namespace qv
