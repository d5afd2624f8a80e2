/*
 * Draws a frame through the world renderer after hand_over_frame_map has had the chance to hand
 * over the frame's map, with `held` passed on by reference. The back end overload supplies its
 * renderer and its world_map field as that number.
 */
#include "support_video/world_frame_drawing.h"

#include "video_api/world_map_handover.h"

namespace vb::test {

FrameStatistics draw_world_frame(WorldRenderer& renderer, std::uint32_t& held, GameDataLoader& loader,
                                 ConsoleLog& log, const FrameDescription& frame) {
  hand_over_frame_map(renderer, held, loader, log, frame);
  return renderer.draw(frame);
}

FrameStatistics draw_world_frame(VideoBackend& backend, GameDataLoader& loader, ConsoleLog& log,
                                 const FrameDescription& frame) {
  // backend.world_map is bound by reference here, so whatever hand_over_frame_map stores in `held`
  // is kept by the back end for its next frame.
  return draw_world_frame(*backend.world_renderer, backend.world_map, loader, log, frame);
}

}  // namespace vb::test
