/*
 * Defines the orders the main thread sends to the mixer as one flat record: a kind tag, the fields
 * that kind reads, and one factory per kind that fills only those. Fields a kind does not use keep
 * their defaults. Samples and rings are moved into the record, so pushing a command hands the
 * caller's references to the ring, and whoever drops the record releases them.
 */
#pragma once

#include <cstdint>

#include "sound/audio_sample_ring.h"
#include "sound/sound_sample_ref.h"

namespace vb {

// The numbers are set explicitly; each factory below picks exactly one kind, and the comments on
// the fields name which kinds read them.
enum class MixerCommandKind : std::uint8_t {
  SetPaused = 0,
  SetUnderwater = 1,
  StartChannel = 2,
  SetChannelVolume = 3,
  StopChannel = 4,
  StartFixedVoice = 5,
  SetFixedVoiceVolume = 6,
  StopFixedVoice = 7,
  PlayOneShot = 8,
  StartStream = 9,
  StartMusicStream = 10,
  SetMusicVolume = 11,
};

// One order from the main thread to the mixer: its kind and the fields that kind uses. The
// references it carries (a sample, a ring) travel with it; whoever ends up with the record
// releases them, by dropping it.
struct MixerCommand {
  MixerCommandKind kind = MixerCommandKind::SetPaused;
  bool flag = false;           // SetPaused, SetUnderwater
  std::uint8_t voice = 0;      // fixed voice index, 0..7
  std::uint32_t id = 0;        // channel id
  float left = 0;              // volumes
  float right = 0;
  float start_offset = 0;      // seconds
  std::uint32_t sample_rate = 0;  // streams, Hz
  float volume = 0;            // streams and SetMusicVolume
  SoundSampleRef sample{};     // StartChannel, StartFixedVoice, PlayOneShot
  AudioSampleRingRef ring{};    // StartStream, StartMusicStream

  static MixerCommand set_paused(bool paused) {
    return {.kind = MixerCommandKind::SetPaused, .flag = paused};
  }
  static MixerCommand set_underwater(bool underwater) {
    return {.kind = MixerCommandKind::SetUnderwater, .flag = underwater};
  }
  // Channel sounds are addressed by this caller-chosen id, which SetChannelVolume and StopChannel
  // reuse to reach the same sound.
  static MixerCommand start_channel(std::uint32_t id, float left, float right, float start_offset,
                                    SoundSampleRef sample) {
    return {.kind = MixerCommandKind::StartChannel, .id = id, .left = left, .right = right,
            .start_offset = start_offset, .sample = std::move(sample)};
  }
  static MixerCommand set_channel_volume(std::uint32_t id, float left, float right) {
    return {.kind = MixerCommandKind::SetChannelVolume, .id = id, .left = left, .right = right};
  }
  static MixerCommand stop_channel(std::uint32_t id) { return {.kind = MixerCommandKind::StopChannel, .id = id}; }
  // Fixed voices are addressed by their index rather than an id; each of the 8 ambient slots
  // drives one of them.
  static MixerCommand start_fixed_voice(std::uint8_t voice, float left, float right, float start_offset,
                                        SoundSampleRef sample) {
    return {.kind = MixerCommandKind::StartFixedVoice, .voice = voice, .left = left, .right = right,
            .start_offset = start_offset, .sample = std::move(sample)};
  }
  static MixerCommand set_fixed_voice_volume(std::uint8_t voice, float left, float right) {
    return {.kind = MixerCommandKind::SetFixedVoiceVolume, .voice = voice, .left = left, .right = right};
  }
  static MixerCommand stop_fixed_voice(std::uint8_t voice) {
    return {.kind = MixerCommandKind::StopFixedVoice, .voice = voice};
  }
  // A one-shot carries no id or voice, so no later command can change its volume or stop it.
  static MixerCommand play_one_shot(float left, float right, SoundSampleRef sample) {
    return {.kind = MixerCommandKind::PlayOneShot, .left = left, .right = right, .sample = std::move(sample)};
  }
  // The two stream kinds are built alike; the rate travels in the command because the sample ring
  // itself carries none.
  static MixerCommand start_stream(AudioSampleRingRef ring, std::uint32_t sample_rate, float volume) {
    return {.kind = MixerCommandKind::StartStream, .sample_rate = sample_rate, .volume = volume,
            .ring = std::move(ring)};
  }
  static MixerCommand start_music_stream(AudioSampleRingRef ring, std::uint32_t sample_rate, float volume) {
    return {.kind = MixerCommandKind::StartMusicStream, .sample_rate = sample_rate, .volume = volume,
            .ring = std::move(ring)};
  }
  static MixerCommand set_music_volume(float volume) {
    return {.kind = MixerCommandKind::SetMusicVolume, .volume = volume};
  }
};

}  // namespace vb
