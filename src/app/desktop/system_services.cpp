// Desktop backend: the system services (see system_services.h).
#include "app/desktop/system_services.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <cstdio>
#include <filesystem>

#include "app/common/data_dirs.h"
#include "app/common/fonts.h"
#include "app/common/store_link.h"

namespace qv::desktop {

namespace {

LocaleCodes system_locale() {
  const LocaleCodes fallback;
  SDL_Locale* list = SDL_GetPreferredLocales();
  if (list == nullptr) return fallback;
  LocaleCodes out = fallback;
  // The first usable entry is the user's first choice.
  for (const SDL_Locale* l = list; l->language != nullptr; ++l) {
    if (auto codes = locale_from_parts(l->language, l->country ? l->country : "")) {
      out = *codes;
      break;
    }
  }
  SDL_free(list);
  return out;
}

int64_t now_ms() { return static_cast<int64_t>(SDL_GetTicks64()); }

}  // namespace

DesktopSystem::DesktopSystem(const std::string& locale_override) : random_(std::random_device{}()) {
  const auto overridden = locale_override.empty() ? std::nullopt : parse_locale(locale_override);
  locale_ = overridden ? *overridden : system_locale();
  font_ = first_text_font();
  if (font_.empty()) std::fprintf(stderr, "quorvane: no text font found (install fonts-roboto or fonts-dejavu-core)\n");
  language_dir_ = default_language_dir();
}

void DesktopSystem::ask_question(const std::string& text, std::function<void(bool)> answered) {
  if (question_) {
    question_(text, std::move(answered));
    return;
  }
  // Without a way to ask, the safe answer is the one that keeps the app running.
  std::fprintf(stderr, "quorvane: cannot show the question \"%s\"\n", text.c_str());
  answered(false);
}

void DesktopSystem::set_screen_power_saving(bool enabled) {
  power_saving_ = enabled;
  apply_screen_saver();
}

void DesktopSystem::set_window_visible(bool visible) {
  visible_ = visible;
  apply_screen_saver();
}

void DesktopSystem::apply_screen_saver() {
  if (power_saving_ || !visible_) {
    SDL_EnableScreenSaver();
  } else {
    SDL_DisableScreenSaver();
  }
}

bool DesktopSystem::network_connected() const {
  // Asked about once per frame at most; the interface list changes far more slowly.
  const int64_t now = now_ms();
  if (network_checked_ms_ >= 0 && now - network_checked_ms_ < 5000) return network_cached_;
  network_checked_ms_ = now;
  network_cached_ = false;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return network_cached_;
  for (const ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
    if (i->ifa_addr == nullptr) continue;
    const bool up = (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING) && !(i->ifa_flags & IFF_LOOPBACK);
    const int family = i->ifa_addr->sa_family;
    if (up && (family == AF_INET || family == AF_INET6)) {
      network_cached_ = true;
      break;
    }
  }
  freeifaddrs(list);
  return network_cached_;
}

double DesktopSystem::random_unit() {
  // 53 random bits: uniform on [0, 1), never 1.
  return static_cast<double>(random_() >> 11) * (1.0 / 9007199254740992.0);
}

void DesktopSystem::open_store_link(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) == 0) return;
  // A desktop rarely has a handler for market: links; the same page exists on the web.
  const std::string page = web_url_for_store_link(url);
  if (!page.empty() && page != url) SDL_OpenURL(page.c_str());
}

}  // namespace qv::desktop
