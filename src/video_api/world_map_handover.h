#pragma once

#include <cstdint>

#include "data/console_log.h"
#include "data/game_data_loader.h"
#include "scene/frame_description.h"
#include "video_api/world_renderer.h"

namespace vb {

// Hands `renderer` the map `frame` shows unless it is `held`, the number last handed over (0
// before the first). The map is prepared once through the loader's tables, however many
// renderers `renderer` drives, so its faults are logged once; the record (null when the map
// cannot be prepared) goes over with the frame's models. The number is taken either way: a map
// that fails is not tried again until another is named, and one already held is not prepared
// again, its files being the same.
void hand_over_frame_map(WorldRenderer& renderer, std::uint32_t& held, GameDataLoader& loader, ConsoleLog& log,
                         const FrameDescription& frame);

}  // namespace vb
