#pragma once

#include <cstdint>

namespace vb {

struct WorldState;

// The world's one random generator: advances random_state and returns a draw in 0..32767.
std::uint32_t next_random(WorldState& world);

}  // namespace vb
