// A crafted map whose 1,000 room objects all claim the same 1,000 floor polygons, against the
// same map with those polygons under one object: the level start's load (files read, trees
// built), the plane caches of the world's sweeps and the navigation graph, timed together,
// with the most heap bytes held at once.
#include <benchmark/benchmark.h>

#include "allocation_counter.h"
#include "level/level_loading.h"
#include "level/navigation_build.h"
#include "level/navigation_level.h"
#include "support/capture_output.h"
#include "support/generated_level.h"
#include "support/world/test_game.h"
#include "world/sweep_boxes.h"

namespace vb {
namespace {

constexpr std::int32_t kClaims = 1000;

// Generated rooms, and beside them a floor of 40 x 25 tiles 32 units square, one object's.
test::LevelBuilder plain_map() {
  test::LevelBuilder level = test::generated_level(8, 8);
  level.place(0, {128, 128, 128});
  level.begin_object({3000, 0, 0}, {3000 + 40 * 32, 25 * 32, 128});
  for (std::int32_t row = 0; row < 25; ++row) {
    for (std::int32_t column = 0; column < 40; ++column) {
      const std::int32_t x = 3000 + column * 32, y = row * 32;
      level.add_rectangle({x, y, 128}, {x + 32, y + 32, 128}, test::Facing::up);
    }
  }
  return level;
}

// The plain map with 999 more objects like the floor's claiming its 1,000 tiles.
test::LevelBuilder crafted_map() {
  test::LevelBuilder level = plain_map();
  const auto floor = static_cast<std::uint32_t>(level.objects().size() - 1);
  const MapObject tiles = level.objects()[floor];
  for (std::int32_t k = 1; k < kClaims; ++k) level.overlapping_object(floor, tiles.first_polygon, tiles.polygon_count);
  return level;
}

test::TestGame& bench_game() {
  static test::TestGame game([] {
    test::TestGameSetup setup;
    setup.maps = {{plain_map(), "", ""}, {crafted_map(), "", ""}};
    return setup;
  }());
  return game;
}

// Map 0 is the plain map, 1 the crafted one.
void BM_OverlappingMapLevelLoad(benchmark::State& state) {
  test::TestGame& game = bench_game();
  const auto map = static_cast<std::uint32_t>(state.range(0));
  std::size_t objects = 0, tree_items = 0, nodes = 0;
  std::uint64_t peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    GameDataLoader loader = game.uncached_loader();
    std::optional<LoadedLevel> level;
    ConsoleLog log;
    test::CapturedStdout quiet;
    bench::reset_peak_bytes();
    const std::uint64_t before = bench::live_heap_bytes.load();
    state.ResumeTiming();
    load_level(loader, level, map);
    make_sweep_plane_caches(*level, navigation_worker_thread_count());
    const std::optional<GlobalNavigationGraph> graph =
        build_global_navigation_graph(navigation_level(*level), false, log, 1000000000u);
    state.PauseTiming();
    peak = bench::peak_bytes_since_reset() - before;
    objects = level->map_objects->objects.size();
    tree_items = level->polygon_tree->items.size();
    nodes = graph->nodes.size();
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["tree_items"] = static_cast<double>(tree_items);
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["peak_heap_MB"] = static_cast<double>(peak) / 1e6;
}
BENCHMARK(BM_OverlappingMapLevelLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace vb
