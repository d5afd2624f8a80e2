#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sound/mixer_rings.h"
#include "sound/sound_mixer.h"

namespace vb::test {

// A mixer driven by hand: the test is the main thread (it pushes commands and reads the
// messages) and calls the callback itself.
struct MixerHarness {
  MixerCommandRingRef commands;
  MixerMessageRingRef messages;
  std::unique_ptr<SoundMixer> mixer = std::make_unique<SoundMixer>();

  explicit MixerHarness(std::uint32_t device_rate = 44100) {
    auto [main_commands, mixer_commands] = MixerCommandRingRef::create();
    auto [main_messages, mixer_messages] = MixerMessageRingRef::create();
    commands = std::move(main_commands);
    messages = std::move(main_messages);
    mixer->command_ring = std::move(mixer_commands);
    mixer->message_ring = std::move(mixer_messages);
    mixer->device_rate = device_rate;
  }

  bool push(MixerCommand command) { return push_mixer_command(*commands, std::move(command)); }

  // One callback of `frames` frames; the interleaved output.
  std::vector<float> run(std::uint32_t frames) {
    std::vector<float> out(2 * std::size_t{frames}, 123.0f);
    mix_audio(*mixer, out);
    return out;
  }

  // Every message waiting, oldest first.
  std::vector<MixerMessage> drain() {
    std::vector<MixerMessage> out;
    while (std::optional<MixerMessage> message = take_mixer_message(*messages)) out.push_back(std::move(*message));
    return out;
  }
};

inline SoundSampleRef s16_sample(std::vector<std::int16_t> samples, std::uint32_t rate = 44100) {
  auto sample = std::make_shared<SoundSample>();
  sample->sample_rate = rate;
  sample->format = SampleFormat::s16;
  sample->samples_s16 = std::move(samples);
  return sample;
}

inline SoundSampleRef u8_sample(std::vector<std::uint8_t> samples, std::uint32_t rate = 44100) {
  auto sample = std::make_shared<SoundSample>();
  sample->sample_rate = rate;
  sample->format = SampleFormat::u8;
  sample->samples_u8 = std::move(samples);
  return sample;
}

// n samples counting up from `first`.
inline std::vector<std::int16_t> ramp_samples(std::size_t n, std::int16_t first = 1, std::int16_t step = 1) {
  std::vector<std::int16_t> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::int16_t>(first + static_cast<std::int16_t>(i) * step);
  return out;
}

}  // namespace vb::test
