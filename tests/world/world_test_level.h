#pragma once

#include "game_files/level_builder.h"
#include "level_start/level_world_setup.h"
#include "support/capture_output.h"
#include "support/world/test_game.h"

namespace vb::test {

// The level of the world tests: a room x 0..512, y 0..512, z 0..256 (floor at z 256) with a
// water volume filling x 0..128, y 0..128 at every height, a door slab (a moving map object)
// at x 300..316, y 100..400, z 128..256 and the player start at (256, 256, 256).
inline LevelBuilder world_test_builder() {
  LevelBuilder level;
  level.room({0, 0, 0}, {512, 512, 256});
  level.liquid({0, 0, 0}, {128, 128, 256}, 1);
  level.door({300, 100, 128}, {316, 400, 256});
  level.place(0, {256, 256, 256});
  return level;
}

inline constexpr std::uint32_t kDoorObject = 2;

struct WorldTestLevel {
  TestGame game;
  LoadedLevel level;
  WorldState world;

  explicit WorldTestLevel(TestGameSetup setup = {})
      : game(with_map(std::move(setup))), level(game.load(0)), world(set_up(game, level)) {}

  const GameResources& resources() const { return game.resources(); }

 private:
  static TestGameSetup with_map(TestGameSetup setup) {
    if (setup.maps.empty()) setup.maps.push_back({world_test_builder(), "", ""});
    return setup;
  }
  static WorldState set_up(TestGame& game, const LoadedLevel& level) {
    CapturedStdout quiet;
    const GameResources& resources = game.resources();
    return setup_level_world(level, *resources.game_params, *resources.map_list, 0, nullptr, game.log());
  }
};

}  // namespace vb::test
