/*
 * Turns finished rewarded videos into saved gold. Registration hooks a pump that drains the
 * service's events, credits the unskipped completions and then passes every event to the
 * listeners.
 */
#include "rewards/rewards.h"

#include "core/app.h"
#include "core/ini.h"
#include "rewards/gold.h"
#include "rewards/reward_listener.h"

namespace qv {

std::optional<double> completed_video_skipped(const ServiceEvent& event) {
  const auto type = event.find("type");
  if (type == event.end() || type->second != kVideoCompletedEvent) return std::nullopt;
  const auto skipped = event.find("skipped");
  if (skipped == event.end()) return std::nullopt;
  // SDKs report it as a number or as a boolean word.
  if (skipped->second == "true") return 1;
  if (skipped->second == "false") return 0;
  return parse_number(skipped->second);
}

void deliver_video_events(App& app) {
  for (const ServiceEvent& event : app.svc.rewarded->take_events()) {
    const std::optional<double> skipped = completed_video_skipped(event);
    // Credited here, outside the listener loop, so one video pays 1 gold whether no listener is
    // alive or several are.
    if (skipped && near(*skipped, 0)) earn_gold(app.state, app.settings, kVideoReward);
    for (RewardListener* l : app.rt.all<RewardListener>()) l->receive(event);
  }
}

std::string store_link(const std::string& package_id) { return "market://details?id=" + package_id; }

void register_rewards(App& app) {
  // The pump keeps a reference to the app, which must outlive it; the start-up hook is handed the
  // app instead.
  app.rt.set_service_pump([&app](Runtime&) { deliver_video_events(app); });
  app.after_startup_load = [](App& a) { load_gold(a.state, a.settings); };
}

}  // namespace qv
