// The actors' share of the world tick: 100 and 400 alerted combatants around the player, and
// the same crowds patrolling with route searches, on a generated arena (about 10,000 polygons
// and 3,000 navigation nodes); each run ticks the world a few hundred times and reports the
// tick's median, 99th percentile and maximum (wall), the tick's median thread CPU time, and each
// phase's. The alerted crowds also tick side by side with a copy whose sweeps build their planes
// instead of taking them from the level's plane caches: the two worlds must agree after every
// tick (the run aborts at the first that differs). Then the caches' memory and making time, the
// worst route search (1,023 closed nodes on a 10,000-node grid) and the sight test over growing
// crowds (one test walks every entity box). The fighting crowds shoot, emit and flee; the floods
// run on a 10,000-node grid, the retreat flood also without a cost limit. Then a crowded room of
// up to 16,384 alerted actors, with the sweeps' entity box index and without. The output ends
// with the goal lines of the 100-actor tick's CPU time and the 16,384-actor one's. Last, the
// demo's first map, with the index and without, and its goal line; and the map with 2,000 and
// 16,384 troopers on one spot, with the index and without; and 16,384 alerted troopers in 1 to 256
// equal spots, with the index and without, beside the index's queries alone on 16,384 boxes so
// clustered.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/box_separation.h"
#include "data/console_log.h"
#include "demo_entities.h"
#include "demo_game.h"
#include "demo_maps.h"
#include "game_files/temp_dir.h"
#include "level_start/level_start.h"
#include "level_start/level_start_audio.h"
#include "level/entity_box_index.h"
#include "level/navigation_build.h"
#include "level/ray_queries.h"
#include "level/sweep_plane_caches.h"
#include "load_average.h"
#include "support/actor_arenas.h"
#include "support/capture_output.h"
#include "support/navigation_test_level.h"
#include "support/world/actor_test_level.h"
#include "support/world/combat_crowd.h"
#include "support/world/crowded_room.h"
#include "support/world/demo_session.h"
#include "support/world/navigation_graphs.h"
#include "support/world/world_driver.h"
#include "world/actors/actor_targeting.h"
#include "world/entity_boxes.h"
#include "world/navigation/navigation_floods.h"
#include "world/sweep_boxes.h"
#include "world/tick_phases.h"
#include "world/world_tick.h"

