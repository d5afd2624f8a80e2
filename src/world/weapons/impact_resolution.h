#pragma once

#include <cstdint>

#include "data/game_resources.h"
#include "level/loaded_level.h"
#include "world/tick_context.h"
#include "world_state/world_state.h"

namespace vb {

// The impact class of a record: 0 without a victim, 2 for the player and for an actor whose
// description counts it with the player, 1 for any other victim (an unknown one included).
std::uint32_t impact_class(const EntitiesDescription& entities, const WorldState& world, const ImpactRecord& impact);

// Resolves the tick's impacts in order, then empties the list (its capacity stays): a
// mind-control hit takes control of an actor, any other direct hit damages its victim and
// turns the victim on its shooter where that starts a fight; napalm sets the victim on fire;
// a blast damages every entity box within its radius, less with the distance; then the
// impact's effects and sounds, the alarm of the actors within 512 units and the animals near
// it. A record naming a tool the entities do not have is passed over.
void resolve_impacts(const GameResources& resources, const LoadedLevel& level, WorldState& world);

inline void run_impact_resolution(TickContext& tick) { resolve_impacts(tick.resources, tick.level, tick.world); }

}  // namespace vb
