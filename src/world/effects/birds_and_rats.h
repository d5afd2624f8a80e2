#pragma once

#include "common/box3.h"
#include "level/loaded_level.h"
#include "world/tick_context.h"
#include "world_state/world_state.h"

namespace vb {

// The box a rat slides with, relative to its position.
inline constexpr Box3 kRatBox{-2, -2, -4, 2, 2, -0.125f};

// Creatures whose trigger box has gone off flee: birds fly away faster and faster along their
// heading and climb until their flight ends; rats run straight ahead, turn away from walls and
// vanish by chance or after 150 ticks. Calm rats walk to random points of their box and wait
// there. Rats fall and slide against the level.
void advance_birds_and_rats(WorldState& world, const LoadedLevel& level);

inline void run_birds_and_rats(TickContext& tick) { advance_birds_and_rats(tick.world, tick.level); }

}  // namespace vb
