#pragma once

#include "scene/frame_description.h"
#include "video_api/frame_statistics.h"
#include "video_api/world_renderer.h"

namespace vb {

struct GameSession;
struct VideoBackend;

// Draws the frame's world view through the back end's world renderer, first handing it the
// frame's map when it is not the one it holds: the main loop's frames and the save thumbnail
// both draw through here, so neither draws a level with the previous map's data. The session
// has a log and the back end is valid. The renderer asks `stop` while it draws (see
// WorldRenderer::set_draw_stop); a frame it gives up comes back marked so.
FrameStatistics draw_world_view(GameSession& session, VideoBackend& video, const FrameDescription& frame,
                                const DrawStop& stop = {});

}  // namespace vb
