#include "host/world_view_drawing.h"

#include "session/game_session.h"
#include "video_api/video_backend.h"
#include "video_api/world_map_handover.h"

namespace vb {

FrameStatistics draw_world_view(GameSession& session, VideoBackend& video, const FrameDescription& frame,
                                const DrawStop& stop) {
  hand_over_frame_map(*video.world_renderer, video.world_map, *session.loader, *session.log, frame);
  WorldRenderer& renderer = *video.world_renderer;
  renderer.set_draw_stop(stop);
  const FrameStatistics statistics = renderer.draw(frame);
  // The check may refer to the caller's state: the renderer keeps it no longer than the draw.
  renderer.set_draw_stop({});
  return statistics;
}

}  // namespace vb
