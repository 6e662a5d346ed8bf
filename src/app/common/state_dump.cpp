/*
 * Writes the state's fields and the runtime's components as two keyed members, "fields" and
 * "components". Each function starts with a key, so the caller must already have an object open in
 * the writer and must close it afterwards.
 */
#include "app/common/state_dump.h"

#include <string>

#include "core/app_state.h"
#include "runtime/runtime.h"

namespace qv {

void write_state_fields(JsonWriter& out, AppState& state) {
  out.key("fields").begin_object();
  state.for_each_field([&](const std::string& name, double& value) { out.key(name).number(value); });
  out.key("app_exit").string(state.app_exit);
  out.key("bannerId").string(state.bannerId);
  out.end_object();
}

void write_components(JsonWriter& out, const Runtime& rt) {
  out.key("components").begin_array();
  for (const Component* c : rt.components()) {
    const Rect area = c->touch_area();
    out.begin_object().key("type").string(c->type_name());
    // Left out when empty, so readers must treat "role" as optional.
    if (const std::string role = c->role(); !role.empty()) out.key("role").string(role);
    out.key("x").number(c->x).key("y").number(c->y);
    out.key("left").number(area.left).key("top").number(area.top).key("w").number(area.w).key("h").number(area.h);
    out.key("depth").number(c->depth).key("image").number(c->image).key("frame").number(c->current_frame());
    out.key("events").number(c->pointer_events);
    out.end_object();
  }
  out.end_array();
}

}  // namespace qv
