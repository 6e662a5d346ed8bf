// The rewards layer's wiring: the rewarded-video events, the gold loaded at start-up and
// the store links of the review reward and the other edition's advert.
#pragma once
#include <optional>
#include <string>

#include "platform/services.h"

namespace qv {

class App;

// Installs the frame's service pump (rewarded-video events) and the start-up gold load.
// Safe to call again.
void register_rewards(App& app);

// Drains the rewarded-video service: each completed, unskipped video credits 1 gold and
// saves it at once, then every live RewardListener receives the event.
void deliver_video_events(App& app);

// The "skipped" value of a video-completed event: 0 watched to the end, 1 skipped; nullopt
// for any other event, or one whose "skipped" is missing or unreadable.
std::optional<double> completed_video_skipped(const ServiceEvent& event);

// "market://details?id=" + the package id.
std::string store_link(const std::string& package_id);

}  // namespace qv
