/*
 * Defines the reports the audio callback sends back to the main thread, built like the commands: a
 * kind, the fields it uses, and one factory per kind. Progress reports carry only the seconds
 * played; finished reports return the sample or ring the matching command delivered, so the main
 * thread ends up holding those references and releases them.
 */
#pragma once

#include <cstdint>

#include "sound/audio_sample_ring.h"
#include "sound/sound_sample_ref.h"

namespace vb {

enum class MixerMessageKind : std::uint8_t {
  ChannelProgress = 0,
  ChannelFinished = 1,
  FixedVoiceProgress = 2,
  FixedVoiceFinished = 3,
  OneShotFinished = 4,
  StreamFinished = 5,
};

// One report from the mixer to the main thread, with the references it gives back.
struct MixerMessage {
  MixerMessageKind kind = MixerMessageKind::ChannelProgress;
  std::uint8_t voice = 0;         // fixed voice index
  std::uint32_t id = 0;           // channel id
  float seconds = 0;              // seconds played
  std::uint32_t sample_rate = 0;  // StreamFinished
  SoundSampleRef sample{};        // ChannelFinished, FixedVoiceFinished (or none), OneShotFinished
  AudioSampleRingRef ring{};       // StreamFinished

  static MixerMessage channel_progress(std::uint32_t id, float seconds) {
    return {.kind = MixerMessageKind::ChannelProgress, .id = id, .seconds = seconds};
  }
  // The id is the one given to start_channel, so the main thread can match the report to the sound
  // it is tracking.
  static MixerMessage channel_finished(std::uint32_t id, SoundSampleRef sample) {
    return {.kind = MixerMessageKind::ChannelFinished, .id = id, .sample = std::move(sample)};
  }
  static MixerMessage fixed_voice_progress(std::uint8_t voice, float seconds) {
    return {.kind = MixerMessageKind::FixedVoiceProgress, .voice = voice, .seconds = seconds};
  }
  static MixerMessage fixed_voice_finished(std::uint8_t voice, SoundSampleRef sample) {
    return {.kind = MixerMessageKind::FixedVoiceFinished, .voice = voice, .sample = std::move(sample)};
  }
  static MixerMessage one_shot_finished(SoundSampleRef sample) {
    return {.kind = MixerMessageKind::OneShotFinished, .sample = std::move(sample)};
  }
  // The rate comes back together with the ring, since the ring holds no rate of its own.
  static MixerMessage stream_finished(AudioSampleRingRef ring, std::uint32_t sample_rate) {
    return {.kind = MixerMessageKind::StreamFinished, .sample_rate = sample_rate, .ring = std::move(ring)};
  }
};

}  // namespace vb
