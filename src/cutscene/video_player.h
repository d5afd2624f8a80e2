#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "video_api/pixel_size.h"

namespace vb {

// One cut-scene picture: frame_size() pixels, bytes R, G, B, A, top row first.
using VideoPicture = std::vector<std::uint8_t>;

// Decoding, the picture queue and the audio clock of one playback; destroyed at its end.
// Main thread only; the audio ring it writes is the one thing it shares with another thread.
class VideoPlayer {
 public:
  virtual ~VideoPlayer() = default;

  // No picture is queued, and either the audio has run out after the last packet or nobody
  // consumes it any more.
  virtual bool is_finished() const = 0;
  // Decodes ahead of the audio, then returns the picture whose time the audio has reached,
  // or nothing when none is due yet.
  virtual std::optional<VideoPicture> decode_step() = 0;
  // The size of every picture, fixed at set-up.
  virtual PixelSize frame_size() const = 0;
  // The rate of the audio ring's frames, in Hz.
  virtual std::uint32_t sample_rate() const = 0;
  // Pictures taken from the queue so far, shown or dropped: the display index of the next one.
  virtual std::uint32_t frames_taken() const = 0;
};

}  // namespace vb
