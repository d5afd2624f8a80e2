/*
 * Checks the rain-ripple squares that build_water_circle_geometry appends. Each rain impact point
 * in a bounding-box tree becomes one four-vertex square on upward-facing water, and where the
 * impact's clock sits in its life sets the square's size and brightness. RainyPool supplies a
 * single water room and a viewer. Its circles helper runs the builder through test::appended,
 * optionally after prefilling the vertex list, so each test varies only the tree, the time, the
 * viewer or the water bit mask. The cases trace size and level over the clock, its repetition, the
 * fade with distance, which surfaces qualify, and the vertex limit.
 */
#include "scene/water_circles.h"

#include <gtest/gtest.h>

#include "appended_lists.h"
#include "level/bbox_tree_build.h"
#include "scene/vertex_budget.h"
#include "support/scene_map.h"

namespace vb {
namespace {

constexpr std::uint16_t kWater = 7;

// Builds a tree whose boxes have zero size around each point, so an impact is found only at its
// exact position.
RainImpactTree tree_of(std::vector<RainImpactPoint> points) {
  RainImpactTree tree;
  build_bbox_tree(tree, std::span(points), kRainImpactTreeLeafSize,
                  [](const RainImpactPoint& p) { return box_around(p.point, 0.0f); });
  return tree;
}

// A room x 0..2048, y 0..2048, z 0..128 whose floor (at z 128, facing up) and walls are water.
struct RainyPool {
  test::SceneMap map;
  // One bit per surface kind; only the kWater bit is set, so the room's surfaces count as water.
  std::vector<std::uint32_t> water_bits{1u << kWater};
  // The viewer sits over the room's centre, 64 units below the impact height, which sets the
  // 1/2048 pull seen in the vertex checks.
  Vec3 viewer{1024, 1024, 64};

  RainyPool() {
    test::LevelBuilder level;
    level.room({0, 0, 0}, {2048, 2048, 128}, {}, kWater);
    map = test::scene_map(level, 0x00FFFFFF);
  }