namespace vb {
namespace {

using Clock = std::chrono::steady_clock;

// The calling thread's CPU time, in microseconds: the tick runs on one thread, and CPU time is
// what a loaded machine leaves comparable.
double thread_cpu_us() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// The median CPU time of the 100-actor alerted tick, for the goal line; negative until measured.
double g_alerted_100_cpu_us = -1;
// The same for the 16,384 alerted actors of the crowded room, and for the demo's first map.
double g_capacity_cpu_us = -1;
double g_demo_cpu_us = -1;

constexpr std::int32_t kArenaSide = 3584;  // 56 navigation cells
constexpr std::int32_t kTile = 64;
constexpr std::int32_t kCeilingTile = 48;
constexpr std::int32_t kPillarSpacing = 320;
constexpr int kTicks = 300;

// A closed arena with a tiled floor and ceiling, tiled walls, pillars from floor to ceiling and
// low blocks to step over between them.
test::LevelBuilder generated_arena() {
  test::LevelBuilder level;
  const std::int32_t s = kArenaSide;
  const std::int32_t floor = test::kArenaFloor;
  level.begin_object({0, 0, 0}, {s, s, floor});
  for (std::int32_t x = 0; x < s; x += kTile) {
    for (std::int32_t y = 0; y < s; y += kTile) {
      level.add_rectangle({x, y, floor}, {x + kTile, y + kTile, floor}, test::Facing::up);
    }
  }
  for (std::int32_t x = 0; x < s; x += kCeilingTile) {
    for (std::int32_t y = 0; y < s; y += kCeilingTile) {
      const std::int32_t x1 = std::min(x + kCeilingTile, s), y1 = std::min(y + kCeilingTile, s);
      level.add_rectangle({x, y, 0}, {x1, y1, 0}, test::Facing::down);
    }
  }
  for (std::int32_t a = 0; a < s; a += kTile) {
    for (std::int32_t z = 0; z < floor; z += kTile) {
      level.add_rectangle({0, a, z}, {0, a + kTile, z + kTile}, test::Facing::plus_x);
      level.add_rectangle({s, a, z}, {s, a + kTile, z + kTile}, test::Facing::minus_x);
      level.add_rectangle({a, 0, z}, {a + kTile, 0, z + kTile}, test::Facing::plus_y);
      level.add_rectangle({a, s, z}, {a + kTile, s, z + kTile}, test::Facing::minus_y);
    }
  }
  for (std::int32_t x = kPillarSpacing; x < s; x += kPillarSpacing) {
    for (std::int32_t y = kPillarSpacing; y < s; y += kPillarSpacing) {
      level.step({x - 24, y - 24, 0}, {x + 24, y + 24, floor});
      level.step({x + 96, y + 96, floor - 12}, {x + 160, y + 128, floor});
    }
  }
  return level;
}

struct Arena {
  test::LevelBuilder geometry = generated_arena();
  GlobalNavigationGraph graph;
};

const Arena& arena() {
  static const std::unique_ptr<Arena> built = [] {
    auto a = std::make_unique<Arena>();
    const test::NavigationTestLevel view(a->geometry);
    ConsoleLog log;
    test::CapturedStdout quiet;
    std::optional<GlobalNavigationGraph> graph = build_global_navigation_graph(view.view(), false, log, 1000000000u);
    if (graph) a->graph = std::move(*graph);
    return a;
  }();
  return *built;
}

EntitiesDescription crowd_entities() {
  EntitiesDescription entities;
  entities.actors.push_back(test::combatant_description(1, 16));
  return entities;
}

// A level with `actors` combatants spread over the arena, each with its own route record;
// `patrolling`: they do not know of the (invisible) player and patrol between two far nodes.
std::unique_ptr<test::ActorTestLevel> crowd(std::size_t actors, bool patrolling) {
  const Arena& a = arena();
  test::LevelBuilder geometry = a.geometry;
  for (std::size_t i = 0; i < actors; ++i) geometry.patrol_points({});
  GlobalNavigationGraph graph = a.graph;
  std::mt19937 random(11);
  std::uniform_int_distribution<std::size_t> any_node(0, graph.nodes.size() - 1);
  graph.patrol_infos.resize(actors);
  for (std::size_t i = 0; i < actors; ++i) {
    graph.patrol_infos[i].nodes[0] = static_cast<std::uint16_t>(any_node(random));
    graph.patrol_infos[i].nodes[1] = static_cast<std::uint16_t>(any_node(random));
  }
  const float middle = static_cast<float>(kArenaSide) / 2;
  auto level = std::make_unique<test::ActorTestLevel>(geometry, crowd_entities(), std::move(graph),
                                                      Vec3{middle, middle, 256});
  level->world.player.invulnerable = 1;
  level->world.player.invisible = patrolling ? 1 : 0;
  const GlobalNavigationGraph& nodes = level->level.navigation_graph;
  for (std::size_t i = 0; i < actors; ++i) {
    const Vec3 at = nodes.nodes[any_node(random)].position;
    const auto index = level->add_actor(0, at, static_cast<float>(i), static_cast<std::uint32_t>(i));
    if (!patrolling) {
      ActorState& actor = level->world.actors[index];
      actor.alerted = 1;
      actor.target = kPlayerOwner;
      actor.last_seen = level->world.player.position;
    }
  }
  return level;
}

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[at];
}

// `actors` combatants that fight: riflemen and grenadiers that hunt, keep their distance,
// shoot, flee when hurt and fetch crates, and turrets that fire ahead and emit crates.
std::unique_ptr<test::ActorTestLevel> fighting_crowd(std::size_t actors) {
  const Arena& a = arena();
  test::LevelBuilder geometry = a.geometry;
  test::add_combat_routes(geometry, actors);
  const float middle = static_cast<float>(kArenaSide) / 2;
  auto level = std::make_unique<test::ActorTestLevel>(geometry, test::combat_entities(), a.graph,
                                                      Vec3{middle, middle, 256});
  level->world.player.invulnerable = 1;
  test::add_combat_crowd(*level, actors, 11);
  return level;
}

// Ticks the crowd `ticks` times, timing every phase as the tick runs them.
template <class MakeLevel>
void run_crowd(benchmark::State& state, MakeLevel&& make_level, int ticks = kTicks,
               EntitySweeps sweeps = EntitySweeps::indexed) {
  if (arena().graph.nodes.empty()) {
    state.SkipWithError("no navigation graph");
    return;
  }
  const auto actors = static_cast<std::size_t>(state.range(0));
  std::map<std::string, std::vector<double>> phase_us;
  std::vector<double> tick_us;
  std::vector<double> tick_cpu_us;
  for (auto _ : state) {
    std::unique_ptr<test::ActorTestLevel> level = make_level(actors);
    const PlayerCommand command;
    for (int t = 0; t < ticks; ++t) {
      TickContext tick{level->resources, level->level, command, level->world, level->route_search, sweeps};
      const double cpu_start = thread_cpu_us();
      const Clock::time_point start = Clock::now();
      Clock::time_point mark = start;
      for (const TickPhase& phase : world_tick_phases()) {
        if (!phase.run) continue;
        phase.run(tick);
        const Clock::time_point now = Clock::now();
        phase_us[std::string(phase.name)].push_back(std::chrono::duration<double, std::micro>(now - mark).count());
        mark = now;
      }
      ++level->world.tick;
      tick_cpu_us.push_back(thread_cpu_us() - cpu_start);
      tick_us.push_back(std::chrono::duration<double, std::micro>(mark - start).count());
    }
  }
  state.counters["tick_cpu_median_us"] = percentile(tick_cpu_us, 0.5);
  state.counters["nodes"] = static_cast<double>(arena().graph.nodes.size());
  state.counters["polygons"] = static_cast<double>(arena().geometry.polygons().size());
  state.counters["tick_median_us"] = percentile(tick_us, 0.5);
  state.counters["tick_p99_us"] = percentile(tick_us, 0.99);
  state.counters["tick_max_us"] = percentile(tick_us, 1.0);
  for (const auto& [name, values] : phase_us) {
    std::string key = name;
    std::replace(key.begin(), key.end(), ' ', '_');
    state.counters[key + "_median_us"] = percentile(values, 0.5);
    state.counters[key + "_p99_us"] = percentile(values, 0.99);
    state.counters[key + "_max_us"] = percentile(values, 1.0);
  }
  state.SetLabel("load " + load_average());
}

void BM_AlertedCrowdTick(benchmark::State& state) {
  run_crowd(state, [](std::size_t actors) { return crowd(actors, false); });
  if (state.range(0) == 100) g_alerted_100_cpu_us = state.counters["tick_cpu_median_us"];
}
BENCHMARK(BM_AlertedCrowdTick)->Arg(100)->Arg(400)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The alerted crowd twice, ticked in turn: one level sweeps with the plane caches its start
// made, the other (without them) builds every sweep's planes. The worlds are compared after
// every tick; the first difference aborts the run.
void BM_AlertedCrowdCachedBesideUncached(benchmark::State& state) {
  if (arena().graph.nodes.empty()) {
    state.SkipWithError("no navigation graph");
    return;
  }
  const auto actors = static_cast<std::size_t>(state.range(0));
  std::vector<double> cached_us;
  std::vector<double> uncached_us;
  for (auto _ : state) {
    std::unique_ptr<test::ActorTestLevel> cached = crowd(actors, false);
    std::unique_ptr<test::ActorTestLevel> uncached = crowd(actors, false);
    uncached->level.sweep_planes.reset();
    const PlayerCommand command;
    for (int t = 0; t < kTicks; ++t) {
      const double start = thread_cpu_us();
      world_tick(cached->resources, cached->level, command, cached->world, cached->route_search);
      const double middle = thread_cpu_us();
      world_tick(uncached->resources, uncached->level, command, uncached->world, uncached->route_search);
      uncached_us.push_back(thread_cpu_us() - middle);
      cached_us.push_back(middle - start);
      if (test::hash_world_state(cached->world) != test::hash_world_state(uncached->world)) {
        std::fprintf(stderr, "%zu alerted actors: the cached and the uncached worlds differ after tick %d\n", actors, t);
        std::abort();
      }
    }
  }
  state.counters["identical_ticks"] = kTicks;
  state.counters["cached_tick_cpu_median_us"] = percentile(cached_us, 0.5);
  state.counters["uncached_tick_cpu_median_us"] = percentile(uncached_us, 0.5);
  state.counters["uncached_over_cached"] = percentile(uncached_us, 0.5) / percentile(cached_us, 0.5);
}
BENCHMARK(BM_AlertedCrowdCachedBesideUncached)->Arg(100)->Arg(400)->Iterations(1)->Unit(benchmark::kMillisecond);

// Making the level's plane caches as the level start makes them, on the arena with the alerted
// crowd's descriptions (arg 0) and the fighting crowd's (arg 1): their count, memory and time.
void BM_SweepPlaneCaches(benchmark::State& state) {
  std::unique_ptr<test::ActorTestLevel> level = state.range(0) == 0 ? crowd(0, false) : fighting_crowd(0);
  const auto threads = static_cast<std::uint32_t>(state.range(1));
  for (auto _ : state) make_sweep_plane_caches(level->level, threads);
  const SweepPlaneCaches& caches = *level->level.sweep_planes;
  state.counters["caches"] = static_cast<double>(caches.caches.size());
  state.counters["bytes"] = static_cast<double>(sweep_plane_cache_bytes(caches));
  state.counters["tree_items"] = static_cast<double>(level->level.polygon_tree->items.size());
}
BENCHMARK(BM_SweepPlaneCaches)
    ->Args({0, 1})
    ->Args({0, 8})
    ->Args({1, 1})
    ->Args({1, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PatrollingCrowdTick(benchmark::State& state) {
  run_crowd(state, [](std::size_t actors) { return crowd(actors, true); });
}
BENCHMARK(BM_PatrollingCrowdTick)->Arg(100)->Arg(400)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// On a 100 x 100 grid the goal lies beside the start's column across a wall of missing links
// open only at the far end: the search gives up after its 1,023 closed nodes.
void BM_WorstRouteSearch(benchmark::State& state) {
  constexpr int kSide = 100;
  const GlobalNavigationGraph graph = test::walled_grid_graph(kSide, 20);
  const auto at = [](int column, int row) { return static_cast<std::uint16_t>(row * kSide + column); };
  RouteSearchContext context;
  std::uint64_t closed = 0;
  for (auto _ : state) {
    closed = 0;
    benchmark::DoNotOptimize(find_route(context, graph, at(0, 0), at(21, 0), false, closed));
  }
  state.counters["closed"] = static_cast<double>(closed);
}
BENCHMARK(BM_WorstRouteSearch)->Unit(benchmark::kMicrosecond);

void BM_FightingCrowdTick(benchmark::State& state) { run_crowd(state, fighting_crowd); }
BENCHMARK(BM_FightingCrowdTick)->Arg(100)->Arg(400)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floods over a 100 x 100 grid (10,000 nodes 64 apart) from its middle, each set so that
// no node passes its test: the flee flood stops at its 767 counted nodes, the strafe flood at
// 48, the retreat flood at its cost limit (2.5 x the inner distance of a keep distance of 10:
// 480, seven links), and with a limit no cost reaches it floods the whole graph.
struct FloodArena {
  std::unique_ptr<test::ActorTestLevel> level;
  std::uint16_t middle = 0;
  FloodArena() {
    EntitiesDescription entities;
    entities.actors.push_back(test::combatant_description());
    level = std::make_unique<test::ActorTestLevel>(test::pillar_arena(6464), entities, test::grid_graph(100, 100, 100));
    middle = 50 * 100 + 50;
  }
};

void BM_FleeFlood(benchmark::State& state) {
  FloodArena arena;
  const GlobalNavigationGraph& graph = arena.level->level.navigation_graph;
  FleeSearch search;
  for (auto _ : state) {
    search = FleeSearch{};
    search.threat = graph.nodes[arena.middle].position;
    search.min_distance_squared = 1e12f;
    search.current_node = arena.middle;
    find_flee_node(arena.level->route_search, graph, arena.middle, false, search);
  }
  state.counters["closed"] = static_cast<double>(search.counter);
}
BENCHMARK(BM_FleeFlood)->Unit(benchmark::kMicrosecond);

void BM_StrafeFlood(benchmark::State& state) {
  FloodArena arena;
  const GlobalNavigationGraph& graph = arena.level->level.navigation_graph;
  StrafeSearch search;
  for (auto _ : state) {
    search = StrafeSearch{};
    search.target = {1e6f, 0, 0};
    search.actor_position = graph.nodes[arena.middle].position;
    search.min_distance_squared = 1;
    search.max_distance_squared = 2;
    search.current_node = arena.middle;
    find_strafe_nodes(arena.level->route_search, graph, arena.middle, false, search);
  }
  state.counters["closed"] = static_cast<double>(search.counter);
}
BENCHMARK(BM_StrafeFlood)->Unit(benchmark::kMicrosecond);

void BM_RetreatFlood(benchmark::State& state) {
  FloodArena arena;
  const auto limit = static_cast<std::uint32_t>(state.range(0));
  RetreatSearch search;
  for (auto _ : state) {
    search = RetreatSearch{};
    search.reference = {1e6f, 0, 0};
    search.aim = search.reference;
    search.description = &arena.level->entities().actors[0];
    search.min_distance_squared = 1;
    search.max_distance_squared = 2;
    search.cost_limit = limit;
    search.current_node = arena.middle;
    find_retreat_node(arena.level->route_search, arena.level->level, arena.level->world, arena.middle, false, search);
  }
  state.counters["closed"] = static_cast<double>(search.counter);
}
BENCHMARK(BM_RetreatFlood)->Arg(480)->Arg(0xffffffff)->Unit(benchmark::kMicrosecond);

// Every actor of a crowd in an open arena looks at the player once: each test walks all the
// entity boxes (one per actor and the player's).
void BM_SightTests(benchmark::State& state) {
  const auto actors = static_cast<std::size_t>(state.range(0));
  EntitiesDescription entities;
  entities.actors.push_back(test::combatant_description(0));
  test::ActorTestLevel level(test::pillar_arena(4096), entities, {}, {2048, 2048, 256});
  std::mt19937 random(5);
  std::uniform_real_distribution<float> place(64, 4032);
  for (std::size_t i = 0; i < actors; ++i) {
    const std::uint32_t index = level.add_actor(0, {place(random), place(random), 256});
    level.world.actors[index].alerted = 1;
    level.world.actors[index].target = kPlayerOwner;
  }
  std::size_t seen = 0;
  for (auto _ : state) {
    for (std::uint32_t i = 0; i < actors; ++i) {
      ActorUpdate update = level.begin(i);
      test_sight(update);
      seen += update.actor.sees_target;
      finish_actor_update(update);
    }
  }
  const auto tests = static_cast<double>(state.iterations() * actors);
  state.counters["boxes"] = static_cast<double>(level.world.entity_boxes.size());
  state.counters["seen_share"] = static_cast<double>(seen) / tests;
  state.counters["ns_per_test"] = benchmark::Counter(tests, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SightTests)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMicrosecond);

// A map's worth of actors in one room (support/world/crowded_room.h): 1,024 to 16,384 (the
// actor capacity) alerted combatants closing in on the player, their sweeps finding the entity
// boxes through the index and, for comparison, walking them all as before the index. Reports the
// tick's median CPU time and each phase's. Arguments: actors, ticks, index (1) or walk (0), list
// order shuffled with this seed (0: nearest first).
void BM_CrowdedRoomTick(benchmark::State& state) {
  const EntitySweeps sweeps = state.range(2) != 0 ? EntitySweeps::indexed : EntitySweeps::walk_all;
  const auto seed = static_cast<std::uint32_t>(state.range(3));
  run_crowd(
      state, [&](std::size_t actors) { return test::crowded_room(actors, seed); }, static_cast<int>(state.range(1)),
      sweeps);
  if (state.range(0) == 16384 && sweeps == EntitySweeps::indexed && seed == 0) {
    g_capacity_cpu_us = state.counters["tick_cpu_median_us"];
  }
}
BENCHMARK(BM_CrowdedRoomTick)
    ->Args({1024, 30, 1, 0})
    ->Args({4096, 30, 1, 0})
    ->Args({16384, 30, 1, 0})
    ->Args({16384, 30, 1, 7})
    ->Args({1024, 30, 0, 0})
    ->Args({4096, 10, 0, 0})
    ->Args({16384, 5, 0, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The demo's first map as a new game starts it, in a session of its own; `started` false (with
// the benchmark skipped) when it could not be written or started.
struct DemoFirstMap {
  explicit DemoFirstMap(benchmark::State& state) {
    if (!demo::write_demo_game(directory.path())) {
      state.SkipWithError("the demo could not be written");
      return;
    }
    test::CapturedStdout quiet;
    test::open_demo_session(session, directory.path());
    SilentLevelStartAudio audio;
    started = go_to_map(session, demo::kFirstMap, 1, nullptr, audio);
    if (!started) state.SkipWithError("the demo's first map did not start");
  }
  const test::TempDir directory;
  GameSession session;
  bool started = false;
};

// The demo's first map ticked with the scripted commands: the tick's median CPU time, its sweeps
// finding the entity boxes through the index (1) or walking them all (0).
void BM_DemoFirstMapTick(benchmark::State& state) {
  const EntitySweeps sweeps = state.range(0) != 0 ? EntitySweeps::indexed : EntitySweeps::walk_all;
  DemoFirstMap demo(state);
  if (!demo.started) return;
  GameSession& session = demo.session;
  const std::vector<PlayerCommand> commands = test::scripted_commands(kTicks);
  std::vector<double> tick_cpu_us;
  for (auto _ : state) {
    WorldState world = *session.current_world;
    for (const PlayerCommand& command : commands) {
      const double start = thread_cpu_us();
      world_tick(session.resources, *session.level, command, world, session.navigation.route_search, sweeps);
      tick_cpu_us.push_back(thread_cpu_us() - start);
    }
  }
  state.counters["tick_cpu_median_us"] = percentile(tick_cpu_us, 0.5);
  state.counters["tick_cpu_p99_us"] = percentile(tick_cpu_us, 0.99);
  if (sweeps == EntitySweeps::indexed) g_demo_cpu_us = percentile(tick_cpu_us, 0.5);
}
BENCHMARK(BM_DemoFirstMapTick)->Arg(1)->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond);

// Where spot `spot` of `spots` lies on a grid over the demo's hall and arena, a floor of
// 1536 x 512: three columns across x for one across y.
std::pair<float, float> spot_place(std::size_t spot, std::size_t spots) {
  const auto across = static_cast<std::size_t>(std::ceil(std::sqrt(3.0 * static_cast<double>(spots))));
  const std::size_t rows = (spots + across - 1) / across;
  const auto length = static_cast<float>(demo::kArena.max[0] - demo::kHall.min[0]);
  const auto width = static_cast<float>(demo::kHall.max[1] - demo::kHall.min[1]);
  return {(static_cast<float>(spot % across) + 0.5f) * length / static_cast<float>(across),
          (static_cast<float>(spot / across) + 0.5f) * width / static_cast<float>(rows)};
}

// The entity boxes' queries alone, as a crowd's tick asks them: 16,384 boxes of 32 x 32 x 56 in
// `spots` equal groups placed as the clustered troopers, the list in the order of the groups
// (as the tick leaves it after every actor's box went to its end, shuffled with seed 3). Each
// box asks once what a move of 8 along x meets (the sweeps' query; the visit tests separation
// as the sweep does) and whether a box lies between it and a point in the hall (the sight
// test, with its ray test), at the boxes' height and, for one box in 64, over their heads. CPU
// time per round of queries, through the index and by walking the list; the line gives both
// side by side.
void BM_ClusteredIndexQueries(benchmark::State& state) {
  const auto spots = static_cast<std::size_t>(state.range(0));
  constexpr std::size_t kBoxes = 16384;
  std::vector<EntityBox> boxes;
  for (std::size_t i = 0; i < kBoxes; ++i) {
    const auto [x, y] = spot_place(i * spots / kBoxes, spots);
    boxes.push_back(EntityBox{{x - 16, y - 16, 200}, {x + 16, y + 16, 256}, static_cast<std::uint32_t>(i)});
  }
  std::shuffle(boxes.begin(), boxes.end(), std::mt19937(3));
  EntityBoxIndex index;
  index.rebuild(boxes);
  // A clear sight tries every box the index offers, or every box: one box in 64 looks.
  constexpr std::size_t kClearStride = 64;
  std::size_t met = 0, seen = 0;
  const auto round = [&](bool indexed) {
    for (const EntityBox& mover : boxes) {
      const Box3 query{mover.min[0], mover.min[1], mover.min[2], mover.max[0] + 8, mover.max[1], mover.max[2]};
      const SeparatedFrom separated(query);
      const auto visit = [&](std::uint32_t i) { met += !separated(boxes[i].min, boxes[i].max); };
      if (indexed) {
        index.for_each_candidate(boxes, query, visit);
      } else {
        for (std::uint32_t i = 0; i < boxes.size(); ++i) visit(i);
      }
    }
  };
  // From the player's eye to each box's eye, as test_sight looks: at the boxes' height, where
  // the crowds block the sight, and over their heads (z grows downward), where nothing does.
  const auto sight = [&](bool indexed, float height, std::size_t stride) {
    const Vec3 target{128, 256, height};
    for (std::size_t k = 0; k < boxes.size(); k += stride) {
      const EntityBox& looker = boxes[k];
      const Vec3 eye{looker.min[0] + 16, looker.min[1] + 16, height};
      const Vec3 d{eye[0] - target[0], eye[1] - target[1], eye[2] - target[2]};
      const auto blocks = [&](std::uint32_t i) {
        if (boxes[i].owner == looker.owner) return false;
        const RayBoxHit hit = ray_box_intersect(target, d, make_box(boxes[i].min, boxes[i].max));
        return hit.hit && hit.entry <= 1.0f && hit.exit >= 0.0f;
      };
      bool blocked = false;
      if (indexed) {
        blocked = index.any_candidate_along(boxes, target, eye, blocks);
      } else {
        for (std::uint32_t i = 0; i < boxes.size() && !blocked; ++i) blocked = blocks(i);
      }
      seen += !blocked;
    }
  };
  std::vector<double> sweep_us[2], blocked_us[2], clear_us[2];
  const auto timed = [](std::vector<double>& times, auto&& run) {
    const double start = thread_cpu_us();
    run();
    times.push_back(thread_cpu_us() - start);
  };
  for (auto _ : state) {
    for (const bool indexed : {true, false}) {
      timed(sweep_us[indexed], [&] { round(indexed); });
      timed(blocked_us[indexed], [&] { sight(indexed, 210, 1); });
      timed(clear_us[indexed], [&] { sight(indexed, 150, kClearStride); });
    }
  }
  const auto median = [](const std::vector<double>& times) { return percentile(times, 0.5); };
  std::printf("clustered boxes, %zu spots: sweeps index %.0f us, walk %.0f us; sight blocked index %.0f us, "
              "walk %.0f us; sight clear index %.0f us, walk %.0f us\n",
              spots, median(sweep_us[1]), median(sweep_us[0]), median(blocked_us[1]), median(blocked_us[0]),
              median(clear_us[1]), median(clear_us[0]));
  std::fflush(stdout);
  state.counters["sweeps_index_over_walk"] = median(sweep_us[1]) / median(sweep_us[0]);
  state.counters["sight_blocked_index_over_walk"] = median(blocked_us[1]) / median(blocked_us[0]);
  state.counters["sight_clear_index_over_walk"] = median(clear_us[1]) / median(clear_us[0]);
  state.counters["met"] = static_cast<double>(met);
  state.counters["seen"] = static_cast<double>(seen);
  state.SetLabel("load " + load_average());
}
BENCHMARK(BM_ClusteredIndexQueries)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Arg(32)
    ->Arg(64)
    ->Arg(256)
    ->Arg(4096)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The demo's first map's world with its actors made up to `actors` by copies of its trooper, in
// `spots` equal groups: one group stands where the trooper stands, more stand on a grid over the
// hall and the arena. `alerted`: the copies know where the player stands. Empty (with the
// benchmark skipped) when the map has no trooper.
std::optional<WorldState> demo_troopers(benchmark::State& state, const GameSession& session, std::size_t actors,
                                        std::size_t spots, bool alerted) {
  WorldState crowded = *session.current_world;
  const auto trooper = std::find_if(crowded.actors.begin(), crowded.actors.end(),
                                    [](const ActorState& actor) { return actor.description == demo::kTrooper; });
  if (trooper == crowded.actors.end()) {
    state.SkipWithError("the demo's first map has no trooper");
    return std::nullopt;
  }
  ActorState copy = *trooper;
  copy.box_index = kNoIndex;
  if (alerted) {
    copy.alerted = 1;
    copy.target = kPlayerOwner;
    copy.last_seen = crowded.player.position;
  }
  const std::size_t first = crowded.actors.size();
  while (crowded.actors.size() < actors) {
    const std::size_t spot = (crowded.actors.size() - first) * spots / (actors - first);
    if (spots > 1) {
      const auto [x, y] = spot_place(spot, spots);
      copy.position = {x, y, trooper->position[2]};
    }
    crowded.actors.push_back(copy);
    update_operation_geometry(*session.level->entities, static_cast<std::uint32_t>(crowded.actors.size() - 1), crowded);
  }
  return crowded;
}

// Ticks `world` once on the demo session's level; the tick's CPU time.
double demo_tick_cpu_us(GameSession& session, WorldState& world, EntitySweeps sweeps) {
  const double start = thread_cpu_us();
  world_tick(session.resources, *session.level, PlayerCommand{}, world, session.navigation.route_search, sweeps);
  return thread_cpu_us() - start;
}

// The demo's first map with its actors made up to `actors` by copies of its trooper, all where
// it stands: every box lies in one column of the index, and every sweep meets every box. The
// tick's median CPU time with the index (1) and walking the boxes (0), and the index's over the
// walk's. Arguments: actors, ticks, index or walk; the label gives the load average.
void BM_OneSpotTick(benchmark::State& state) {
  const auto actors = static_cast<std::size_t>(state.range(0));
  const auto ticks = static_cast<int>(state.range(1));
  const EntitySweeps sweeps = state.range(2) != 0 ? EntitySweeps::indexed : EntitySweeps::walk_all;
  DemoFirstMap demo(state);
  if (!demo.started) return;
  const std::optional<WorldState> crowded = demo_troopers(state, demo.session, actors, 1, false);
  if (!crowded) return;
  std::vector<double> tick_cpu_us;
  for (auto _ : state) {
    WorldState world = *crowded;
    for (int t = 0; t < ticks; ++t) tick_cpu_us.push_back(demo_tick_cpu_us(demo.session, world, sweeps));
  }
  state.counters["boxes"] = static_cast<double>(crowded->entity_boxes.size());
  state.counters["tick_cpu_median_us"] = percentile(tick_cpu_us, 0.5);
  state.SetLabel("load " + load_average());
}
BENCHMARK(BM_OneSpotTick)
    ->Args({2000, 20, 1})
    ->Args({2000, 20, 0})
    ->Args({16384, 3, 1})
    ->Args({16384, 3, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// 16,384 alerted troopers on the demo's first map in `spots` equal groups, ticked with the
// entity box index and walking the boxes, from the same world and in turn: prints each's median
// tick CPU time. The fewer the spots the more boxes each sweep meets and the slower a tick (one spot:
// tens of seconds), so few spots tick once or twice. Arguments: spots, ticks.
void BM_Clustered(benchmark::State& state) {
  const auto spots = static_cast<std::size_t>(state.range(0));
  const auto ticks = static_cast<int>(state.range(1));
  DemoFirstMap demo(state);
  if (!demo.started) return;
  const std::optional<WorldState> crowded = demo_troopers(state, demo.session, 16384, spots, true);
  if (!crowded) return;
  // Ticked in turn, so that both meet the same load.
  std::vector<double> indexed_us, walked_us;
  for (auto _ : state) {
    WorldState indexed = *crowded, walked = *crowded;
    for (int t = 0; t < ticks; ++t) {
      indexed_us.push_back(demo_tick_cpu_us(demo.session, indexed, EntitySweeps::indexed));
      walked_us.push_back(demo_tick_cpu_us(demo.session, walked, EntitySweeps::walk_all));
    }
  }
  const double index_us = percentile(indexed_us, 0.5), walk_us = percentile(walked_us, 0.5);
  std::printf("clustered crowd, %zu spots: index %.1f ms, walk %.1f ms\n", spots, index_us / 1000, walk_us / 1000);
  std::fflush(stdout);
  state.counters["index_tick_cpu_median_us"] = index_us;
  state.counters["walk_tick_cpu_median_us"] = walk_us;
  state.counters["index_over_walk"] = index_us / walk_us;
  state.SetLabel("load " + load_average());
}
BENCHMARK(BM_Clustered)
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({4, 2})
    ->Args({8, 3})
    ->Args({16, 5})
    ->Args({32, 5})
    ->Args({64, 5})
    ->Args({256, 5})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vb

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (vb::g_alerted_100_cpu_us >= 0) {
    std::printf("goal actor_tick_100_alerted_cpu_ms: %.3f (target <= 1)\n", vb::g_alerted_100_cpu_us / 1000);
  }
  if (vb::g_capacity_cpu_us >= 0) {
    std::printf("goal crowded_room_16384_alerted_tick_cpu_ms: %.3f (target < 100)\n", vb::g_capacity_cpu_us / 1000);
  }
  if (vb::g_demo_cpu_us >= 0) {
    std::printf("goal demo_first_map_tick_cpu_ms: %.3f (target < 1)\n", vb::g_demo_cpu_us / 1000);
  }
  return 0;
}
