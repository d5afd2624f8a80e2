#pragma once

#include "data/game_resources.h"
#include "level/loaded_level.h"
#include "world/navigation/route_search.h"
#include "world/tick_context.h"
#include "world_state/player_command.h"
#include "world_state/world_state.h"

namespace vb {

// Advances the world by one step of 1/30 s from the player's command: every phase of the
// tick in its fixed order, then the tick counter. The same world, level and command always
// give the same result, whichever way the sweeps find the entity boxes. Afterwards the host
// reads `next_map_request` and `game_end_flag`.
//
// `stop`, when not empty, is asked between actors; once it says yes the tick ends there and
// false comes back: the world is left half-way, fit only to be thrown away. A tick it never
// stops is the same as one without it.
bool world_tick(const GameResources& resources, const LoadedLevel& level, const PlayerCommand& command,
                WorldState& world, RouteSearchContext& route_search,
                EntitySweeps entity_sweeps = EntitySweeps::indexed, const TickStop& stop = {});

}  // namespace vb
