/*
 * Builds the app context around the given services; the runtime is held by reference and must
 * outlive it.
 */
#include "core/app.h"

#include <cassert>

namespace qv {

App::App(Runtime& runtime, Services services, AppConfig cfg)
    : rt(runtime), svc(services), config(std::move(cfg)), settings(*services.files) {
  assert(svc.calendar && svc.files && svc.sound && svc.vibration && svc.banner && svc.interstitial &&
         svc.rewarded && svc.system && "every service must be provided");
}

}  // namespace qv
