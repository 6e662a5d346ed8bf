// Store links on machines without a store app (desktop, web): the store's web page instead.
#pragma once
#include <cctype>
#include <string>
#include <string_view>

namespace qv {

// The page a store link opens: "market://details?id=X" becomes the store's web page for X;
// an http(s) link is kept; anything else opens nothing (empty).
inline std::string web_url_for_store_link(const std::string& link) {
  static constexpr std::string_view kMarket = "market://details?id=";
  if (link.compare(0, kMarket.size(), kMarket) == 0) {
    const std::string id = link.substr(kMarket.size());
    if (id.empty()) return {};
    for (char c : id) {
      // Package ids are letters, digits, dots and underscores; anything else is not one.
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_') return {};
    }
    return "https://play.google.com/store/apps/details?id=" + id;
  }
  if (link.compare(0, 8, "https://") == 0 || link.compare(0, 7, "http://") == 0) return link;
  return {};
}

}  // namespace qv
