#pragma once

#include "data/game_resources.h"
#include "level/loaded_level.h"
#include "world/tick_context.h"
#include "world_state/world_state.h"

namespace vb {

// The player's contact with the liquids: acid (unless the suit is worn) and lava burn 15 points
// every 30 ticks; eyes under a liquid breathe out bubbles now and then and, after 600 ticks
// without the suit's air, drown in hits of 2, 4, 8, 16 and then 20 points every 30 ticks.
void apply_liquid_hazards(WorldState& world, const LoadedLevel& level, const GameResources& resources);

inline void run_liquid_hazards(TickContext& tick) { apply_liquid_hazards(tick.world, tick.level, tick.resources); }

}  // namespace vb
