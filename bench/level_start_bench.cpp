// The steps of a level start on a generated level of 27 x 27 rooms (about 20,000 polygons):
// loading the level with a fresh loader (files read, parsed and their trees built), making the
// plane caches of the world's sweeps, building its navigation graph, setting up its world; and
// go_to_map as a whole.
#include <benchmark/benchmark.h>

#include "level/level_loading.h"
#include "level/navigation_build.h"
#include "level/navigation_level.h"
#include "level/sweep_plane_caches.h"
#include "level_start/level_start.h"
#include "level_start/level_world_setup.h"
#include "support/capture_output.h"
#include "support/generated_level.h"
#include "support/world/test_game.h"
#include "world/sweep_boxes.h"

namespace vb {
namespace {

constexpr std::uint32_t kRooms = 27;

test::TestGame& bench_game() {
  static test::TestGame game([] {
    test::LevelBuilder level = test::generated_level(kRooms, kRooms);
    level.place(0, {128, 128, 128});
    for (std::int16_t i = 0; i < 200; ++i) {
      level.place(1, {static_cast<std::int16_t>(100 + (i % 27) * 256), static_cast<std::int16_t>(60 + (i / 27) * 256),
                      128});
    }
    for (std::int32_t i = 0; i < 10; ++i) {
      level.trigger_box({i * 512 + 20, 20, 20}, {i * 512 + 220, 220, 100}, i % 2 == 0 ? 4 : 6);
    }
    test::TestGameSetup setup;
    setup.maps = {{test::generated_level(1, 1), "", ""}, {level, "", ""}};
    return setup;
  }());
  return game;
}

void BM_LevelStartLoad(benchmark::State& state) {
  test::TestGame& game = bench_game();
  std::size_t polygons = 0;
  for (auto _ : state) {
    state.PauseTiming();
    GameDataLoader loader = game.uncached_loader();
    std::optional<LoadedLevel> level;
    test::CapturedStdout quiet;
    state.ResumeTiming();
    load_level(loader, level, 1);
    polygons = level->polygons->polygons.size();
  }
  state.counters["polygons"] = static_cast<double>(polygons);
}
BENCHMARK(BM_LevelStartLoad)->Unit(benchmark::kMillisecond);

// The plane caches of the world's sweeps, made as the level start makes them after the load:
// their count and memory, made on one worker thread and on as many as the navigation build uses.
void BM_LevelStartSweepPlanes(benchmark::State& state) {
  test::TestGame& game = bench_game();
  LoadedLevel level = game.load(1);
  const auto threads = state.range(0) == 0 ? navigation_worker_thread_count() : static_cast<std::uint32_t>(state.range(0));
  for (auto _ : state) make_sweep_plane_caches(level, threads);
  state.counters["threads"] = threads;
  state.counters["caches"] = static_cast<double>(level.sweep_planes->caches.size());
  state.counters["bytes"] = static_cast<double>(sweep_plane_cache_bytes(*level.sweep_planes));
  state.counters["polygons"] = static_cast<double>(level.polygons->polygons.size());
}
BENCHMARK(BM_LevelStartSweepPlanes)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LevelStartNavigationGraph(benchmark::State& state) {
  test::TestGame& game = bench_game();
  const LoadedLevel level = game.load(1);
  ConsoleLog log;
  std::size_t nodes = 0;
  for (auto _ : state) {
    test::CapturedStdout quiet;
    const std::optional<GlobalNavigationGraph> graph =
        build_global_navigation_graph(navigation_level(level), false, log, 1000000000u);
    nodes = graph->nodes.size();
  }
  state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_LevelStartNavigationGraph)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LevelStartWorldSetup(benchmark::State& state) {
  test::TestGame& game = bench_game();
  const LoadedLevel level = game.load(1);
  ConsoleLog log;
  std::size_t actors = 0;
  for (auto _ : state) {
    test::CapturedStdout quiet;
    const WorldState world =
        setup_level_world(level, *game.resources().game_params, *game.resources().map_list, 3, nullptr, log);
    actors = world.actors.size();
  }
  state.counters["placements"] = static_cast<double>(actors);
}
BENCHMARK(BM_LevelStartWorldSetup)->Unit(benchmark::kMillisecond);

// A whole start of the map, alternating with a tiny map so that each start loads the level
// again (from the loader's caches, as a real map change does) and builds its graph.
void BM_GoToMap(benchmark::State& state) {
  test::TestGame& game = bench_game();
  GameSession session;
  session.settings = std::make_shared<SharedSettings>();
  session.loader = game.shared_loader();
  session.log = session.loader->log;
  session.resources = game.resources();
  SilentLevelStartAudio audio;
  for (auto _ : state) {
    test::CapturedStdout quiet;
    state.PauseTiming();
    go_to_map(session, 2, 3, nullptr, audio);  // no such map: the level is dropped
    state.ResumeTiming();
    go_to_map(session, 1, 3, nullptr, audio);
    benchmark::DoNotOptimize(session.current_world->tick);
  }
}
BENCHMARK(BM_GoToMap)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace vb
