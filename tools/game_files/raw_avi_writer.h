#pragma once

#include <cstdint>
#include <string>

namespace vb::test {

// An AVI file written without the ffmpeg command line: uncompressed 24-bit pictures (the top
// half `top` as RGB, the bottom half blue) interleaved with 16-bit PCM audio chunks of one
// picture's length, and no index. The audio stream states sample size 0, so FFmpeg hands each
// of its chunks over whole.
struct RawAviSpec {
  std::uint32_t pictures = 15;
  std::uint32_t fps = 15;
  std::uint32_t width = 32;
  std::uint32_t height = 24;
  std::uint32_t top = 0xff0000;
  std::uint32_t sample_rate = 22050;
  std::uint16_t channels = 2;
  // An audio chunk of this many bytes of silence before the pictures (0: none); held as a hole
  // in the file, so a huge one takes no disk space.
  std::uint32_t leading_audio_bytes = 0;
};

// False when the file could not be written.
bool write_raw_avi(const std::string& path, const RawAviSpec& spec);

}  // namespace vb::test
