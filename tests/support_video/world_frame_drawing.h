#pragma once

#include <cstdint>

#include "data/console_log.h"
#include "data/game_data_loader.h"
#include "scene/frame_description.h"
#include "video_api/video_backend.h"
#include "video_api/world_renderer.h"

namespace vb::test {

// Draws `frame` as the host does: the frame's map is prepared through `loader` and handed to the
// renderer first when it is not `held`, the map last handed over.
FrameStatistics draw_world_frame(WorldRenderer& renderer, std::uint32_t& held, GameDataLoader& loader,
                                 ConsoleLog& log, const FrameDescription& frame);

// The same through a back end, which keeps the map it holds.
FrameStatistics draw_world_frame(VideoBackend& backend, GameDataLoader& loader, ConsoleLog& log,
                                 const FrameDescription& frame);

}  // namespace vb::test
