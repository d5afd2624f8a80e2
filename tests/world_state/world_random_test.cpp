#include "world_state/world_random.h"

#include <cstdint>

#include <gtest/gtest.h>

#include "world_state/world_state.h"

namespace vb {
namespace {

// x = state * 22695477 + 1 (mod 2^32); state = x & 0x7fffffff; draw = (x >> 16) & 0x7fff.
TEST(WorldRandom, SequenceFromStateZero) {
  struct Step {
    std::uint32_t draw;
    std::uint32_t state;
  };
  const Step steps[] = {
      {0, 0x00000001u},     // x = 1
      {346, 0x015a4e36u},   // x = 22695478
      {130, 0x0082a52fu},   // x = 0x8082a52f: bit 31 leaves the state and the draw
      {10982, 0x2ae684bcu},
      {1090, 0x0442c2edu},
      {11656, 0x2d889112u},
  };
  WorldState world = make_level_world_state(0);
  for (const Step& step : steps) {
    EXPECT_EQ(next_random(world), step.draw);
    EXPECT_EQ(world.random_state, step.state);
  }
}

}  // namespace
}  // namespace vb
