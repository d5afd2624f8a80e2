// The level queries are pure functions over read-only level data: many threads may run them at
// once, each with its own scratch, and every answer matches the one-thread answer.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "level/bbox_tree_builders.h"
#include "level/box_sweep.h"
#include "level/ray_queries.h"
#include "support/generated_level.h"

namespace vb {
namespace {

constexpr std::uint32_t kRoomsX = 6;
constexpr std::uint32_t kRoomsY = 5;
constexpr std::size_t kThreads = 8;

const Box3 kFigure{test::kGeneratedFigureBox[0], test::kGeneratedFigureBox[1], test::kGeneratedFigureBox[2],
                   test::kGeneratedFigureBox[3], test::kGeneratedFigureBox[4], test::kGeneratedFigureBox[5]};

struct Answers {
  std::vector<LevelRayHit> traces;
  std::vector<SweepContact> sweeps;
  std::vector<bool> overlaps;
};

bool same(const LevelRayHit& a, const LevelRayHit& b) {
  return a.hit == b.hit && a.polygon == b.polygon && a.map_object == b.map_object && a.fraction == b.fraction;
}

bool same(const SweepContact& a, const SweepContact& b) {
  return a.fraction == b.fraction && a.normal == b.normal && a.polygon == b.polygon && a.entity_box == b.entity_box &&
         a.has_push == b.has_push && a.push == b.push;
}

struct World {
  test::LevelBuilder level;
  std::vector<std::uint32_t> doors;
  PolygonTree tree;
  DisabledPolygonMask disabled;
  std::vector<MovingObjectBox> moving;
  std::vector<EntityBox> entities;
  std::vector<test::GeneratedMove> segments;
  std::vector<test::GeneratedMove> moves;

  LevelPolygons map() const { return LevelPolygons{level.objects(), level.polygons()}; }

  // The rotation only changes the order the queries run in, starting at index rotation mod size,
  // while each answer is still stored under its query's index; with 300 segments and rotation 37,
  // k = 0 runs segment 37 and k = 263 runs segment 0. Threads therefore visit the data in
  // different orders yet produce comparable vectors.
  Answers answer(std::size_t rotation) const {
    Answers answers;
    answers.traces.resize(segments.size());
    answers.sweeps.resize(moves.size());
    answers.overlaps.resize(moves.size());
    // Scratch for the overlap test, local to each call, so no two threads share it.
    ObstaclePlanes planes;
    for (std::size_t k = 0; k < segments.size(); ++k) {
      const std::size_t i = (k + rotation) % segments.size();
      answers.traces[i] =
          trace_ray_against_level(tree, map(), disabled, moving, segments[i].start, segments[i].displacement);
    }
    for (std::size_t k = 0; k < moves.size(); ++k) {
      const std::size_t i = (k + rotation) % moves.size();
      const test::GeneratedMove& m = moves[i];
      answers.sweeps[i] = sweep_box_contacts(tree, map(), disabled, moving, entities, kFigure, m.start, m.displacement);
      // The figure box moved to the move's start point, which is the box the overlap test checks.
      const Box3 at{m.start[0] + kFigure.min_x, m.start[1] + kFigure.min_y, m.start[2] + kFigure.min_z,
                    m.start[0] + kFigure.max_x, m.start[1] + kFigure.max_y, m.start[2] + kFigure.max_z};
      // The overlap test reports only through this flag, so it starts false for each move.
      bool overlaps = false;
      box_overlaps_level(tree, 0, at, kFigure, m.start, map(), planes, overlaps);
      answers.overlaps[i] = overlaps;
    }
    return answers;
  }
};

World make_world() {
  World world;
  world.level = test::generated_level(kRoomsX, kRoomsY, &world.doors);
  std::vector<std::uint32_t> ids = test::polygon_tree_ids(world.level);
  build_polygon_tree(world.tree, ids, world.level.objects(), world.level.polygons());
  // Every other pane is broken.
  world.disabled.words.assign((world.level.polygons().size() + 31) / 32, 0);
  // Counts pane polygons only: the first pane stays, the second is disabled, the third stays, and
  // so on.
  bool broken = false;
  for (std::uint32_t p = 0; p < world.level.polygons().size(); ++p) {
    if (world.level.polygons()[p].texture != kPaneTexture) continue;
    if (broken) world.disabled.words[p / 32] |= 1u << (p % 32);
    broken = !broken;
  }
  // The doors, some raised half open.
  for (std::size_t d = 0; d < world.doors.size(); ++d) {
    const Box3 box = map_object_bounds(world.level.objects()[world.doors[d]]);
    // Odd-numbered doors are lowered 48 units in z, so the traces meet both closed and partly open
    // doors.
    const float lift = d % 2 == 0 ? 0.0f : 48.0f;
    world.moving.push_back({{box.min_x, box.min_y, box.min_z - lift}, {box.max_x, box.max_y, box.max_z - lift},
                            world.doors[d]});
  }
  for (std::uint32_t r = 0; r < kRoomsX; ++r) {
    // One entity per column of rooms, 128 units into the room and 32 units wide in x and y.
    const float x = static_cast<float>(r * test::kGeneratedRoomSize + 128);
    world.entities.push_back({{x - 16, 112, 72}, {x + 16, 144, 128}, r});
  }
  world.segments = test::generated_segments(kRoomsX, kRoomsY, 300, 1);
  // Each generator gets its own seed; the moves are 200 short moves followed by 100 corner moves.
  world.moves = test::generated_short_moves(kRoomsX, kRoomsY, 200, 2);
  for (const test::GeneratedMove& m : test::generated_corner_moves(kRoomsX, kRoomsY, 100, 3)) world.moves.push_back(m);
  return world;
}

TEST(LevelQueriesThreads, ConcurrentQueriesGiveTheOneThreadAnswers) {
  const World world = make_world();
  // The reference answers come from the main thread, with no rotation.
  const Answers expected = world.answer(0);

  // The queries must find something for the comparison to mean anything.
  std::size_t hits = 0, contacts = 0, pushes = 0;
  // Without these lower bounds, queries that all missed would also agree across threads.
  for (const LevelRayHit& hit : expected.traces) hits += hit.hit;
  for (const SweepContact& contact : expected.sweeps) {
    contacts += contact.fraction <= 1;
    pushes += contact.has_push;
  }
  EXPECT_GT(hits, expected.traces.size() / 2);
  EXPECT_GT(contacts, 50u);
  EXPECT_GT(pushes, 0u);

  std::vector<std::size_t> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < kThreads; ++t) {
    // Each thread writes only its own mismatches slot, and World and expected are only read, so
    // the threads share no written state.
    threads.emplace_back([&world, &expected, &mismatches, t] {
      // Rotations 0, 37, ..., 259 give each thread a different query order.
      const Answers got = world.answer(t * 37);
      // Comparison is exact, floats included: threads must reproduce the one-thread answers bit
      // for bit, not approximately.
      for (std::size_t i = 0; i < got.traces.size(); ++i) mismatches[t] += !same(got.traces[i], expected.traces[i]);
      for (std::size_t i = 0; i < got.sweeps.size(); ++i) {
        mismatches[t] += !same(got.sweeps[i], expected.sweeps[i]);
        mismatches[t] += got.overlaps[i] != expected.overlaps[i];
      }
    });
  }
  // Joining before the checks makes every thread's mismatch count complete and visible.
  for (std::thread& thread : threads) thread.join();
  for (std::size_t t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0u) << "thread " << t;
}

}  // namespace
}  // namespace vb
