#include "art/vibration_patterns.h"

namespace qv::art {

std::vector<int> vibration_pattern(int effect) {
  switch (effect) {
    // The free effects: plain, recognisable shapes.
    case 0: return {400};                                   // one buzz
    case 1: return {120, 100, 120};                         // double tap
    case 2: return {90, 80, 90, 80, 90};                    // triple tap
    case 33: return {800};                                  // long hum
    case 112: return {90, 90, 160};                         // heartbeat
    case 999: return {100, 80, 100, 80, 100, 200, 300, 100, 300, 100, 300, 200, 100, 80, 100, 80, 100};  // S O S
    // The paid effects.
    case 4: return {60, 60, 60, 60, 60, 60, 60};            // rapid four
    case 5: return {200, 100, 200, 100, 600};               // knock, knock, hold
    case 6: return {50, 50, 100, 50, 150, 50, 200};         // swelling
    case 7: return {300, 150, 150, 150, 60};                // fading
    case 8: return {100, 400, 100, 400, 100};               // slow ticks
    case 9: return {500, 200, 500};                         // two long
    case 10: return {30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30};  // flutter
    case 11: return {150, 75, 150, 75, 150, 75, 450};       // march
    case 12: return {250, 250, 250, 250, 250, 250, 250};    // alarm bell
    case 13: return {80, 80, 80, 300, 250};                 // quick, quick, slow
    case 14: return {700, 100, 100};                        // long then a flick
    case 15: return {40, 160, 40, 160, 40, 160, 40, 160, 40};  // raindrops
    case 16: return {120, 60, 120, 60, 120, 400, 120, 60, 120, 60, 120};  // two triplets
    case 17: return {1000};                                 // one second
    case 18: return {100, 100, 300, 100, 100, 100, 300};    // short, long, short, long
    case 19: return {60, 40, 80, 40, 100, 40, 120, 40, 140, 40, 160};  // ramp
    case 20: return {400, 400, 400};                        // slow pair
    case 21: return {200, 50, 50, 50, 50, 50, 200};         // bookends
    default: return {};
  }
}

}  // namespace qv::art
