#pragma once

#include <cstdint>
#include <vector>

#include "game_files/level_builder.h"

namespace vb::test {

// Floors of the actor arenas lie at this height (z grows downward).
inline constexpr std::int32_t kArenaFloor = 256;

// A closed room x, y 0..size, z 0..256 with its floor at z 256; with `pillar` above 0, square
// pillars of that side from floor to ceiling stand centred on every point of a grid
// `spacing` apart (the first `spacing` from the walls).
LevelBuilder pillar_arena(std::int32_t size, std::int32_t spacing = 0, std::int32_t pillar = 0);

// The four corners of a square of half side `half` around (x, y) on the arena floor, in
// walking order (a point list for the steering that walks one).
std::vector<WorldPoint> square_points(std::int32_t x, std::int32_t y, std::int32_t half);

}  // namespace vb::test
