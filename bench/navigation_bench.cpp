// Builds the navigation graph of a generated large map (a grid of connected rooms with steps,
// slopes and pillars, about 35,000 nodes) with 1, 2, 4 and 8 worker threads, and reports each
// threaded step's time and its parallel efficiency against one thread; then measures nearest-
// node queries on the same graph.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <string>

#include "data/console_log.h"
#include "game_files/level_builder.h"
#include "level/navigation_build.h"
#include "level/navigation_nearest.h"
#include "support/capture_output.h"
#include "support/navigation_test_level.h"
#include "world_state/disabled_polygon_mask.h"

namespace vb {
namespace {

// Room side in map units; with 26 columns and 24 rows the map spans 11,648 by 10,752 units, 624
// rooms in all.
constexpr std::int32_t kRoom = 448;
constexpr std::int32_t kColumns = 26;
constexpr std::int32_t kRows = 24;

// A grid of rooms joined by doorways, each with a step, a slope or a pillar, and a patrol
// list per row of rooms.
test::NavigationTestLevel make_large_level() {
  test::LevelBuilder builder;
  for (std::int32_t row = 0; row < kRows; ++row) {
    for (std::int32_t column = 0; column < kColumns; ++column) {
      // Rooms sit on the 448 grid and touch their neighbours, so the doorways at y + 160 to y +
      // 288 on both x sides line up from column to column.
      const std::int32_t x = column * kRoom, y = row * kRoom;
      builder.room({x, y, 0}, {x + kRoom, y + kRoom, 256},
                   {{.at_max_x = true, .y0 = y + 160, .y1 = y + 288, .z_top = 128},
                    {.at_max_x = false, .y0 = y + 160, .y1 = y + 288, .z_top = 128}});
      // (row + column) % 3 lays the features in diagonal stripes: row 0 has step, ramp, pillar in
      // columns 0, 1, 2, and row 1 has ramp, pillar, step.
      switch ((row + column) % 3) {
        case 0: builder.step({x + 64, y + 64, 240}, {x + 192, y + 384, 256}); break;
        case 1: builder.ramp(x + 224, 256, x + 384, 224, y + 32, y + 416); break;
        default: builder.step({x + 200, y + 200, 0}, {x + 248, y + 248, 256}); break;  // a pillar
      }
    }
  }
  test::NavigationTestLevel level(builder);
  for (std::int32_t row = 0; row < kRows; ++row) {
    std::vector<test::WorldPoint> points;
    // Four points per row, 4 × 448 = 1,792 units apart, at x = 300, 2,092, 3,884 and 5,676, each
    // 100 units into its row at height 256.
    for (std::int32_t k = 0; k < 4; ++k) points.push_back({k * kRoom * 4 + 300, row * kRoom + 100, 256});
    level.add_patrol(points);
  }
  return level;
}

// Built on the first call and kept for the process, so both benchmarks share one level and only
// the first pays for generating it, before its timing loop.
const test::NavigationTestLevel& large_level() {
  static const test::NavigationTestLevel level = make_large_level();
  return level;
}

// The milliseconds of one timing line of the build's log.
double logged_milliseconds(const ConsoleLog& log, const std::string& label) {
  // Parses the text right after the first line that starts with the label; std::stod skips leading
  // blanks and stops where the number ends, so a line " total: 12.5 ms" gives 12.5. Without a
  // matching line the result is -1.
  for (std::uint64_t n = log.first_line; n < log.next_line; ++n) {
    const std::string_view line = log.line(n);
    if (line.starts_with(label)) return std::stod(std::string(line.substr(label.size())));
  }
  return -1;
}

// Holds, under key 0, the candidates and links milliseconds of the one-thread build, for the later
// thread counts to compare against.
std::map<int, std::pair<double, double>>& one_thread_times() {
  static std::map<int, std::pair<double, double>> times;
  return times;
}

void BM_BuildGraph(benchmark::State& state) {
  const auto threads = static_cast<std::uint32_t>(state.range(0));
  const test::NavigationTestLevel& level = large_level();
  // The build's timing lines, each phase's milliseconds.
  static constexpr std::pair<const char*, const char*> kPhases[] = {
      {"candidates_ms", " initial nodes creation: "}, {"dedup_ms", " nodes deduplication: "},
      {"large_ms", " large nodes marking: "},         {"tree_ms", " nodes hierarchy building: "},
      {"links_ms", " output edges creation: "},       {"patrol_ms", " navigation infos creation: "},
      {"total_ms", " total: "}};
  std::map<std::string, double> phase_ms;
  std::size_t nodes = 0, links = 0;
  // Iterations(1) makes this body run once per thread count.
  for (auto _ : state) {
    ConsoleLog log;
    std::optional<GlobalNavigationGraph> graph;
    {
      // The braces end the capture right after the build, before the result is checked.
      test::CapturedStdout quiet;
      graph = build_global_navigation_graph(level.view(), false, log, 1000000000u, threads);
    }
    if (!graph) {
      state.SkipWithError("build failed");
      return;
    }
    nodes = graph->nodes.size();
    links = graph->links.size();
    for (const auto& [counter, label] : kPhases) phase_ms[counter] = logged_milliseconds(log, label);
  }
  const double candidates_ms = phase_ms["candidates_ms"], links_ms = phase_ms["links_ms"];
  // Efficiency needs the one-thread run to come first, which the order Arg(1), Arg(2), … gives; if
  // that run is filtered out, no efficiency counters appear.
  if (threads == 1) one_thread_times()[0] = {candidates_ms, links_ms};
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["links"] = static_cast<double>(links);
  for (const auto& [counter, ms] : phase_ms) state.counters[counter] = ms;
  if (const auto one = one_thread_times().find(0); one != one_thread_times().end()) {
    // One-thread time over threads × this run's time: 400 ms on one thread and 125 ms on four give
    // 400 / (4 × 125) = 0.8; the one-thread run itself gives 1.
    state.counters["candidates_efficiency"] = one->second.first / (threads * candidates_ms);
    state.counters["links_efficiency"] = one->second.second / (threads * links_ms);
  }
}
// UseRealTime reports wall time; the default CPU time of the main thread would leave out the
// workers' work.
BENCHMARK(BM_BuildGraph)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NearestNode(benchmark::State& state) {
  const test::NavigationTestLevel& level = large_level();
  static const std::optional<GlobalNavigationGraph> graph = [&] {
    ConsoleLog log;
    test::CapturedStdout quiet;
    return build_global_navigation_graph(level.view(), false, log, 1000000000u, 8);
  }();
  if (!graph) {
    state.SkipWithError("build failed");
    return;
  }
  const DisabledPolygonMask disabled = make_disabled_polygon_mask(level.polygons.size());
  std::mt19937 random(7);
  // Query points cover the whole map's area at heights 200 to 256, and the fixed seed repeats them
  // from run to run.
  std::uniform_real_distribution<float> x(0, kColumns * kRoom), y(0, kRows * kRoom), z(200, 256);
  std::vector<Vec3> points(4096);
  for (Vec3& point : points) point = {x(random), y(random), z(random)};
  std::size_t i = 0, found = 0;
  for (auto _ : state) {
    const Vec3& point = points[i % points.size()];
    // i is raised before the test, so the first query passes large as true, the second as false,
    // and so on alternately.
    const bool large = (++i & 1) != 0;
    const NearestNodeResult result = find_nearest_node_for_actor(
        *graph, level.polygon_tree, LevelPolygons{level.objects, level.polygons}, disabled, point, large);
    found += result.found;
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.counters["found_share"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NearestNode);

}  // namespace
}  // namespace vb
