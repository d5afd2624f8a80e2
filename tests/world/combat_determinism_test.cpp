#include <gtest/gtest.h>

#include <memory>

#include "level/sweep_plane_caches.h"
#include "support/actor_arenas.h"
#include "support/world/combat_crowd.h"
#include "support/world/navigation_graphs.h"
#include "support/world/world_driver.h"
#include "world/actors/actor_collision.h"
#include "world/world_state_copy.h"
#include "world/world_tick.h"

namespace vb {
namespace {

constexpr std::size_t kCombatants = 50;
constexpr std::size_t kTicks = 600;

// A 1024-unit room with a wall to hide behind, a 16 x 16 navigation grid, 50 combatants that
// shoot, emit, flee and pick up, and a scripted player nobody can kill.
std::unique_ptr<test::ActorTestLevel> battle() {
  test::LevelBuilder geometry = test::pillar_arena(1024);
  geometry.thin_wall(700, 200, 600, 0, 256);
  test::add_combat_routes(geometry, kCombatants);
  auto level = std::make_unique<test::ActorTestLevel>(geometry, test::combat_entities(), test::grid_graph(16, 16, 16),
                                                      Vec3{480, 480, 256});
  level->world.player.invulnerable = 1;
  test::add_combat_crowd(*level, kCombatants, 3);
  return level;
}

// What a run leaves: the state's hash; with a copy made halfway and advanced to the end with a
// search scratch of its own, that copy's hash; how many combatants spent rounds; how many
// actors were emitted.
struct Battle {
  std::uint64_t hash = 0;
  std::uint64_t midway_copy = 0;
  std::size_t spent = 0;
  std::size_t emitted = 0;
};

// The plain path ticks the state alone. Along the extrapolation path the host's frames of
// five ticks keep the previous state before each tick and end with a copy advanced one tick
// further, which shares the session's search scratch as the host's does.
enum class Path { plain, with_extrapolation };
constexpr std::size_t kTicksPerFrame = 5;

Battle fight(Path path) {
  std::unique_ptr<test::ActorTestLevel> level = battle();
  const std::vector<PlayerCommand> commands = test::scripted_commands(kTicks);
  std::optional<WorldState> previous;
  std::optional<WorldState> extrapolated;
  std::optional<WorldState> copy;
  RouteSearchContext copy_context;
  for (std::size_t t = 0; t < kTicks; ++t) {
    const PlayerCommand& command = commands[t];
    if (path == Path::plain && t == kTicks / 2) copy_world_state(copy, level->world);
    if (copy) world_tick(level->resources, level->level, command, *copy, copy_context);
    if (path == Path::with_extrapolation) copy_world_state(previous, level->world);
    world_tick(level->resources, level->level, command, level->world, level->route_search);
    if (path == Path::with_extrapolation && t % kTicksPerFrame == kTicksPerFrame - 1) {
      copy_world_state(extrapolated, level->world);
      world_tick(level->resources, level->level, extrapolation_command(command), *extrapolated, level->route_search);
    }
  }
  Battle battle;
  battle.hash = test::hash_world_state(level->world);
  if (copy) battle.midway_copy = test::hash_world_state(*copy);
  for (std::size_t i = 0; i < kCombatants; ++i) {
    const ActorState& actor = level->world.actors[i];
    battle.spent += actor.ammunition < static_cast<std::int32_t>(level->entities().actors[actor.description].ilosc_amunicji);
  }
  battle.emitted = level->world.actors.size() - kCombatants;
  return battle;
}

// One test, as the runs are long: a second run along the extrapolation path and a copy made
// halfway end where the plain run ends; and the fight happened (rounds spent, crates emitted).
TEST(CombatDeterminism, FiftyCombatantsFightAlikeAlongEveryPath) {
  const Battle plain = fight(Path::plain);
  EXPECT_EQ(plain.midway_copy, plain.hash);
  EXPECT_EQ(fight(Path::with_extrapolation).hash, plain.hash);
  EXPECT_GT(plain.spent, 10u);
  EXPECT_EQ(plain.emitted, 12u);  // one crate per turret
}

// The level's plane caches change nothing: the fight with sweeps that take their planes from
// them and the fight with sweeps that build them agree after every tick.
TEST(CombatDeterminism, SweepsOnCachedPlanesFightLikeSweepsThatBuildThem) {
  constexpr std::size_t kSideBySideTicks = 300;
  std::unique_ptr<test::ActorTestLevel> cached = battle();
  std::unique_ptr<test::ActorTestLevel> built = battle();
  built->level.sweep_planes.reset();
  const std::optional<Box3> rifleman = actor_collision_box(cached->entities().actors[1].operations.at(0), 0);
  ASSERT_TRUE(rifleman && level_plane_cache(cached->level, *rifleman) != nullptr);
  const std::vector<PlayerCommand> commands = test::scripted_commands(kSideBySideTicks);
  for (std::size_t t = 0; t < kSideBySideTicks; ++t) {
    world_tick(cached->resources, cached->level, commands[t], cached->world, cached->route_search);
    world_tick(built->resources, built->level, commands[t], built->world, built->route_search);
    ASSERT_EQ(test::hash_world_state(cached->world), test::hash_world_state(built->world)) << "tick " << t;
  }
  EXPECT_TRUE(cached->world == built->world);
}

}  // namespace
}  // namespace vb
