// The actors' sweeps and sight tests find the entity boxes through an index of them; walking
// the whole list is the reference. Both must leave the same world, byte for byte, after every tick: on the demo's
// first map, in a crowded room and in a crowded fight that emits and kills actors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "demo_game.h"
#include "support/world/demo_session.h"
#include "demo_maps.h"
#include "game_files/temp_dir.h"
#include "level_start/level_start.h"
#include "level_start/level_start_audio.h"
#include "savegame/world_state_section.h"
#include "support/actor_arenas.h"
#include "support/capture_output.h"
#include "support/game_filesystem_setup.h"
#include "support/world/combat_crowd.h"
#include "support/world/crowded_room.h"
#include "support/world/navigation_graphs.h"
#include "support/world/world_driver.h"
#include "world/world_tick.h"

namespace vb {
namespace {

constexpr std::size_t kTicks = 200;

std::vector<std::uint8_t> save_bytes(const WorldState& world) {
  SaveByteBuffer buffer;
  write_world_state(buffer, world);
  const std::span<const std::uint8_t> bytes = buffer.bytes();
  return {bytes.begin(), bytes.end()};
}

// Ticks a copy of `start` each way with the scripted commands and compares the two worlds'
// saved bytes after every tick from tick `from` on (the ticks before are taken through the index
// alone, and both worlds go on from there); returns how many actors moved in the indexed world,
// so that a run in which nothing happened shows.
std::size_t expect_alike_every_tick(const GameResources& resources, const LoadedLevel& level, const WorldState& start,
                                    std::size_t ticks = kTicks, std::size_t from = 0) {
  WorldState indexed = start;
  RouteSearchContext indexed_search;
  RouteSearchContext walked_search;
  const std::vector<PlayerCommand> commands = test::scripted_commands(ticks);
  for (std::size_t t = 0; t < from; ++t) {
    world_tick(resources, level, commands[t], indexed, indexed_search, EntitySweeps::indexed);
  }
  WorldState walked = indexed;
  for (std::size_t t = from; t < ticks; ++t) {
    world_tick(resources, level, commands[t], indexed, indexed_search, EntitySweeps::indexed);
    world_tick(resources, level, commands[t], walked, walked_search, EntitySweeps::walk_all);
    if (save_bytes(indexed) != save_bytes(walked)) {
      ADD_FAILURE() << "the worlds differ after tick " << t;
      return 0;
    }
  }
  EXPECT_TRUE(indexed == walked);
  std::size_t moved = 0;
  for (std::size_t i = 0; i < start.actors.size(); ++i) moved += indexed.actors[i].position != start.actors[i].position;
  return moved;
}

TEST(EntitySweeps, TheDemosFirstMapTicksAlikeThroughTheIndex) {
  const test::TempDir directory;
  ASSERT_TRUE(demo::write_demo_game(directory.path()));
  test::CapturedStdout quiet;
  GameSession session;
  test::open_demo_session(session, directory.path());
  SilentLevelStartAudio audio;
  ASSERT_TRUE(go_to_map(session, demo::kFirstMap, 1, nullptr, audio));
  ASSERT_FALSE(session.current_world->actors.empty());
  EXPECT_GT(expect_alike_every_tick(session.resources, *session.level, *session.current_world), 0u);
}

// Boxes that no actor has, of the kinds the index keeps aside or spreads oddly: wider than the
// grid keeps, without end, and with its corners swapped; owned by nobody.
void add_odd_boxes(WorldState& world, const Vec3& near) {
  const float inf = std::numeric_limits<float>::infinity();
  const float x = near[0];
  const float y = near[1];
  world.entity_boxes.push_back(EntityBox{{x - 3000, y + 200, 200}, {x + 3000, y + 216, 256}, kNoIndex});
  world.entity_boxes.push_back(EntityBox{{-inf, -inf, 4000}, {inf, inf, 4100}, kNoIndex});
  world.entity_boxes.push_back(EntityBox{{x - 150, y - 150, 256}, {x - 190, y - 190, 200}, kNoIndex});
}

// 160 alerted combatants 48 units apart around the player, listed in shuffled order, closing in
// on him and pressing against each other.
TEST(EntitySweeps, ACrowdedRoomTicksAlikeThroughTheIndex) {
  std::unique_ptr<test::ActorTestLevel> room = test::crowded_room(160, 3);
  add_odd_boxes(room->world, room->world.player.position);
  EXPECT_GT(expect_alike_every_tick(room->resources, room->level, room->world), 80u);
}

// 160 combatants in a 1024-unit room that shoot, flee, emit crates and die: boxes appear and
// leave during the actors' phase.
TEST(EntitySweeps, ACrowdedFightTicksAlikeThroughTheIndex) {
  constexpr std::size_t kCombatants = 160;
  test::LevelBuilder geometry = test::pillar_arena(1024);
  geometry.thin_wall(700, 200, 600, 0, 256);
  test::add_combat_routes(geometry, kCombatants);
  test::ActorTestLevel fight(geometry, test::combat_entities(), test::grid_graph(16, 16, 16), Vec3{480, 480, 256});
  test::add_combat_crowd(fight, kCombatants, 9);
  add_odd_boxes(fight.world, fight.world.player.position);
  EXPECT_GT(expect_alike_every_tick(fight.resources, fight.level, fight.world), 50u);
}

// Crates owned by nobody in 64 stacks in a corner of the room, far from the crowd: they lengthen
// the list and leave the crowd's columns as they were.
void add_crate_stacks(WorldState& world, std::size_t crates) {
  for (std::size_t i = 0; i < crates; ++i) {
    const float x = 96 + 64 * static_cast<float>(i % 8);
    const float y = 96 + 64 * static_cast<float>(i / 8 % 8);
    const float z = 16 * static_cast<float>(i / 64);
    world.entity_boxes.push_back(EntityBox{{x, y, z}, {x + 16, y + 16, z + 16}, kNoIndex});
  }
}

// 768 combatants pressing against each other in a list of some 6,000 boxes: so long a list that
// the index lists and sorts a sweep's few candidates (those of the shorter lists above are
// marked), and equal fractions must still go to the box first in the list. They first meet two
// boxes at one fraction at the seventh tick, as the crowd presses; the six before are taken
// through the index alone, since the walk's sweeps of the whole list cost seconds a tick in a
// sanitizer build.
TEST(EntitySweeps, APressingCrowdInALongListTicksAlikeThroughTheIndex) {
  std::unique_ptr<test::ActorTestLevel> room = test::crowded_room(768, 2);
  add_crate_stacks(room->world, 6080 - 768);
  EXPECT_GT(expect_alike_every_tick(room->resources, room->level, room->world, 7, 6), 600u);
}

}  // namespace
}  // namespace vb
