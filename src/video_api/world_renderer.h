#pragma once

#include "scene/frame_description.h"
#include "video_api/frame_statistics.h"

namespace vb {

// The 3D view of the level.
class WorldRenderer {
 public:
  virtual ~WorldRenderer() = default;

  // Draws the described view over the whole window and returns the frame's counters. The
  // description is only read; a new map number makes the renderer load that map's drawing data
  // first.
  virtual FrameStatistics draw(const FrameDescription& frame) = 0;
};

}  // namespace vb
