#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "sound/audio_sample_ring.h"
#include "sound/mixer_rings.h"
#include "sound/sound_sample_ref.h"

namespace vb {

inline constexpr std::size_t kMixerChannelCount = 64;
inline constexpr std::size_t kFixedVoiceCount = 8;
inline constexpr std::size_t kOneShotVoiceCount = 8;
inline constexpr std::size_t kCutsceneStreamSlotCount = 2;
inline constexpr std::size_t kMusicStreamSlot = 2;  // after the cut-scene slots
inline constexpr std::size_t kStreamSlotCount = 3;
inline constexpr std::uint32_t kStreamWindowFrames = 256;
// Room for messages that give references back while the message ring is full; see
// SoundMixer::returns.
inline constexpr std::size_t kMixerReturnCapacity = 64;

// A world sound, addressed by the id the front end chose; played once.
struct MixerChannel {
  std::uint32_t id = 0;  // 0 = free
  float current_left = 0;
  float current_right = 0;
  float target_left = 0;
  float target_right = 0;
  std::uint32_t position = 0;  // output frames since the start
  SoundSampleRef sample;
  bool stop_requested = false;
};

// A looping ambient sound, addressed by its index.
struct FixedVoice {
  SoundSampleRef sample;  // none = free
  float current_left = 0;
  float current_right = 0;
  float target_left = 0;
  float target_right = 0;
  std::uint32_t position = 0;  // output frames since the start
  bool stop_requested = false;
};

// A menu sound: fire and forget, untouched by the pause and the filter.
struct OneShotVoice {
  SoundSampleRef sample;  // none = free
  float left = 0;
  float right = 0;
  std::uint32_t position = 0;  // output frames
};

// A stream pulled from an AudioSampleRing through a window of frames taken from it.
struct StreamSlot {
  bool active = false;
  AudioSampleRingRef ring;
  std::uint32_t sample_rate = 0;
  float volume = 0;
  std::uint32_t step16 = 0;           // stream frames per output frame, 16.16
  std::uint32_t frames_consumed = 0;  // output frames mixed since the start
  std::array<StereoFrame, kStreamWindowFrames> window{};
  std::uint32_t window_start = 0;  // stream frame number of window[0]
  std::uint32_t window_fill = 0;
};

// The mixer's state. Created by the front end; from the unpausing of the audio device until
// its closing only the audio callback touches it, and the main thread talks to it through the
// two rings alone.
struct SoundMixer {
  MixerCommandRingRef command_ring;
  MixerMessageRingRef message_ring;
  std::uint32_t device_rate = 1;  // Hz; set once the device is open, before it runs

  bool underwater_active = false;     // the filter ran in the previous buffer
  bool underwater_requested = false;  // the last SetUnderwater
  float filter_left = 0;              // the filter's last outputs
  float filter_right = 0;
  bool paused_previous = false;
  bool paused_current = false;

  std::array<MixerChannel, kMixerChannelCount> channels{};
  std::array<FixedVoice, kFixedVoiceCount> fixed_voices{};
  std::array<OneShotVoice, kOneShotVoiceCount> one_shots{};
  std::array<StreamSlot, kStreamSlotCount> streams{};

  // Messages that hand a reference back (a refused start, a replaced sample or music ring)
  // and found the message ring full, oldest first. They are posted before anything else in
  // the next callbacks, so the audio thread never drops a reference that might be the last
  // one and never frees memory. While this list is full, commands wait in their ring.
  std::array<MixerMessage, kMixerReturnCapacity> returns{};
  std::uint32_t return_count = 0;
};

// SDL's audio callback (the mixer as user data): fills length / 8 stereo f32 frames.
void audio_mixer_callback(void* mixer, std::uint8_t* output, int length);

// One callback's work on `frames` interleaved stereo frames (left, right).
void mix_audio(SoundMixer& mixer, std::span<float> interleaved);

// The 16.16 step from a source rate to the device rate, computed in 64 bits; 0 when the rate
// gives no step or one that does not fit in 32 bits.
std::uint32_t stream_step16(std::uint32_t sample_rate, std::uint32_t device_rate);

}  // namespace vb
