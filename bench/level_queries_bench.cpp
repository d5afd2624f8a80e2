// Ray traces, box sweeps and overlap tests against a generated map of about 15,000 polygons.
// The queries must not allocate: every benchmark counts the allocations made inside its loop
// and fails when there is any.
#include <benchmark/benchmark.h>

#include "allocation_counter.h"
#include "level/bbox_tree_builders.h"
#include "level/box_sweep.h"
#include "level/ray_queries.h"
#include "support/generated_level.h"

namespace vb {
namespace {

// The room grid size given to the level generator and to every move generator; the actor placement
// below also wraps its room index by these counts.
constexpr std::uint32_t kRoomsX = 24;
constexpr std::uint32_t kRoomsY = 23;
// How many moves each benchmark generates; `run` cycles through them, so a long run repeats the
// same 4096 queries in order.
constexpr std::size_t kQueries = 4096;

// The figure's box relative to its position: the six values are taken as min x, y, z then max x,
// y, z, and the sweeps and the overlap test offset it by each move's start.
const Box3 kFigure{test::kGeneratedFigureBox[0], test::kGeneratedFigureBox[1], test::kGeneratedFigureBox[2],
                   test::kGeneratedFigureBox[3], test::kGeneratedFigureBox[4], test::kGeneratedFigureBox[5]};

// The whole level a query needs, built once and shared by every benchmark in this file.
struct Level {
  test::LevelBuilder builder;
  std::vector<std::uint32_t> doors;
  PolygonTree tree;
  DisabledPolygonMask disabled;
  std::vector<MovingObjectBox> moving;
  std::vector<EntityBox> entities;

  Level() {
    // The generator fills `doors`, and every later step reads `builder`, so this assignment must
    // come first.
    builder = test::generated_level(kRoomsX, kRoomsY, &doors);
    std::vector<std::uint32_t> ids = test::polygon_tree_ids(builder);
    build_polygon_tree(tree, ids, builder.objects(), builder.polygons());
    // One bit per polygon, rounded up to whole 32-bit words and all cleared, so no polygon is
    // disabled: 15,000 polygons give (15000 + 31) / 32 = 469 words.
    disabled.words.assign((builder.polygons().size() + 31) / 32, 0);
    for (std::uint32_t door : doors) {
      // Each door object becomes a moving box with its current bounds and its object index.
      const Box3 box = map_object_bounds(builder.objects()[door]);
      moving.push_back({{box.min_x, box.min_y, box.min_z}, {box.max_x, box.max_y, box.max_z}, door});
    }
    // A few dozen actors standing about.
    for (std::uint32_t n = 0; n < 40; ++n) {
      // Actors are spread over the grid with different strides on each axis: for n = 5, x falls in
      // room 35 % 24 = 11 and y in room 25 % 23 = 2, each 140 units into its room.
      const float x = static_cast<float>((n * 7 % kRoomsX) * test::kGeneratedRoomSize + 140);
      const float y = static_cast<float>((n * 5 % kRoomsY) * test::kGeneratedRoomSize + 140);
      entities.push_back({{x - 16, y - 16, 72}, {x + 16, y + 16, 128}, n});
    }
  }
  // Built afresh on each call, including inside the timed queries.
  LevelPolygons map() const { return LevelPolygons{builder.objects(), builder.polygons()}; }
};

// A function-local static, so the level is built on the first call; every benchmark calls this
// before its timing loop, so the build is never timed.
const Level& level() {
  static const Level instance;
  return instance;
}

// Runs `query` over the moves in turn and reports queries per second and allocations per query.
template <class Query>
void run(benchmark::State& state, const std::vector<test::GeneratedMove>& moves, Query&& query) {
  // Wraps to 0 after the last move: with 4096 moves, index 4095 is followed by 0.
  std::size_t next = 0;
  // The count covers the whole loop, so an allocation anywhere in the query makes the run fail
  // below.
  const std::uint64_t allocations_before = bench::allocation_count();
  for (auto _ : state) {
    const test::GeneratedMove& move = moves[next];
    next = next + 1 == moves.size() ? 0 : next + 1;
    benchmark::DoNotOptimize(query(move));
  }
  const std::uint64_t allocations = bench::allocation_count() - allocations_before;
  state.SetItemsProcessed(state.iterations());
  state.counters["polygons"] = static_cast<double>(level().builder.polygons().size());
  state.counters["allocations"] = static_cast<double>(allocations);
  // Marks the run as failed in the report, while its timings and counters are still shown.
  if (allocations != 0) state.SkipWithError("the query allocated");
}

void BM_TraceRay(benchmark::State& state) {
  const Level& l = level();
  const auto segments = test::generated_segments(kRoomsX, kRoomsY, kQueries, 1);
  run(state, segments, [&](const test::GeneratedMove& m) {
    return trace_ray_against_level(l.tree, l.map(), l.disabled, l.moving, m.start, m.displacement).fraction;
  });
}
BENCHMARK(BM_TraceRay);

void BM_SweepShortMove(benchmark::State& state) {
  const Level& l = level();
  const auto moves = test::generated_short_moves(kRoomsX, kRoomsY, kQueries, 2);
  run(state, moves, [&](const test::GeneratedMove& m) {
    return sweep_box_contacts(l.tree, l.map(), l.disabled, l.moving, l.entities, kFigure, m.start, m.displacement)
        .fraction;
  });
}
BENCHMARK(BM_SweepShortMove);

void BM_SweepIntoCorner(benchmark::State& state) {
  const Level& l = level();
  const auto moves = test::generated_corner_moves(kRoomsX, kRoomsY, kQueries, 3);
  run(state, moves, [&](const test::GeneratedMove& m) {
    return sweep_box_contacts(l.tree, l.map(), l.disabled, l.moving, l.entities, kFigure, m.start, m.displacement)
        .fraction;
  });
}
BENCHMARK(BM_SweepIntoCorner);

void BM_BoxOverlapsLevel(benchmark::State& state) {
  const Level& l = level();
  const auto moves = test::generated_short_moves(kRoomsX, kRoomsY, kQueries, 4);
  ObstaclePlanes planes;
  run(state, moves, [&](const test::GeneratedMove& m) {
    // The figure's box moved to the start of the move, in level coordinates.
    const Box3 at{m.start[0] + kFigure.min_x, m.start[1] + kFigure.min_y, m.start[2] + kFigure.min_z,
                  m.start[0] + kFigure.max_x, m.start[1] + kFigure.max_y, m.start[2] + kFigure.max_z};
    bool overlaps = false;
    box_overlaps_level(l.tree, 0, at, kFigure, m.start, l.map(), planes, overlaps);
    return overlaps;
  });
}
BENCHMARK(BM_BoxOverlapsLevel);

}  // namespace
}  // namespace vb
