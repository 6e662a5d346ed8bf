// Desktop backend: the sound player on SDL audio (see sound_player.h).
#include "app/desktop/sound_player.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "art/sounds.h"

namespace qv::desktop {

// Plays short mono sounds by mixing them on SDL's audio thread. A play request opens the device on
// demand, fetches or synthesises samples at the device's rate and queues a voice; SDL then pulls
// blocks through the callback into the mixer, which drops finished voices. The voice list is
// shared by both threads, so the main thread locks the device around it while the device is open.
SdlSoundPlayer::~SdlSoundPlayer() { close_device(); }

bool SdlSoundPlayer::open_device() {
  if (device_ != 0) return true;
  // One failure is remembered for the object's lifetime, so later sounds neither retry nor log
  // again.
  if (unavailable_) return false;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "quorvane: no audio (%s); sounds stay silent\n", SDL_GetError());
    unavailable_ = true;
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &SdlSoundPlayer::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    std::fprintf(stderr, "quorvane: cannot open the audio device (%s); sounds stay silent\n", SDL_GetError());
    unavailable_ = true;
    return false;
  }
  // Only the frequency may differ from the request; SDL converts format and channel count itself.
  rate_ = have.freq;
  voices_.reserve(kMaxVoices);
  return true;
}

void SdlSoundPlayer::close_device() {
  if (device_ == 0) return;
  // Closing ends the callback first, so the voices can be cleared without the lock.
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  voices_.clear();
}

void SdlSoundPlayer::play(int sound_id) {
  if (!open_device()) return;
  if (cache_rate_ != rate_) {
    cache_.clear();
    cache_rate_ = rate_;
  }
  auto& pcm = cache_[sound_id];
  if (!pcm) pcm = std::make_shared<const std::vector<int16_t>>(art::synthesise_sound(sound_id, rate_));
  if (pcm->empty()) return;  // an id the app does not know: quietly nothing
  SDL_LockAudioDevice(device_);
  // At eight voices the oldest is cut off to make room.
  if (static_cast<int>(voices_.size()) >= kMaxVoices) voices_.erase(voices_.begin());
  voices_.push_back({pcm, 0});
  SDL_UnlockAudioDevice(device_);
  SDL_PauseAudioDevice(device_, 0);
  // Same clock that tick's now_ms must use, or the idle time is meaningless.
  last_busy_ms_ = static_cast<int64_t>(SDL_GetTicks64());
}

void SdlSoundPlayer::tick(int64_t now_ms) {
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  const bool busy = !voices_.empty();
  SDL_UnlockAudioDevice(device_);
  if (busy) {
    last_busy_ms_ = now_ms;
  } else if (now_ms - last_busy_ms_ > kIdleCloseMs) {
    close_device();
  }
}

void SdlSoundPlayer::callback(void* self, Uint8* stream, int bytes) {
  static_cast<SdlSoundPlayer*>(self)->mix(reinterpret_cast<int16_t*>(stream), bytes / static_cast<int>(sizeof(int16_t)));
}

void SdlSoundPlayer::mix(int16_t* out, int samples) {
  // Runs on the audio thread with the device locked by SDL.
  for (int i = 0; i < samples; ++i) {
    // Summed in 32 bits: two samples of 30000 make 60000, clamped to 32767 instead of wrapping.
    int32_t sum = 0;
    for (Voice& v : voices_) {
      if (v.position < v.pcm->size()) sum += (*v.pcm)[v.position++];
    }
    out[i] = static_cast<int16_t>(std::clamp<int32_t>(sum, INT16_MIN, INT16_MAX));
  }
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.position >= v.pcm->size(); }),
                voices_.end());
}

}  // namespace qv::desktop
