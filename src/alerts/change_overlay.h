// The vibration effect's change overlay: its six components form one on-demand group, kept
// in the app's slot of this type. The alerts layer fills it; the settings menu's vibration
// entry takes the overlay down (when all of it is up) before it leaves the screen.
#pragma once
#include "core/app.h"
#include "kit/on_demand_group.h"

namespace qv {

struct ChangeOverlayGroup : kit::OnDemandGroup {};
inline kit::OnDemandGroup& change_overlay(App& app) { return app.slot<ChangeOverlayGroup>(); }

}  // namespace qv
