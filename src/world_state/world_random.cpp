/*
 * Every draw reads and advances world.random_state, so copying a world copies its generator
 * position.
 */
#include "world_state/world_random.h"

#include "common/lcg31.h"
#include "world_state/world_state.h"

namespace vb {

std::uint32_t next_random(WorldState& world) { return lcg31_draw(world.random_state); }

}  // namespace vb
