#pragma once

#include <cstdint>
#include <vector>

#include "common/little_endian.h"
#include "game_files/wav_writer.h"
#include "sound/audio_sample_ring.h"

namespace vb::test {

// Frames whose left sample counts up from `first` and whose right one is its negation.
inline std::vector<StereoFrame> counting_frames(std::size_t n, int first = 0) {
  std::vector<StereoFrame> frames(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto v = static_cast<std::int16_t>(first + static_cast<int>(i));
    frames[i] = {v, static_cast<std::int16_t>(-v)};
  }
  return frames;
}

// A music track as the extractor writes it: a 44-byte header (PCM, stereo, 16-bit, 44100 Hz)
// and the frames. Tests change fields of this description for the files the game refuses.
inline WavFileSpec music_track_spec(const std::vector<StereoFrame>& frames) {
  WavFileSpec spec{.channels = 2, .sample_rate = 44100, .bits = 16};
  for (const StereoFrame& frame : frames) {
    append_u16le(spec.data, static_cast<std::uint16_t>(frame.left));
    append_u16le(spec.data, static_cast<std::uint16_t>(frame.right));
  }
  return spec;
}

inline Bytes music_track_file(const std::vector<StereoFrame>& frames) {
  return write_wav_file(music_track_spec(frames));
}

}  // namespace vb::test
