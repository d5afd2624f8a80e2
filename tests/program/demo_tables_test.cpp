#include "demo_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/game_resources.h"
#include "demo_game.h"
#include "support/world/demo_session.h"
#include "game_files/temp_dir.h"
#include "level_start/level_start.h"
#include "level_start/level_start_audio.h"
#include "support/capture_output.h"
#include "support/game_filesystem_setup.h"
#include "support/world/mechanics_level.h"
#include "support/world/test_game.h"
#include "support/world/world_driver.h"
#include "world/world_tick.h"

namespace vb {
namespace {

// A hall of tiles (x 0..2048, y 0..512, floor at z 256), a metal room beside it (y 1024..1536)
// and a pool (x 0..512, y 2048..2560, floor at z 512, water from z 256 down), under the demo's
// own tables.
test::TestGameSetup demo_tables_setup() {
  test::LevelBuilder level;
  level.room({0, 0, 0}, {2048, 512, 256}, {}, demo::kTileTexture);
  level.room({0, 1024, 0}, {2048, 1536, 256}, {}, demo::kMetalTexture);
  level.room({0, 2048, 0}, {512, 2560, 512}, {}, demo::kBrickTexture);
  level.liquid({0, 2048, 256}, {512, 2560, 512}, 1);
  level.place(0, {256, 256, 200});
  test::TestGameSetup setup;
  setup.maps.push_back(test::GameMap{level, "", "tekstury = " + std::to_string(demo::kTextureSet) + "\n"});
  setup.game_params = demo::game_params_text("");
  setup.material_table = demo::material_table_text();
  setup.material_properties = demo::material_properties_text();
  setup.sounds = demo::sound_table_text();
  return setup;
}

class DemoMovement : public ::testing::Test {
 protected:
  DemoMovement() : game_(demo_tables_setup()), level_(test::start_test_level(game_, 0, 1)) {}

  PlayerState& player() { return level_.world.player; }
  void place(const Vec3& at) {
    test::place_player(*level_.level.entities, level_.world, at);
    player().velocity = Vec3{0, 0, 0};
    tick(PlayerCommand{}, 10);  // settle on the floor
  }
  void tick(const PlayerCommand& command, int ticks) {
    const std::vector<PlayerCommand> commands(static_cast<std::size_t>(ticks), command);
    test::run_ticks(game_, level_, commands);
  }
  float horizontal_speed() { return std::hypot(player().velocity[0], player().velocity[1]); }

