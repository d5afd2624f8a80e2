/*
 * Builds test arenas: a closed room with an optional grid of floor-to-ceiling pillar steps, and
 * the four floor corners of a square as a point path.
 */
#include "support/actor_arenas.h"

namespace vb::test {

LevelBuilder pillar_arena(std::int32_t size, std::int32_t spacing, std::int32_t pillar) {
  LevelBuilder level;
  level.room({0, 0, 0}, {size, size, kArenaFloor});
  if (pillar <= 0 || spacing <= 0) return level;
  const std::int32_t half = pillar / 2;
  // Centres are kept while x + half < size: size 512, spacing 128 and pillar 32 give centres 128,
  // 256 and 384 on each axis.
  for (std::int32_t x = spacing; x + half < size; x += spacing) {
    for (std::int32_t y = spacing; y + half < size; y += spacing) {
      level.step({x - half, y - half, 0}, {x + half, y + half, kArenaFloor});
    }
  }
  return level;
}

std::vector<WorldPoint> square_points(std::int32_t x, std::int32_t y, std::int32_t half) {
  return {{x - half, y - half, kArenaFloor},
          {x + half, y - half, kArenaFloor},
          {x + half, y + half, kArenaFloor},
          {x - half, y + half, kArenaFloor}};
}

}  // namespace vb::test
