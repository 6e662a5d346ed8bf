// Advertising services for frontends without an advertising network (desktop, web): they
// take every call and show nothing. The banner keeps a standard phone banner's size, so
// layouts that read it stay as on a phone; the interstitial and the rewarded video are
// never ready, so the app never waits on them.
//
// Each says once on stderr that it is unavailable when given a place to name ("the
// desktop"), and stays silent without one.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "platform/services.h"
#include "runtime/geometry.h"

namespace qv {

namespace detail {

class OneNotice {
 public:
  explicit OneNotice(const char* where) : where_(where) {}
  void say(const char* what) {
    if (where_ != nullptr && !said_) std::fprintf(stderr, "quorvane: %s are not available on %s yet\n", what, where_);
    said_ = true;
  }

 private:
  const char* where_;
  bool said_ = false;
};

}  // namespace detail

class InertBanner : public BannerService {
 public:
  explicit InertBanner(const char* where = nullptr) : notice_(where) {}
  void init(const std::string&) override { notice_.say("banner adverts"); }
  void add(const std::string&, int) override {}
  double width() const override { return 320; }
  double height() const override { return 50; }
  void move(double, double) override {}
  void remove() override {}
  double display_width() const override { return kLogicalWidth; }
  double display_height() const override { return kLogicalHeight; }

 private:
  detail::OneNotice notice_;
};

class InertInterstitial : public InterstitialService {
 public:
  explicit InertInterstitial(const char* where = nullptr) : notice_(where) {}
  void init(const std::string&) override { notice_.say("interstitial adverts"); }
  void load() override {}
  std::string status() const override { return "Unavailable"; }
  void show() override {}

 private:
  detail::OneNotice notice_;
};

class InertRewardedVideo : public RewardedVideoService {
 public:
  explicit InertRewardedVideo(const char* where = nullptr) : notice_(where) {}
  void init(const std::string&) override { notice_.say("rewarded videos"); }
  bool ready() const override { return false; }
  void show() override {}
  std::vector<ServiceEvent> take_events() override { return {}; }

 private:
  detail::OneNotice notice_;
};

}  // namespace qv