  // prefill puts that many vertices in the list before the builder runs; the returned counts hold
  // only what the builder added, as the vertex-limit test expects.
  test::Appended circles(const RainImpactTree& tree, float time, std::size_t prefill = 0) const {
    return test::appended(
        [&](SceneVertexList& vertices, SceneIndexList& indices) {
          build_water_circle_geometry(tree, map.boxes, map.polygons, object_mesh_table(map.lam), time,
                                     map.polygon_tree, water_bits, viewer, vertices, indices);
        },
        prefill);
  }
};

// Half the extent of the circle's square along x.
float half_extent_x(const SceneVertexList& vertices, float centre_x) {
  // Starts at 0, so an empty list gives 0.
  float extent = 0;
  for (const SceneVertex& v : vertices) extent = std::max(extent, std::abs(v.x - centre_x));
  return extent;
}

TEST(WaterCircles, LevelRisesOverTheFirstFifthAndFallsOverTheRest) {
  const RainyPool pool;
  struct Case {
    float clock;  // (time · 384 + phase offset) mod 2048, as the phase offset at time 0
    float half_size;
    std::uint8_t level;
  };
  // Half size grows linearly from 3.5 at clock 0 to 28 at 192, e.g. 3.5 + 38.4 · 24.5 / 192 = 8.4.
  // Level rises to 72 at 38.4, a fifth of 192, then falls back to 0 at 192, so 19.2 on the way up
  // and 115.2 on the way down both sit halfway at 36.
  for (const Case c : {Case{0, 3.5f, 0}, Case{38.4f, 8.4f, 72}, Case{19.2f, 5.95f, 36}, Case{115.2f, 18.2f, 36},
                       Case{192, 28, 0}}) {
    // With time 0 the clock equals the point's phase offset.
    const auto result = pool.circles(tree_of({{{1024, 1024, 128}, c.clock}}), 0.0f);
    ASSERT_EQ(result.vertices.size(), 4u) << c.clock;
    EXPECT_EQ(result.indices, (SceneIndexList{0, 1, 2, 0, 2, 3}));
    // The pull toward the viewer shrinks the square by 1/2048.
    EXPECT_NEAR(half_extent_x(result.vertices, 1024), c.half_size * 2047 / 2048, 1e-3f) << c.clock;
    for (const SceneVertex& v : result.vertices) {
      // All four bytes carry the level; the mesh's white light does not show through.
      ASSERT_EQ((std::array{v.light_red, v.light_green, v.light_blue, v.light_alpha}),
                (std::array{c.level, c.level, c.level, c.level}))
          << c.clock;
      EXPECT_EQ(v.layer, 151.0f);
    }
  }
  // Just past 192 the impact yields no vertices at all, while 192 itself still gives a square at
  // level 0.
  EXPECT_TRUE(pool.circles(tree_of({{{1024, 1024, 128}, 192.5f}}), 0.0f).vertices.empty());
}

TEST(WaterCircles, ClockRunsAt384UnitsASecondAndRepeatsEvery2048) {
  const RainyPool pool;
  const RainImpactTree tree = tree_of({{{1024, 1024, 128}, 0}});
  struct Case {
    float time;
    bool shown;
  };
  for (const Case c : {Case{0.1f, true}, Case{0.5f, true}, Case{0.6f, false}, Case{5.0f, false},
                       Case{2048.0f / 384 + 0.1f, true}}) {
    EXPECT_EQ(!pool.circles(tree, c.time).vertices.empty(), c.shown) << c.time;
  }
}

TEST(WaterCircles, LevelFadesWithDistanceAndEndsAt1024) {
  RainyPool pool;
  const RainImpactTree tree = tree_of({{{1024, 1024, 128}, 38.4f}});
  // At this clock the full level is 72; from this viewer the asserted level is 18, a quarter of
  // it.
  pool.viewer = {1024 - 512, 1024 - 512, 128 - 512};  // d² = 786432: factor 0.5
  const auto result = pool.circles(tree, 0.0f);
  ASSERT_EQ(result.vertices.size(), 4u);
  EXPECT_EQ(result.vertices[0].light_alpha, 18);

  // Straight below at exactly 1024 nothing is drawn; one unit closer, the square returns.
  pool.viewer = {1024, 1024, 128 - 1024};
  EXPECT_TRUE(pool.circles(tree, 0.0f).vertices.empty());
  pool.viewer = {1024, 1024, 128 - 1023};
  EXPECT_EQ(pool.circles(tree, 0.0f).vertices.size(), 4u);
}

TEST(WaterCircles, OnlyWaterFacingUpWithin4UnitsGetsACircle) {
  RainyPool pool;
  // The floor is at z 128: a point 5 units from it gets nothing, while one at z 125, 3 units away,
  // is within reach.
  EXPECT_TRUE(pool.circles(tree_of({{{1024, 1024, 123}, 38.4f}}), 0.0f).vertices.empty());  // 5 above
  EXPECT_EQ(pool.circles(tree_of({{{1024, 1024, 125}, 38.4f}}), 0.0f).vertices.size(), 4u);
  EXPECT_TRUE(pool.circles(tree_of({{{0, 1024, 64}, 38.4f}}), 0.0f).vertices.empty());  // on a wall
  // Moving the mask to a different bit means the same floor no longer counts as water.
  pool.water_bits = {1u << (kWater + 1)};
  EXPECT_TRUE(pool.circles(tree_of({{{1024, 1024, 128}, 38.4f}}), 0.0f).vertices.empty());
}

TEST(WaterCircles, NothingWithoutRainAndEveryVertexIsPulledTowardTheViewer) {
  const RainyPool pool;
  // Both an empty tree object and one built from no points must give no output.
  EXPECT_TRUE(pool.circles(RainImpactTree{}, 0.0f).vertices.empty());
  EXPECT_TRUE(pool.circles(tree_of({}), 0.0f).vertices.empty());
  const auto result = pool.circles(tree_of({{{1024, 1024, 128}, 38.4f}}), 0.0f);
  ASSERT_FALSE(result.vertices.empty());
  // z moves 64/2048 toward the viewer, which is 64 units below.
  for (const SceneVertex& v : result.vertices) EXPECT_NEAR(v.z, 128 - 64.0f / 2048, 1e-4f);
}

TEST(WaterCircles, AppendingStopsAtTheVertexLimit) {
  const RainyPool pool;
  const RainImpactTree tree = tree_of({{{1024, 1024, 128}, 38.4f}, {{1100, 1024, 128}, 38.4f}});
  // Each square needs four free vertex slots: 8 free slots fit both squares, 7 fit one, and 3 fit
  // none.
  EXPECT_EQ(pool.circles(tree, 0.0f, kSceneVertexLimit - 8).vertices.size(), 8u);
  EXPECT_EQ(pool.circles(tree, 0.0f, kSceneVertexLimit - 7).vertices.size(), 4u);
  EXPECT_EQ(pool.circles(tree, 0.0f, kSceneVertexLimit - 3).vertices.size(), 0u);
}

}  // namespace
}  // namespace vb
