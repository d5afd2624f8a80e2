// One world tick with every effect pool full, and copies of a full world state, on a
// generated level of 6 x 6 rooms (about 1,000 polygons).
#include <benchmark/benchmark.h>

#include <optional>

#include "support/generated_level.h"
#include "support/world/world_driver.h"
#include "world/world_state_copy.h"
#include "world/world_tick.h"

namespace vb {
namespace {

// With kRooms rooms a side, `place` keeps positions between 16 and 16 + (kRooms * 256 - 32) on
// both x and y.
constexpr std::uint32_t kRooms = 6;

// Built once, on first call, and shared by all three benchmarks. The level puts object 0 at (128,
// 128, 128) and 40 of object 1 in a row at y 200.
test::TestGame& bench_game() {
  static test::TestGame game([] {
    test::LevelBuilder level = test::generated_level(kRooms, kRooms);
    level.place(0, {128, 128, 128});
    // x runs from 40 (i = 0) to 40 + 37 * 39 = 1483 (i = 39).
    for (std::int16_t i = 0; i < 40; ++i) level.place(1, {static_cast<std::int16_t>(40 + 37 * i), 200, 128});
    test::TestGameSetup setup;
    setup.maps = {{level, "", ""}};
    setup.game_params = "szkodliwosc_plomieni 3 8\n";
    return setup;
  }());
  return game;
}

// Every slot of every effect pool holds a young record spread over the level: particles
// falling towards the floors, debris and blood drops that trace the level, flames on the
// player and the actors.
void fill_effect_pools(WorldState& world) {
  // Spreads slot i over the level by two different strides. For example, i = 1 gives (53, 69, 21).
  // z cycles from 20 to 109.
  const auto place = [](std::uint32_t i) {
    const float x = static_cast<float>(16 + (i * 37) % (kRooms * 256 - 32));
    const float y = static_cast<float>(16 + (i * 53) % (kRooms * 256 - 32));
    return Vec3{x, y, static_cast<float>(20 + i % 90)};
  };
  // Fills each slot of a pool by calling allocate_pool_slot once per slot, with the record `make`
  // builds from the slot index.
  const auto fill = [&](auto& pool, auto make) {
    for (std::uint32_t i = 0; i < pool.slots.size(); ++i) allocate_pool_slot(pool, make(i));
  };
  const Vec3 fall{0.5f, -0.25f, 2};
  fill(world.projectiles, [&](std::uint32_t i) { return Projectile{0, kPlayerOwner, 0, place(i), fall}; });
  fill(world.smoke_emitters, [&](std::uint32_t i) { return SmokeEmitterState{place(i), {0, 0, -1}, 0}; });
  fill(world.smoke_puffs, [&](std::uint32_t i) { return Particle{place(i), {0.1f, 0, -0.5f}, 0}; });
  fill(world.broken_surfaces, [&](std::uint32_t i) { return BrokenSurface{place(i), 0, 0, 0}; });
  // Every fourth flame (i = 0, 4, 8, ...) burns on the player. The rest take owner i % 40, so i =
  // 41 goes to owner 1.
  fill(world.flames, [&](std::uint32_t i) { return Flame{i % 4 == 0 ? kPlayerOwner : i % 40, 0, {}}; });
  fill(world.flash_lights, [&](std::uint32_t i) { return FlashLight{kPlayerOwner, place(i), 1, 0, 0}; });
  fill(world.muzzle_flashes, [&](std::uint32_t i) { return MuzzleFlash{0, kPlayerOwner, place(i), 1, 0}; });
  fill(world.sparks, [&](std::uint32_t i) { return Particle{place(i), fall, 0}; });
  fill(world.impact_puffs, [&](std::uint32_t i) { return ImpactPuff{0, place(i), 0}; });
  fill(world.debris, [&](std::uint32_t i) { return Debris{place(i), {3, -2, 4}, 0, 1}; });
  fill(world.stuck_effects, [&](std::uint32_t i) { return StuckEffect{place(i), i % 4, {1, 1, 1}, 0}; });
  fill(world.swirl_puffs, [&](std::uint32_t i) { return SwirlPuff{i, place(i), {}, {0.3f, 0.2f, -1}, i, 0}; });
  fill(world.trail_puffs, [&](std::uint32_t i) { return TrailPuff{1 + i % 3, place(i), 0}; });
  fill(world.bubbles, [&](std::uint32_t i) { return PointParticle{place(i), 0}; });
  fill(world.droplets, [&](std::uint32_t i) { return Particle{place(i), fall, 0}; });
  fill(world.ripples, [&](std::uint32_t i) { return PointParticle{place(i), 0}; });
  fill(world.blood_drops, [&](std::uint32_t i) { return Particle{place(i), {2, 1, 3}, 0}; });
  fill(world.explosions, [&](std::uint32_t i) { return Explosion{place(i), 10, 0, 0}; });
}

// Works on a copy, so level.world keeps its empty pools.
WorldState full_world(test::TestLevel& level) {
  WorldState world = level.world;
  world.player.invulnerable = 1;
  fill_effect_pools(world);
  return world;
}

// Only the tick is timed. The restore from `full` before it is paused, so every measured tick
// starts from full pools rather than from the state earlier ticks left behind.
void BM_WorldTickFullPools(benchmark::State& state) {
  test::TestGame& game = bench_game();
  test::TestLevel level = test::start_test_level(game, 0, 3);
  const WorldState full = full_world(level);
  // Held in an optional so copy_world_state has a target to write into.
  std::optional<WorldState> world = full;
  const PlayerCommand command;
  for (auto _ : state) {
    state.PauseTiming();
    copy_world_state(world, full);
    state.ResumeTiming();
    world_tick(game.resources(), level.level, command, *world, level.route_search);
    benchmark::DoNotOptimize(world->tick);
  }
  state.counters["actors"] = static_cast<double>(full.actors.size());
}
BENCHMARK(BM_WorldTickFullPools)->Unit(benchmark::kMicrosecond);

// The first copy goes in before the loop, so every timed copy lands in a target that already holds
// a full state. The hit list is resized to 64 so that it is copied too.
void BM_CopyWorldStateFull(benchmark::State& state) {
  test::TestGame& game = bench_game();
  test::TestLevel level = test::start_test_level(game, 0, 3);
  WorldState full = full_world(level);
  full.hits.resize(64);
  std::optional<WorldState> target;
  copy_world_state(target, full);
  for (auto _ : state) {
    copy_world_state(target, full);
    benchmark::DoNotOptimize(target->tick);
  }
  // Counts sizeof(WorldState) per copy, which is the object itself and not what its containers
  // hold on the heap.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sizeof(WorldState)));
}
BENCHMARK(BM_CopyWorldStateFull)->Unit(benchmark::kMicrosecond);

// Here each iteration copies into an empty optional. The timing also includes destroying that copy
// at the end of the loop body.
void BM_CopyWorldStateFresh(benchmark::State& state) {
  test::TestGame& game = bench_game();
  test::TestLevel level = test::start_test_level(game, 0, 3);
  const WorldState full = full_world(level);
  for (auto _ : state) {
    std::optional<WorldState> target;
    copy_world_state(target, full);
    benchmark::DoNotOptimize(target->tick);
  }
}
BENCHMARK(BM_CopyWorldStateFresh)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vb
