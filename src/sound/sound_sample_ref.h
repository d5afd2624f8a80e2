#pragma once

#include <cstdint>
#include <memory>

#include "data/wav_sound.h"

namespace vb {

// A reference to a loaded sound, shared by the front end, the mixer and the records between
// them; the count is atomic, so references may be handed from thread to thread.
using SoundSampleRef = std::shared_ptr<const SoundSample>;

// The bytes a sound's samples take: one per 8-bit sample, two per 16-bit one.
inline std::uint64_t sound_sample_bytes(const SoundSample& sample) {
  return sample.format == SampleFormat::u8 ? sample.samples_u8.size() : std::uint64_t{2} * sample.samples_s16.size();
}

}  // namespace vb
