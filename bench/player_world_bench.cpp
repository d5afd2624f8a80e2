// The player's movement phase and 96 projectiles in flight, on a generated level of 19 x 19
// rooms (about 10,000 polygons) with the materials of the mechanics game. Each benchmark
// reports the heap allocations of its timed loop per iteration (0 once warmed up).
#include <benchmark/benchmark.h>

#include "allocation_counter.h"
#include "common/f32_math.h"
#include "support/generated_level.h"
#include "support/world/mechanics_level.h"
#include "support/world/world_driver.h"
#include "world/player/player_collision.h"
#include "world/weapons/projectile_flight.h"

namespace vb {
namespace {

constexpr std::uint32_t kRooms = 19;

test::TestGame& bench_game() {
  static test::TestGame game([] {
    test::LevelBuilder level = test::generated_level(kRooms, kRooms);
    level.place(0, {128, 128, 128});
    return test::mechanics_tables({{level, "", "tekstury = 0\n"}});
  }());
  return game;
}

void report(benchmark::State& state, std::uint64_t allocations_before, const LoadedLevel& level) {
  state.counters["allocations"] = benchmark::Counter(
      static_cast<double>(bench::allocation_count() - allocations_before), benchmark::Counter::kAvgIterations);
  state.counters["polygons"] = static_cast<double>(level.polygons->polygons.size());
}

// The player runs and turns through the rooms, jumping now and then: one tick of his phase.
void BM_PlayerMovementPhase(benchmark::State& state) {
  test::TestGame& game = bench_game();
  test::TestLevel level = test::start_test_level(game, 0, 0);
  WorldState& world = level.world;
  std::uint32_t step = 0;
  const auto command_at = [](std::uint32_t n) {
    PlayerCommand command;
    command.yaw = 0.031f * static_cast<float>(n % 400);
    command.forward = 1;
    command.strafe = n % 90 < 30 ? 0.5f : 0.0f;
    command.run = 1;
    command.move_up = n % 47 == 0 ? 1 : 0;
    command.move_down = n % 130 > 110 ? 1 : 0;
    return command;
  };
  for (; step < 200; ++step) move_player(game.resources(), level.level, command_at(step), world);
  const std::uint64_t before = bench::allocation_count();
  for (auto _ : state) {
    move_player(game.resources(), level.level, command_at(step++), world);
    benchmark::DoNotOptimize(world.player.position);
  }
  report(state, before, level.level);
}
BENCHMARK(BM_PlayerMovementPhase)->Unit(benchmark::kMicrosecond);

// 96 projectiles of every model, each tick starting from the same pool: shots across the
// rooms, some striking walls, steps and panes, grenades bouncing on the floors.
void BM_ProjectileFlight96(benchmark::State& state) {
  test::TestGame& game = bench_game();
  test::TestLevel level = test::start_test_level(game, 0, 0);
  WorldState& world = level.world;
  ProjectilePool start;
  for (std::uint32_t i = 0; i < ProjectilePool::kCapacity; ++i) {
    const float angle = 0.37f * static_cast<float>(i);
    const auto tool = static_cast<std::uint32_t>(i % 6);
    const Vec3 at{static_cast<float>(40 + (i * 173) % (kRooms * 256 - 80)),
                  static_cast<float>(40 + (i * 97) % (kRooms * 256 - 80)), static_cast<float>(60 + i % 50)};
    const float speed = tool == test::kGrenadeTool ? 15.0f : 40.0f;
    allocate_pool_slot(start, Projectile{tool, kPlayerOwner, i % 50,
                                         at, {speed * f32_cos(angle), speed * f32_sin(angle), 4.0f - (i % 9)}});
  }
  world.hits.reserve(2 * ProjectilePool::kCapacity);
  const std::uint64_t before = bench::allocation_count();
  for (auto _ : state) {
    world.projectiles = start;
    world.hits.clear();
    fly_projectiles(game.resources(), level.level, world);
    benchmark::DoNotOptimize(world.hits.data());
  }
  report(state, before, level.level);
  state.counters["impacts"] = static_cast<double>(world.hits.size());
}
BENCHMARK(BM_ProjectileFlight96)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vb
