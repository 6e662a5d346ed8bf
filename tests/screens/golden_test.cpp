// Golden screenshots: each clock screen at two times, rendered by the headless driver and
// compared with the picture checked in beside this file. A mismatch writes NAME.actual.png
// and NAME.diff.png (differing pixels red over a faded expected picture) next to the golden.
// scripts/update_goldens.sh renders them anew when a screen is meant to look different.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "app/headless/host.h"
#include "app/headless/options.h"
#include "art/art.h"
#include "runtime/png.h"
#include "support/png_load.h"
#include "core/screen_ids.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The goldens are stored at half the logical size: small files, and a 2 x 2 average that
// smooths the edge pixels where floating-point rounding differs between builds.
constexpr int kShrink = 2;
// A pixel differs when a channel moves by more than this; a picture fails when more than
// kMaxDiffering of its pixels differ. Anti-aliasing noise stays below both; a changed
// digit, colour or control far exceeds them.
constexpr int kChannelTolerance = 24;
constexpr double kMaxDiffering = 0.001;
// Long enough for every pop-in to settle, short of the next second's flip.
constexpr int kFrames = 40;

struct Case {
  const char* screen;
  const char* time;  // UTC; a tenth past the second so that no flip is under way
  const char* tag;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.screen << " at " << c.time; }

fs::path golden_dir() { return fs::path(QV_SOURCE_DIR) / "tests/screens/golden"; }

const ImageLibrary& art_at_scale_1() {
  static const ImageLibrary lib = [] {
    ImageLibrary l;
    art::build_all(l, 1.0);
    return l;
  }();
  return lib;
}

Bitmap render(const Case& c) {
  HostOptions o;
  std::string error;
  const std::optional<int64_t> start = parse_local_time(c.time, o.zone, &error);
  EXPECT_TRUE(start) << error;
  o.start_utc_us = start.value_or(0);
  o.load_art = [](ImageLibrary& images, double) { images = art_at_scale_1(); };
  HeadlessHost host(std::move(o));
  host.runtime().goto_screen(c.screen);
  host.run_frames(kFrames);
  EXPECT_EQ(host.runtime().screen(), c.screen);
  return host.canvas().pixels();
}

Bitmap shrink(const Bitmap& in) {
  Bitmap out(in.width / kShrink, in.height / kShrink);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      int sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < kShrink; ++dy) {
        for (int dx = 0; dx < kShrink; ++dx) {
          const Rgba& p = in.at(x * kShrink + dx, y * kShrink + dy);
          sum[0] += p.r;
          sum[1] += p.g;
          sum[2] += p.b;
          sum[3] += p.a;
        }
      }
      constexpr int n = kShrink * kShrink;
      out.at(x, y) = Rgba{uint8_t((sum[0] + n / 2) / n), uint8_t((sum[1] + n / 2) / n), uint8_t((sum[2] + n / 2) / n),
                          uint8_t((sum[3] + n / 2) / n)};
    }
  }
  return out;
}

int channel_gap(const Rgba& a, const Rgba& b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

class GoldenScreens : public ::testing::TestWithParam<Case> {};

TEST_P(GoldenScreens, MatchTheCheckedInPicture) {
  const Case& c = GetParam();
  const std::string name = std::string(c.screen) + "_" + c.tag;
  const fs::path expected_path = golden_dir() / (name + ".png");
  const fs::path actual_path = golden_dir() / (name + ".actual.png");
  const fs::path diff_path = golden_dir() / (name + ".diff.png");
  const Bitmap actual = shrink(render(c));

  if (const char* update = std::getenv("QV_UPDATE_GOLDENS"); update != nullptr && std::string(update) == "1") {
    ASSERT_TRUE(save_png(expected_path.string(), actual)) << "cannot write " << expected_path;
    fs::remove(actual_path);
    fs::remove(diff_path);
    return;
  }

  Bitmap expected;
  // Room for a golden of another size, which then fails as a mismatch.
  ASSERT_TRUE(load_png(expected_path.string(), expected, int64_t{4} * actual.width * actual.height))
      << "no golden " << expected_path << ": render it with scripts/update_goldens.sh";
  int differing = 0;
  Bitmap diff(actual.width, actual.height);
  const bool same_size = expected.width == actual.width && expected.height == actual.height;
  if (same_size) {
    for (int y = 0; y < actual.height; ++y) {
      for (int x = 0; x < actual.width; ++x) {
        const Rgba& e = expected.at(x, y);
        if (channel_gap(e, actual.at(x, y)) > kChannelTolerance) {
          ++differing;
          diff.at(x, y) = Rgba{255, 0, 0, 255};
        } else {
          const uint8_t grey = uint8_t(((e.r + e.g + e.b) / 3) / 4 + 160);
          diff.at(x, y) = Rgba{grey, grey, grey, 255};
        }
      }
    }
  }
  const double share = double(differing) / (double(actual.width) * actual.height);
  if (same_size && share <= kMaxDiffering) {
    fs::remove(actual_path);
    fs::remove(diff_path);
    return;
  }
  save_png(actual_path.string(), actual);
  if (same_size) save_png(diff_path.string(), diff);
  ADD_FAILURE() << name << ": " << differing << " pixels (" << share * 100 << "%) differ"
                << (same_size ? "" : " (the sizes differ)") << "; actual " << actual_path.string()
                << (same_size ? ", diff " + diff_path.string() : std::string());
}

// Two times far apart in every field: morning and evening hours (the 12-hour pass), other
// minutes, seconds, day, month and weekday.
const Case kCases[] = {
    {screen::kMainRoom, "2026-03-14 09:41:27.100", "0941"},
    {screen::kMainRoom, "2026-11-29 21:58:05.100", "2158"},
    {screen::kRoomSec, "2026-03-14 09:41:27.100", "0941"},
    {screen::kRoomSec, "2026-11-29 21:58:05.100", "2158"},
    {screen::kRoomMonyoil, "2026-03-14 09:41:27.100", "0941"},
    {screen::kRoomMonyoil, "2026-11-29 21:58:05.100", "2158"},
    {screen::kRoomStopw, "2026-03-14 09:41:27.100", "0941"},
    {screen::kRoomStopw, "2026-11-29 21:58:05.100", "2158"},
    {screen::kRoomTimer, "2026-03-14 09:41:27.100", "0941"},
    {screen::kRoomTimer, "2026-11-29 21:58:05.100", "2158"},
    {screen::kRoomAnalog, "2026-03-14 09:41:27.100", "0941"},
    {screen::kRoomAnalog, "2026-11-29 21:58:05.100", "2158"},
    // The alert settings screens on a first run (the catalogue with its gold-needed notices).
    {screen::kTimeRoom, "2026-03-14 09:41:27.100", "first"},
    {screen::kTimeVibrateRoom, "2026-03-14 09:41:27.100", "first"},
    {screen::kVibrateRoom, "2026-03-14 09:41:27.100", "first"},
    {screen::kBeepRoom, "2026-03-14 09:41:27.100", "first"},
};

INSTANTIATE_TEST_SUITE_P(Screens, GoldenScreens, ::testing::ValuesIn(kCases), [](const auto& row) {
  return std::string(row.param.screen) + "_" + row.param.tag;
});

}  // namespace
}  // namespace qv
