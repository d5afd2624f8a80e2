#pragma once

#include <cstdint>
#include <span>

#include "sound/spsc_ring.h"

namespace vb {

// One stereo frame of 16-bit PCM, left then right: the layout of interleaved 16-bit audio.
struct StereoFrame {
  std::int16_t left = 0;
  std::int16_t right = 0;

  friend bool operator==(const StereoFrame&, const StereoFrame&) = default;
};

inline constexpr std::uint32_t kAudioSampleRingFrames = 0x20000;  // 2.97 s at 44100 Hz

// Decoded stereo audio from one producer (the music thread or one cut-scene) to the mixer.
// It carries no rate: the command that hands it to the mixer does. Its read position counts
// the frames consumed since the start, so it serves as the stream's clock, and its reference
// count tells each side whether the other is still there (1: the other side has let go).
using AudioSampleRing = SpscRing<StereoFrame, kAudioSampleRingFrames>;
using AudioSampleRingRef = SharedRing<AudioSampleRing>;

// Producer: stores min(count, free space) frames, the first ones given, and drops the rest.
// Returns the number stored.
std::uint32_t audio_ring_write(AudioSampleRing& ring, std::span<const StereoFrame> frames);
// Consumer: takes up to out.size() frames, oldest first; returns the number taken.
std::uint32_t audio_ring_read(AudioSampleRing& ring, std::span<StereoFrame> out);
// Consumer: drops up to `count` of the oldest frames unread; returns the number dropped.
std::uint32_t audio_ring_skip(AudioSampleRing& ring, std::uint32_t count);
// Frames written and not yet read.
inline std::uint32_t audio_ring_fill(const AudioSampleRing& ring) { return ring_count(ring); }
// Frames consumed since the ring was created (modulo 2^32).
inline std::uint32_t audio_ring_frames_consumed(const AudioSampleRing& ring) {
  return ring.read_position.load(std::memory_order_acquire);
}

}  // namespace vb
