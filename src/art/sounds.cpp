#include "art/sounds.h"

#include <algorithm>
#include <cmath>

namespace qv::art {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kPeak = 0.8;  // of full scale, leaving headroom for the mixer

// A struck bell: inharmonic partials, the higher ones dying away faster, two of them
// slightly detuned so the tone beats gently as it fades.
std::vector<double> chime(int rate) {
  struct Partial {
    double ratio, amplitude, decay_seconds, detune_hz;
  };
  static constexpr Partial kPartials[] = {
      {0.56, 1.00, 0.55, 0.0}, {0.56, 0.67, 0.50, 1.0}, {0.92, 0.90, 0.40, 0.0}, {0.92, 0.70, 0.36, 1.7},
      {1.19, 0.80, 0.24, 0.0}, {1.70, 0.50, 0.20, 0.0}, {2.00, 0.45, 0.15, 0.0}, {2.74, 0.30, 0.11, 0.0},
      {3.00, 0.25, 0.09, 0.0}, {3.76, 0.15, 0.07, 0.0}, {4.07, 0.12, 0.06, 0.0}};
  constexpr double kFundamental = 587.33;  // D5: bright enough to carry, low enough to stay warm
  constexpr double kLength = 1.6;
  const int n = static_cast<int>(kLength * rate);
  std::vector<double> out(static_cast<size_t>(n), 0.0);
  for (const Partial& p : kPartials) {
    const double freq = kFundamental * p.ratio + p.detune_hz;
    if (freq >= rate / 2.0) continue;  // nothing above Nyquist
    const double w = 2 * kPi * freq / rate;
    const double fall = std::exp(-1.0 / (p.decay_seconds * rate));
    double env = p.amplitude;
    for (int i = 0; i < n; ++i) {
      out[static_cast<size_t>(i)] += env * std::sin(w * i);
      env *= fall;
    }
  }
  // A few milliseconds of attack against the click of an instant start, and a short
  // fade so the tail ends in silence.
  const int attack = rate * 3 / 1000;
  const int release = rate * 60 / 1000;
  for (int i = 0; i < attack; ++i) out[static_cast<size_t>(i)] *= double(i) / attack;
  for (int i = 0; i < release; ++i) out[static_cast<size_t>(n - 1 - i)] *= double(i) / release;
  return out;
}

// Four short, clear beeps: a tone with a little second harmonic, each shaped by raised
// cosine edges so it starts and stops without clicks.
std::vector<double> alarm(int rate) {
  constexpr int kBeeps = 4;
  constexpr double kOn = 0.11, kOff = 0.09, kFreq = 1975.53;  // B6
  constexpr double kEdge = 0.006;
  const int on = static_cast<int>(kOn * rate), period = static_cast<int>((kOn + kOff) * rate);
  const int edge = std::max(1, static_cast<int>(kEdge * rate));
  std::vector<double> out(static_cast<size_t>(period * (kBeeps - 1) + on), 0.0);
  const double w = 2 * kPi * kFreq / rate;
  const bool harmonic = 2 * kFreq < rate / 2.0;
  for (int b = 0; b < kBeeps; ++b) {
    for (int i = 0; i < on; ++i) {
      double env = 1;
      if (i < edge) env = 0.5 - 0.5 * std::cos(kPi * i / edge);
      if (on - 1 - i < edge) env = 0.5 - 0.5 * std::cos(kPi * (on - 1 - i) / edge);
      const double tone = std::sin(w * i) + (harmonic ? 0.25 * std::sin(2 * w * i) : 0.0);
      out[static_cast<size_t>(b * period + i)] = env * tone;
    }
  }
  return out;
}

// The sound screen's tone: two soft, woody notes a fourth apart (E5 then A5), short and
// rounded, so it neither rings like the chime's bell nor beeps like the alarm.
std::vector<double> preview_tone(int rate) {
  constexpr double kNotes[] = {659.26, 880.0};
  constexpr double kStep = 0.14, kDecay = 0.07, kLength = 0.42;
  const int n = static_cast<int>(kLength * rate);
  std::vector<double> out(static_cast<size_t>(n), 0.0);
  const int attack = std::max(1, rate * 4 / 1000);
  for (int k = 0; k < 2; ++k) {
    const int start = static_cast<int>(k * kStep * rate);
    const double w = 2 * kPi * kNotes[k] / rate;
    const double fall = std::exp(-1.0 / (kDecay * rate));
    double env = 1;
    for (int i = 0; start + i < n; ++i) {
      const double rise = i < attack ? double(i) / attack : 1.0;
      // A touch of the fourth harmonic, dying faster, gives the mallet's knock.
      const double knock = 4 * kNotes[k] < rate / 2.0 ? 0.18 * std::sin(4 * w * i) * env * env : 0.0;
      out[static_cast<size_t>(start + i)] += rise * env * (std::sin(w * i) + knock);
      env *= fall;
    }
  }
  const int release = rate * 30 / 1000;
  for (int i = 0; i < release && i < n; ++i) out[static_cast<size_t>(n - 1 - i)] *= double(i) / release;
  return out;
}

std::vector<int16_t> to_pcm(const std::vector<double>& wave) {
  double peak = 0;
  for (double v : wave) peak = std::max(peak, std::abs(v));
  std::vector<int16_t> pcm(wave.size());
  if (peak <= 0) return pcm;
  const double gain = kPeak * 32767 / peak;
  for (size_t i = 0; i < wave.size(); ++i) pcm[i] = static_cast<int16_t>(std::lround(wave[i] * gain));
  return pcm;
}

}  // namespace

std::vector<int16_t> synthesise_sound(int id, int sample_rate) {
  if (sample_rate < kMinSampleRate || sample_rate > kMaxSampleRate) return {};
  switch (id) {
    case 0:
      return to_pcm(preview_tone(sample_rate));
    case 1:
      return to_pcm(chime(sample_rate));
    case 2:
      return to_pcm(alarm(sample_rate));
    default:
      return {};
  }
}

}  // namespace qv::art