  test::TestGame game_;
  test::TestLevel level_;
};

PlayerCommand forward(bool run) {
  PlayerCommand command;  // yaw 0 faces +y
  command.forward = 1;
  command.run = run ? 1 : 0;
  return command;
}

TEST_F(DemoMovement, ThePlayerWalksAndRunsAtTheDemosPaceAndStops) {
  const float top = static_cast<float>(demo::kPlayerMaxSpeed);
  struct Case {
    const char* name;
    Vec3 start;
    bool run;
    float speed;
  };
  for (const Case& c : {Case{"walking on tiles", {256, 64, 256}, false, top / 2},
                        Case{"running on tiles", {256, 64, 256}, true, top},
                        Case{"running on metal", {256, 1088, 256}, true, top}}) {
    SCOPED_TRACE(c.name);
    place(c.start);
    ASSERT_EQ(player().on_ground, 1);
    const Vec3 from = player().position;
    tick(forward(c.run), 30);
    EXPECT_FLOAT_EQ(horizontal_speed(), c.speed);
    // A second of holding the key crosses most of the speed's worth of a second.
    EXPECT_GT(player().position[1] - from[1], 20 * c.speed);
    EXPECT_FLOAT_EQ(player().position[0], from[0]);
    // Let go: the player stops within half a second, on the spot.
    tick(PlayerCommand{}, 15);
    EXPECT_EQ(horizontal_speed(), 0.0f);
  }
}

TEST_F(DemoMovement, ThePlayerJumpsAndCrouches) {
  place({256, 256, 256});
  const float floor = player().position[2];
  PlayerCommand jump;
  jump.move_up = 1;
  tick(jump, 1);
  float highest = player().position[2];
  for (int t = 0; t < 30; ++t) {
    tick(PlayerCommand{}, 1);
    highest = std::min(highest, player().position[2]);
  }
  EXPECT_LT(highest, floor - 48);  // z grows downward
  EXPECT_NEAR(player().position[2], floor, 1.0f);  // landed again

  PlayerCommand crouch = forward(true);
  crouch.move_down = 1;
  tick(crouch, 30);
  EXPECT_GT(player().crouch, 0.0f);
  EXPECT_LT(horizontal_speed(), static_cast<float>(demo::kPlayerMaxSpeed) * 0.5f);
}

TEST_F(DemoMovement, ThePlayerSwimsThroughThePool) {
  place({256, 2100, 400});
  ASSERT_EQ(player().in_liquid, 1);
  const Vec3 from = player().position;
  PlayerCommand swim = forward(false);
  swim.vertical = -1;  // up
  tick(swim, 30);
  EXPECT_GT(player().position[1] - from[1], 60.0f);
  EXPECT_LT(player().position[2], from[2] - 30.0f);
}

// Each texture of the set has the material the demo gives it, and a surface of each material
// grips: friction 0 would leave the player unable to start or stop.
TEST(DemoTables, EveryTextureFindsItsMaterialAndEveryFloorGrips) {
  test::TestGame game(demo_tables_setup());
  const MaterialProperties& materials = *game.resources().material_properties;
  const MaterialTable& table = *game.resources().material_table;
  const auto block = table.blocks.find(demo::kTextureSet);
  ASSERT_NE(block, table.blocks.end());
  ASSERT_EQ(block->second.texture_sets.size(), demo::kTexturePages.size());
  for (std::uint16_t texture = 0; texture < 4 * demo::kTexturePages.size(); ++texture) {
    SCOPED_TRACE(texture);
    const std::string& name = block->second.texture_sets[texture / 4].material_texts[texture % 4];
    const MaterialProperty* found = materials.find_by_name(name);
    ASSERT_NE(found, nullptr);
    const auto number = static_cast<std::size_t>(found - materials.materials.data());
    EXPECT_EQ(number, static_cast<std::size_t>(demo::texture_material(texture)));
    if (demo::texture_material(texture) != demo::Material::sky) {
      EXPECT_GT(found->boh_krok_tarcie, 0u);
    }
  }
  EXPECT_TRUE(materials.materials[static_cast<std::size_t>(demo::Material::glass)].kruchosc);
  EXPECT_GT(game.resources().game_params->max_speed_boh, 0u);
}

// The demo itself: from where a new game starts, holding the forward key moves the player in
// at least one of the four directions, walking and in noclip flight.
TEST(DemoTables, ThePlayerMovesFromTheStartOfTheDemo) {
  test::TempDir directory;
  ASSERT_TRUE(demo::write_demo_game(directory.path()));
  test::CapturedStdout quiet;
  GameSession session;
  test::open_demo_session(session, directory.path());
  SilentLevelStartAudio audio;
  go_to_map(session, session.resources.game_params->start_map, 1, nullptr, audio);
  ASSERT_TRUE(session.game_active());
  WorldState& world = *session.current_world;
  const auto tick = [&](const PlayerCommand& command, int ticks) {
    for (int t = 0; t < ticks; ++t) world_tick(session.resources, *session.level, command, world, session.navigation.route_search);
  };
  tick(PlayerCommand{}, 10);
  const WorldState start = world;
  for (const std::uint8_t noclip : {0, 1}) {
    SCOPED_TRACE(noclip);
    float farthest = 0;
    for (int quarter = 0; quarter < 4; ++quarter) {
      world = start;
      world.player.noclip = noclip;
      PlayerCommand command;
      command.yaw = 1.5707964f * static_cast<float>(quarter);
      command.forward = 1;
      tick(command, 20);
      const Vec3& to = world.player.position;
      farthest = std::max(farthest, std::hypot(to[0] - start.player.position[0], to[1] - start.player.position[1]));
    }
    EXPECT_GT(farthest, 60.0f);
  }
}

}  // namespace
}  // namespace vb
