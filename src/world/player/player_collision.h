#pragma once

#include <cstdint>
#include <vector>

#include "common/box3.h"
#include "data/game_resources.h"
#include "level/loaded_level.h"
#include "world/tick_context.h"
#include "world_state/player_command.h"
#include "world_state/world_state.h"

namespace vb {

// A mover's box (relative to its position) went from `old_position` to `new_position`: every
// projectile of another shooter in the region it swept hits it (an impact with the mover as
// the hit owner) and is retired. The one test of every mover: the player, actors, boxes they
// push and the moving map objects.
void collide_point_with_pool(const Vec3& old_position, const Vec3& new_position, const Box3& box,
                             std::uint32_t mover, ProjectilePool& projectiles, std::vector<ImpactRecord>& hits);

// The player's part of the tick: his box comes off the list, he moves by his motion law (no
// input while dead), and unless in noclip the move is made physical: he pushes pushable actors
// aside, his box slides from the old to the new place, and the contacts decide his footsteps
// and footprints, ground and friction, landing damage, forced crouching and standing up; then
// his new box, whether he is in a liquid, and the projectiles his move ran into.
void move_player(const GameResources& resources, const LoadedLevel& level, const PlayerCommand& command,
                 WorldState& world);

inline void run_player_movement(TickContext& tick) { move_player(tick.resources, tick.level, tick.command, tick.world); }

}  // namespace vb
