#pragma once

#include <cstdint>

#include "data/game_params.h"
#include "data/game_resources.h"
#include "data/map_placements.h"
#include "entities/actor_description.h"
#include "level/loaded_level.h"
#include "world_state/world_state.h"

namespace vb {

// Whether the presence mask of a skill keeps the combatant of placement `index`: bit 0 of the
// mask removes placements 3 of every 8, bit 1 placements 1 and 5, bit 2 placements 0, 2, 4
// and 6.
bool presence_mask_keeps(std::uint32_t mask, std::uint32_t index);

// The presence mask of `skill`; a skill outside 0..3 has none (keeps everything).
std::uint32_t presence_mask(const GameParams& params, std::uint32_t skill);

// Whether the skill's presence mask removes placement `index` of `description`: only
// combatants without the never-removed flag are ever removed.
bool removed_by_presence(const GameParams& params, std::uint32_t skill, const ActorDescription& description,
                         std::uint32_t index);

// An actor as its placement starts it: the description's health, armour and ammunition, the
// placement's position, facing and point list, operation 0, no box, target or item goal, and
// the first operation's sound on its first channel.
ActorState make_placed_actor(const EntityPlacement& placement, std::uint32_t description_index,
                             const ActorDescription& description);

// The tick's spawning of the actors that wait for the living player: every inactive placed
// actor whose placement waits for a trigger comes to life, alerted, once the player's box
// touches the trigger box of its point list.
void spawn_triggered_actors(const GameResources& resources, const LoadedLevel& level, WorldState& world);

}  // namespace vb
