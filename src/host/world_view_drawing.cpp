#include "host/world_view_drawing.h"

#include "session/game_session.h"
#include "video_api/video_backend.h"
#include "video_api/world_map_handover.h"

namespace vb {

FrameStatistics draw_world_view(GameSession& session, VideoBackend& video, const FrameDescription& frame) {
  hand_over_frame_map(*video.world_renderer, video.world_map, *session.loader, *session.log, frame);
  return video.world_renderer->draw(frame);
}

}  // namespace vb
