// Desktop backend: the sound player on SDL audio.
//
// Implements: sounds by id, synthesised once per id and cached, mixed in the audio callback
// with several voices so a chime and a preview overlap. The device opens on the first sound
// and closes after a few idle seconds, so a silent clock costs no audio thread. Lacks: volume
// control (the system mixer's), and on a machine without audio it stays silent after one
// log line.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/services.h"

namespace qv::desktop {

class SdlSoundPlayer : public SoundPlayer {
 public:
  SdlSoundPlayer() = default;
  ~SdlSoundPlayer() override;
  SdlSoundPlayer(const SdlSoundPlayer&) = delete;
  SdlSoundPlayer& operator=(const SdlSoundPlayer&) = delete;

  void play(int sound_id) override;
  // Call now and then from the main loop: closes the device once it has been idle a while.
  void tick(int64_t now_ms);

  static constexpr int kMaxVoices = 8;
  static constexpr int64_t kIdleCloseMs = 3000;

 private:
  struct Voice {
    std::shared_ptr<const std::vector<int16_t>> pcm;
    size_t position = 0;
  };
  bool open_device();
  void close_device();
  static void callback(void* self, Uint8* stream, int bytes);
  void mix(int16_t* out, int samples);

  SDL_AudioDeviceID device_ = 0;
  int rate_ = 0;
  bool unavailable_ = false;
  int64_t last_busy_ms_ = 0;
  // Keyed by sound id; cleared when a device with another rate opens.
  std::map<int, std::shared_ptr<const std::vector<int16_t>>> cache_;
  int cache_rate_ = 0;
  // Shared with the audio thread: touched only with the device locked.
  std::vector<Voice> voices_;
};

}  // namespace qv::desktop
