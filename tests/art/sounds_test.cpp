// The synthesised chime and timer alarm, and the vibration patterns of the catalogue.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "art/sounds.h"
#include "art/vibration_patterns.h"

namespace qv::art {
namespace {

// Covers the half-open range [from, to), so `to` must be greater than `from`; an empty range would
// divide zero by zero. Each product is formed in double, so squaring loud samples over a long
// range cannot overflow an integer.
double rms(const std::vector<int16_t>& pcm, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(pcm[i]) * pcm[i];
  return std::sqrt(sum / double(to - from));
}

// Widening to int before abs lets -32768 count as 32768, which int16_t cannot hold. An empty
// buffer gives 0.
int peak(const std::vector<int16_t>& pcm) {
  int p = 0;
  for (int16_t v : pcm) p = std::max(p, std::abs(int(v)));
  return p;
}

// Bursts of sound separated by at least 20 ms of silence.
int bursts(const std::vector<int16_t>& pcm, int rate) {
  // Whole samples per window: 40 at 8000, 220 at 44100. A rate below 200 would give 0 and the loop
  // below would never advance.
  const size_t window = static_cast<size_t>(rate / 200);  // 5 ms
  int count = 0;
  // Starts as if after a long silence, so a sound that is loud from its first window still counts
  // as a burst.
  int quiet = 100;
  // A last stretch shorter than one window is left out.
  for (size_t at = 0; at + window <= pcm.size(); at += window) {
    const bool loud = rms(pcm, at, at + window) > 1000;
    // Four quiet windows of 5 ms make the 20 ms gap; a shorter dip leaves the sound on both sides
    // as one burst.
    if (loud && quiet >= 4) ++count;
    quiet = loud ? 0 : quiet + 1;
  }
  return count;
}

TEST(Sounds, ChimeIsABellThatDiesAway) {
  for (int rate : {8000, 22050, 44100, 48000}) {
    SCOPED_TRACE(rate);
    const std::vector<int16_t> pcm = synthesise_sound(1, rate);
    const double seconds = double(pcm.size()) / rate;
    EXPECT_GE(seconds, 1.0);
    EXPECT_LE(seconds, 2.0);
    EXPECT_GT(peak(pcm), 20000);
    EXPECT_LT(peak(pcm), 32000);  // headroom, never clipped
    const size_t q = pcm.size() / 4;
    // Decay check: the last quarter's RMS must be below an eighth of the first quarter's.
    EXPECT_LT(rms(pcm, 3 * q, pcm.size()) * 8, rms(pcm, 0, q));
    // A buffer that begins or ends far from zero would jump against the surrounding silence and be
    // heard as a click.
    EXPECT_LT(std::abs(int(pcm.front())), 200);
    EXPECT_LT(std::abs(int(pcm.back())), 200);
    EXPECT_EQ(bursts(pcm, rate), 1);
  }
}

TEST(Sounds, TimerAlarmIsFourShortBeeps) {
  for (int rate : {8000, 44100, 48000}) {
    SCOPED_TRACE(rate);
    const std::vector<int16_t> pcm = synthesise_sound(2, rate);
    const double seconds = double(pcm.size()) / rate;
    EXPECT_GT(seconds, 0.5);
    EXPECT_LT(seconds, 1.2);
    EXPECT_EQ(bursts(pcm, rate), 4);
    EXPECT_LT(peak(pcm), 32000);
    EXPECT_LT(std::abs(int(pcm.front())), 200);
  }
}

// Sound 0, the sound screen's tone: two short notes, over well before the chime would be,
// and of its own kind (neither the chime's length nor the alarm's four beeps).
TEST(Sounds, PreviewToneIsTwoShortNotes) {
  for (int rate : {8000, 44100, 48000}) {
    SCOPED_TRACE(rate);
    const std::vector<int16_t> pcm = synthesise_sound(0, rate);
    const double seconds = double(pcm.size()) / rate;
    EXPECT_GT(seconds, 0.25);
    EXPECT_LT(seconds, 0.6);
    EXPECT_GT(peak(pcm), 20000);
    EXPECT_LT(peak(pcm), 32000);
    EXPECT_LT(std::abs(int(pcm.front())), 200);
    EXPECT_LT(std::abs(int(pcm.back())), 200);
    EXPECT_NE(pcm, synthesise_sound(1, rate));
    EXPECT_LE(bursts(pcm, rate), 2);
  }
}

TEST(Sounds, UnknownIdsAndAbsurdRatesGiveNothing) {
  struct Row {
    int id, rate;
  };
  // The first three rows vary the id at a good rate, the others the rate at a good id. 7999 is one
  // below the 8000 at which the tests above expect sound.
  for (const Row r : {Row{3, 44100}, Row{486, 44100}, Row{-1, 44100}, Row{1, 0}, Row{1, -44100},
                      Row{2, 7999}, Row{2, 192001}, Row{1, 1 << 30}}) {
    SCOPED_TRACE(std::to_string(r.id) + " at " + std::to_string(r.rate));
    EXPECT_TRUE(synthesise_sound(r.id, r.rate).empty());
  }
}

TEST(VibrationPatterns, EachCatalogueEffectHasItsOwnShape) {
  std::vector<int> catalogue = {0, 1, 2, 33, 112, 999};
  for (int n = 4; n <= 21; ++n) catalogue.push_back(n);
  std::set<std::vector<int>> seen;
  for (int effect : catalogue) {
    SCOPED_TRACE(effect);
    const std::vector<int> p = vibration_pattern(effect);
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.size() % 2, 1u) << "starts and ends with on";
    int total = 0;
    for (int ms : p) {
      EXPECT_GT(ms, 0);
      total += ms;
    }
    EXPECT_LE(total, 3000);
    // insert() reports false for a pattern already in the set, so a clash is flagged at the later
    // of the two effects, which the trace names.
    EXPECT_TRUE(seen.insert(p).second) << "same as another effect";
  }
}

// 3, 22, 32 and 34 lie right beside catalogue numbers, so a range check that is one too wide shows
// up here.
TEST(VibrationPatterns, NumbersOutsideTheCatalogueAreEmpty) {
  for (int effect : {3, 22, 32, 34, 486, 1000, -1}) EXPECT_TRUE(vibration_pattern(effect).empty()) << effect;
}

}  // namespace
}  // namespace qv::art
