#pragma once

#include <cstdint>

#include "data/console_log.h"
#include "data/game_params.h"
#include "data/map_list.h"
#include "level/loaded_level.h"
#include "world_state/world_state.h"

namespace vb {

// The world a level starts with at `skill` (0..3; another skill removes no actors): the
// placed actors the skill keeps, their routes and boxes, the player at the map's player start
// with the starting inventory (or what `carried`, the player of the map before, keeps), the
// movable map objects, the birds and rats of the map's creature boxes and the map's opening
// message. The random generator starts from 0, so the same map and skill always give the
// same world. Logs the number of enemies.
WorldState setup_level_world(const LoadedLevel& level, const GameParams& params, const MapList& maps,
                             std::uint32_t skill, const PlayerState* carried, ConsoleLog& log);

}  // namespace vb
