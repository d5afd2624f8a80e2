#pragma once

#include "data/game_resources.h"
#include "level/loaded_level.h"
#include "world/tick_context.h"
#include "world_state/world_state.h"

namespace vb {

// The living player takes every item lying in the map (an actor whose operation holds crate
// contents) whose box overlaps his, when it is of use: armour and health up to their caps with
// the rest kept as items, weapons and other items up to their maximum counts, and the
// ammunition that comes with them. A taken item sounds, shows its name and is gone; an item of
// no use stays and is tried again.
void take_pickups(WorldState& world, const LoadedLevel& level, const GameResources& resources);

inline void run_pickups(TickContext& tick) { take_pickups(tick.world, tick.level, tick.resources); }

}  // namespace vb
