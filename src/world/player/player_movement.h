#pragma once

#include <cstdint>

#include "common/vec3.h"
#include "data/game_resources.h"
#include "world_state/player_state.h"

namespace vb {

// The movement input of one tick: forward (+1) / backward, right (+1) / left in the player's
// facing, and vertical (negative is up; used in flight, swimming and by the jetpack).
struct MovementInput {
  float forward = 0;
  float right = 0;
  float vertical = 0;
};

// The player's motion law for one tick, without collision: the input accelerates him in his
// facing (on the ground by the ground's friction, in the air a little, in a liquid by a
// sixteenth of his speed limit), gravity or the jetpack or the water act on him, a jump
// leaves the ground or the water bottom, friction and the speed limits brake him, and then
// the velocity moves the position. Noclip flight has its own law: no gravity and a speed
// that decays by 1 per tick.
void apply_velocity_friction(const GameResources& resources, PlayerState& player, const MovementInput& movement,
                             bool move_up, bool run);

}  // namespace vb
