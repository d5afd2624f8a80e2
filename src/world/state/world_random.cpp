/*
 * A linear congruential step on world.random_state keeps 31 bits of state. It returns bits 16 to
 * 30 of the step, a value from 0 to 32767.
 */
#include "world/state/world_random.h"

#include "world/state/world_state.h"

namespace vb {

std::uint32_t next_random(WorldState& world) {
  const std::uint32_t x = world.random_state * 22695477u + 1u;
  world.random_state = x & 0x7fffffffu;
  return (x >> 16) & 0x7fffu;
}

}  // namespace vb
