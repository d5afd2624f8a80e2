#pragma once

#include <functional>
#include <memory>
#include <span>

#include "scene/frame_description.h"
#include "scene/map_drawing_data.h"
#include "video_api/frame_statistics.h"

namespace vb {

// Asked on the drawing thread, now and then while a frame is drawn: true when the frame should
// be given up because the game is ending. It must be cheap. Empty: frames are drawn to the end.
using DrawStop = std::function<bool()>;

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

  // The check the draws that follow ask; a frame it gives up comes back marked `given_up`, with
  // its picture unfinished. Renderers whose frames stay short ignore it.
  virtual void set_draw_stop(DrawStop stop) { (void)stop; }
};

}  // namespace vb
