#pragma once

#include <cstdint>
#include <span>

#include "video_api/pixel_size.h"

namespace vb {

// Cut-scene frames.
class VideoFrameDrawer {
 public:
  virtual ~VideoFrameDrawer() = default;

  // Clears the window to black, draws the current frame fitted and centred, and presents.
  virtual void draw() = 0;
  // Replaces the current frame with a copy: width x height x 4 bytes R, G, B, A, top row first.
  virtual void set_frame(const PixelSize& size, std::span<const std::uint8_t> pixels) = 0;
};

}  // namespace vb
