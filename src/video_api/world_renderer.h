#pragma once

#include <memory>
#include <span>

#include "scene/frame_description.h"
#include "scene/map_drawing_data.h"
#include "video_api/frame_statistics.h"

namespace vb {

// The 3D view of the level.
class WorldRenderer {
 public:
  virtual ~WorldRenderer() = default;

  // Replaces the map the renderer draws with a prepared one (see prepare_map_drawing) and the
  // models its frames name; null is no map (map 0, or a map that failed to prepare), and the
  // frames draw no world until the next map. The record is only read, so one record may serve
  // several renderers.
  virtual void load_map(std::shared_ptr<const MapDrawingData> map, std::span<const LevelModelEntry> level_models) = 0;

  // Draws the described view of the map last loaded over the whole window and returns the
  // frame's counters. The description is only read.
  virtual FrameStatistics draw(const FrameDescription& frame) = 0;
};

}  // namespace vb
