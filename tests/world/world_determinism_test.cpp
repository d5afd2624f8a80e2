/*
 * Checks that ticking the world is reproducible. The same script run twice gives the same hash. A
 * world copied with copy_world_state goes on ticking exactly like its source. Sweeps that read
 * planes from the level's caches agree with sweeps that build them. The hash covers every
 * meaningful member and ignores stale data. Every run follows the same order: start_test_level,
 * add_effects, scripted_commands, run_ticks and then hash_world_state, so the effect pools are
 * filled before the first tick.
 */
#include <gtest/gtest.h>

#include "support/world/world_driver.h"
#include "level/sweep_plane_caches.h"
#include "world/entity_boxes.h"
#include "world/world_state_copy.h"

namespace vb {
namespace {

// The sample level with creatures in its rooms, an enemy that waits for the player near his
// start and another placed at once.
test::TestGameSetup driver_game() {
  // Two maps are set up: the plain sample level first, then this copy of it with two trigger
  // boxes, a patrol area and two placed enemies.
  test::LevelBuilder level = test::sample_level();
  level.trigger_box({600, 100, 100}, {900, 300, 250}, 4);
  level.trigger_box({100, 300, 150}, {400, 500, 256}, 6);
  const std::uint32_t area = level.patrol_area({0, 200, 150}, {200, 320, 256});
  // The area id that patrol_area returns is narrowed to int16_t to tie this enemy to the area; the
  // second placement passes no area.
  level.place(1, {150, 250, 256}, 0, static_cast<std::int16_t>(area));
  level.place(1, {800, 400, 256}, 512);
  test::TestGameSetup setup;
  setup.maps = {{test::sample_level(), "", ""}, {level, "", "gatunek_gry 1 Driver map\n"}};
  setup.game_params = "szkodliwosc_plomieni 1 12\n";
  return setup;
}

// Effects that keep every built pool busy for a while.
void add_effects(WorldState& world) {
  // Each of the 20 passes adds one record to each of six pools. With f = i, the velocity terms f -
  // 10 run from -10 to 9, so the effects move both ways.
  for (std::uint32_t i = 0; i < 20; ++i) {
    const float f = static_cast<float>(i);
    // Flame owners alternate: even i gives the player, odd i gives owner 1.
    allocate_pool_slot(world.flames, Flame{i % 2 == 0 ? kPlayerOwner : 1});
    allocate_pool_slot(world.blood_drops, Particle{{100 + 10 * f, 200, 150}, {1, f - 10, -2}});
    allocate_pool_slot(world.debris, Debris{{300, 100 + 10 * f, 100}, {f - 10, 2, -3}, 0, 1});
    allocate_pool_slot(world.smoke_emitters, SmokeEmitterState{{50 * f, 300, 100}, {0, 0.5f, -1}});
    allocate_pool_slot(world.swirl_puffs, SwirlPuff{i, {10 * f, 20, 30}, {}, {0.5f, 0.25f, -1}, i});
    allocate_pool_slot(world.sparks, Particle{{200, 200, 100}, {f - 10, 3, -5}});
  }
}

// Each call starts a fresh level, so repeated calls on one game do not share world state; only the
// final hash is returned.
std::uint64_t run(test::TestGame& game, std::size_t ticks) {
  test::TestLevel level = test::start_test_level(game, 1, 2);
  add_effects(level.world);
  const std::vector<PlayerCommand> commands = test::scripted_commands(ticks);
  test::run_ticks(game, level, commands);
  return test::hash_world_state(level.world);
}

TEST(WorldDeterminism, TwoRunsOfTheSameScriptGiveTheSameWorld) {
  test::TestGame game(driver_game());
  EXPECT_EQ(run(game, 150), run(game, 150));
  // A run one tick shorter must hash differently, so the equal hashes above show that the last
  // tick changed the world.
  EXPECT_NE(run(game, 150), run(game, 149));
}

TEST(WorldDeterminism, ACopyTicksLikeTheOriginal) {
  test::TestGame game(driver_game());
  test::TestLevel level = test::start_test_level(game, 1, 2);
  add_effects(level.world);
  const std::vector<PlayerCommand> commands = test::scripted_commands(120);
  // The original runs the first 60 of the 120 commands before it is copied.
  test::run_ticks(game, level, std::span(commands).first(60));

  std::optional<WorldState> copy;
  // The first call fills the empty optional, and the second copies into the WorldState that
  // already exists, so both code paths of copy_world_state are exercised.
  copy_world_state(copy, level.world);
  copy_world_state(copy, level.world);  // also in place
  // The copy gets a freshly loaded level and its own RouteSearchContext. Only its world state
  // comes from the original.
  test::TestLevel copied{game.load(1), std::move(*copy), RouteSearchContext{}};
  // The navigation graph is taken from the running level so that both levels search routes on the
  // same graph.
  copied.level.navigation_graph = level.level.navigation_graph;
  // Both levels then run the same remaining 60 commands.
  test::run_ticks(game, level, std::span(commands).subspan(60));
  test::run_ticks(game, copied, std::span(commands).subspan(60));
  EXPECT_EQ(test::hash_world_state(copied.world), test::hash_world_state(level.world));
  // The hash and full equality are both checked, so a member the hash skipped would still be
  // caught.
  EXPECT_EQ(copied.world, level.world);
}

// The level's plane caches change nothing: a world whose sweeps take their planes from them and
// one whose sweeps build them agree after every tick. The player walks, runs, jumps, crouches
// fully and stands up again; the creatures and the rats move.
TEST(WorldDeterminism, SweepsOnCachedPlanesTickLikeSweepsThatBuildThem) {
  test::TestGame game(driver_game());
  test::TestLevel cached = test::start_test_level(game, 1, 2);
  test::TestLevel built = test::start_test_level(game, 1, 2);
  // Dropping the built level's sweep_planes makes level_plane_cache return null for it, which the
  // assertion below confirms.
  built.level.sweep_planes.reset();
  const EntitiesDescription& entities = *cached.level.entities;
  ASSERT_NE(level_plane_cache(cached.level, player_box_relative(entities, 0)), nullptr);
  ASSERT_NE(level_plane_cache(cached.level, player_box_relative(entities, 1)), nullptr);
  ASSERT_EQ(level_plane_cache(built.level, player_box_relative(entities, 0)), nullptr);
  add_effects(cached.world);
  add_effects(built.world);
  std::vector<PlayerCommand> commands = test::scripted_commands(240);
  // Ticks 100 to 129 hold move_down, so the script also contains a crouch.
  for (std::size_t t = 100; t < 130; ++t) commands[t].move_down = 1;
  bool crouched = false;
  for (std::size_t t = 0; t < commands.size(); ++t) {
    // The levels advance one tick at a time so that the assertion reports the first tick on which
    // they diverge.
    test::run_ticks(game, cached, std::span(commands).subspan(t, 1));
    test::run_ticks(game, built, std::span(commands).subspan(t, 1));
    ASSERT_EQ(test::hash_world_state(cached.world), test::hash_world_state(built.world)) << "tick " << t;
    // This records whether the crouch value ever reached exactly 1. The check after the loop
    // proves that a full crouch was actually tested.
    crouched = crouched || cached.world.player.crouch == 1;
  }
  EXPECT_TRUE(crouched);
  EXPECT_TRUE(cached.world == built.world);
}

TEST(WorldStateHash, CoversTheMembersButNotWhatCarriesNoMeaning) {
  // The base world has spark slot 0 live, slot 1 freed, actor 0 active and actor 1 inactive.
  WorldState world = make_level_world_state(1);
  allocate_pool_slot(world.sparks, Particle{});
  allocate_pool_slot(world.sparks, Particle{});
  free_pool_slot(world.sparks, 1);
  world.actors.resize(2);
  world.actors[0].active = 1;
  const std::uint64_t base = test::hash_world_state(world);

  // The stale edits touch only data the hash must ignore: the record of a freed slot and the
  // members of an inactive actor.
  WorldState stale = world;
  stale.sparks.slots[1].record.age = 99;     // an absent slot's record
  stale.actors[1].health = 5;                // an inactive actor's members
  EXPECT_EQ(test::hash_world_state(stale), base);

  // Each edit must change the hash. Several touch the last element of an array (inventory 34, text
  // 127, mark 63, rat slot 31), so coverage reaches the end of each one. Setting death_view to an
  // engaged default must differ from an absent value. Appending a zero word must count, so list
  // lengths are part of the hash.
  const std::vector<void (*)(WorldState&)> changes = {
      [](WorldState& w) { w.sparks.slots[0].record.age = 1; },
      [](WorldState& w) { w.sparks.slots[1].generation = 2; },
      [](WorldState& w) { w.actors[0].health = 1; },
      [](WorldState& w) { w.player.inventory[34] = 1; },
      [](WorldState& w) { w.player.death_view = DeathView{}; },
      [](WorldState& w) { w.messages[7].text[127] = 'x'; },
      [](WorldState& w) { w.blood_marks.records[63].pitch = 1; },
      [](WorldState& w) { w.sound_events.next = 1; },
      [](WorldState& w) { w.disabled_polygons.words.push_back(0); },
      [](WorldState& w) { w.game_end_flag = 1; },
      [](WorldState& w) { w.rats.slots[31].generation = 1; },
      [](WorldState& w) { w.player.damage_flash = -0.0f; },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    WorldState changed = world;
    changes[i](changed);
    // The index is printed so that a failure names the edit the hash missed.
    EXPECT_NE(test::hash_world_state(changed), base) << i;
  }
}

}  // namespace
}  // namespace vb
