// The crosshair's view target trace (run twice a frame) and the resolution of a full tick's
// impacts, on a generated level of 6 x 6 rooms (about 1,000 polygons, a glass pane a room)
// with 40 actors. Each benchmark reports the heap allocations of its measured calls.
#include <benchmark/benchmark.h>

#include <optional>

#include "allocation_counter.h"
#include "level/ray_queries.h"
#include "support/generated_level.h"
#include "support/world/armed_world.h"
#include "world/player/view_target.h"
#include "world/weapons/impact_resolution.h"
#include "world/world_state_copy.h"
#include "world/world_tick.h"

namespace vb {
namespace {

constexpr std::uint32_t kRooms = 6;
constexpr std::size_t kFullHitList = ProjectilePool::kCapacity;

ShotEntry shot_at(std::uint32_t frame, std::int32_t right, std::int32_t forward, std::int32_t down) {
  return ShotEntry{0, static_cast<std::int32_t>(frame), right, forward, down, 0, 0};
}

// The player holds a four-barrelled gun (BRON_A) whose last barrel fires `last_frame` ticks
// into a use; a rocket (POCISK_A) with a blast of 200 and a bullet (POCISK_B) leave every
// effect they can.
test::ArmedWorld& bench_world(std::uint32_t last_frame) {
  static std::optional<test::ArmedWorld> world;
  world.reset();
  test::LevelBuilder level = test::generated_level(kRooms, kRooms);
  level.place(0, {128, 128, 128});
  EntitiesDescription entities = test::armed_entities();
  ToolDescription gun = test::plain_tool(ToolType::bron_a);
  gun.shots = {shot_at(0, -6, 10, -40), shot_at(1, 6, 10, -40), shot_at(4, -6, 12, -44), shot_at(last_frame, 6, 12, -44)};
  gun.bohater_ma = 1;
  test::add_tool(entities, gun);
  ToolDescription rocket = test::plain_tool(ToolType::pocisk_a);
  rocket.pole_razenia_pocisku = 200;
  rocket.sila_razenia = 50;
  rocket.obsluga_kolizji = {10, 2000, 14};
  rocket.blysk_koncowy = {1, 64};
  rocket.slad_na_scianie = 0;
  test::add_tool(entities, rocket);
  ToolDescription bullet = test::plain_tool(ToolType::pocisk_b);
  bullet.sila_razenia = 7;
  bullet.obsluga_kolizji = {2, 2000, 1012};
  bullet.stars = 1092;
  bullet.kolizja_mur = 0;
  bullet.hitobkt = 4;
  test::add_tool(entities, bullet);
  world.emplace(level, entities);
  world->sounds->roles[static_cast<std::size_t>(SoundRole::szklo_standard)] = 3;
  world->sounds->roles[static_cast<std::size_t>(SoundRole::silna_eksplozja_standard)] = 5;
  world->world.player.invulnerable = 1;
  for (std::uint32_t i = 0; i < 40; ++i) {
    const float x = static_cast<float>(40 + (i * 37) % (kRooms * 256 - 80));
    const float y = static_cast<float>(40 + (i * 53) % (kRooms * 256 - 80));
    const std::uint32_t actor = world->add_actor(test::kEnemy, Vec3{x, y, 128});
    world->world.actors[actor].health = 1000000;
  }
  return *world;
}

// A full list of impacts where shots across the rooms strike the level, every fourth on an
// actor, rockets and bullets in turn.
void fill_hit_list(test::ArmedWorld& a) {
  const std::vector<test::GeneratedMove> shots = test::generated_segments(kRooms, kRooms, 4 * kFullHitList, 5);
  const auto rocket = static_cast<std::uint32_t>(a.entities->first_tool_by_type[static_cast<std::size_t>(ToolType::pocisk_a)]);
  const auto bullet = static_cast<std::uint32_t>(a.entities->first_tool_by_type[static_cast<std::size_t>(ToolType::pocisk_b)]);
  for (const test::GeneratedMove& shot : shots) {
    if (a.world.hits.size() == kFullHitList) break;
    const LevelRayHit hit = trace_ray_against_level(a.level, a.world.disabled_polygons, a.world.moving_object_boxes,
                                                    shot.start, shot.displacement);
    if (!hit.hit) continue;
    const std::size_t n = a.world.hits.size();
    const Vec3 point = vector_math::add(shot.start, vector_math::scale(shot.displacement, hit.fraction));
    const std::uint32_t victim = n % 4 == 3 ? static_cast<std::uint32_t>(1 + n % 40) : kNoIndex;
    a.world.hits.push_back(ImpactRecord{n % 2 == 0 ? rocket : bullet, point, vector_math::scale(shot.displacement, 0.05f),
                                        victim == kNoIndex ? hit.map_object : kNoIndex,
                                        victim == kNoIndex ? hit.polygon : kNoIndex, victim, kPlayerOwner});
  }
}

void BM_TraceViewTarget(benchmark::State& state) {
  test::ArmedWorld& a = bench_world(static_cast<std::uint32_t>(state.range(0)));
  const std::uint64_t allocations = bench::allocation_count();
  float yaw = 0;
  std::uint64_t hits = 0;
  for (auto _ : state) {
    yaw += 0.05f;
    const ViewTarget target = trace_view_target(a.level, a.world, ViewAngles{yaw, 0.1f, 0});
    hits += target.kind == ViewTargetKind::actor ? 1 : 0;
    benchmark::DoNotOptimize(target);
  }
  state.counters["allocations"] = static_cast<double>(bench::allocation_count() - allocations);
  state.counters["actor_aims"] = benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}
// The last barrel at frame 12, and at frame 2^31.
BENCHMARK(BM_TraceViewTarget)->Arg(12)->Arg(0x7fffffff)->Unit(benchmark::kMicrosecond);

void BM_ResolveFullHitList(benchmark::State& state) {
  test::ArmedWorld& a = bench_world(12);
  fill_hit_list(a);
  const WorldState full = a.world;
  std::optional<WorldState> world = full;
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    copy_world_state(world, full);
    const std::uint64_t before = bench::allocation_count();
    state.ResumeTiming();
    resolve_impacts(a.resources, a.level, *world);
    allocations += bench::allocation_count() - before;
    benchmark::DoNotOptimize(world->random_state);
  }
  state.counters["impacts"] = static_cast<double>(full.hits.size());
  state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_ResolveFullHitList)->Unit(benchmark::kMicrosecond);

// Whole ticks of a player firing the gun with the attack held, the weapon, item and creature
// phases included.
void BM_WorldTickFiring(benchmark::State& state) {
  test::ArmedWorld& a = bench_world(12);
  PlayerCommand command;
  command.attack = 1;
  command.yaw = 0.7f;
  for (int i = 0; i < 30; ++i) a.tick(command);  // lists at their working size
  const std::uint64_t allocations = bench::allocation_count();
  for (auto _ : state) {
    command.yaw += 0.01f;
    a.tick(command);
    benchmark::DoNotOptimize(a.world.tick);
  }
  state.counters["allocations"] = static_cast<double>(bench::allocation_count() - allocations);
}
BENCHMARK(BM_WorldTickFiring)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vb
