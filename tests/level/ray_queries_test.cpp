/*
 * Checks the ray queries against hand-worked answers: the ray-box slab test, the ray-polygon test,
 * the bounding-box tree walks and the full level trace, which also takes a disabled-polygon mask
 * and moving object boxes. Small maps are built through QueryMap: polygons are added first and a
 * tree is laid over them with single_leaf_tree or grouped_tree before any trace. Expected
 * fractions are compared with exact float equality, so each case uses numbers whose quotients come
 * out exact or are written as the same division.
 */
#include "level/ray_queries.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "level/query_fixture.h"

namespace vb {
namespace {

using test::Corners;
using test::QueryMap;

// Expected parameter for a polygon miss, and the open entry/exit of a motionless origin inside a
// box.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

const DisabledPolygonMask kNothingDisabled{};

// Parameters are multiples of the direction. For "along +x", entry is (0 - -10) / 20 = 0.5 and
// exit (1 - -10) / 20 = 0.55. For "later axis decides", x enters at 0.5 but y only at 4/6, so the
// y face gives the entry normal, and y also leaves first at 5/6. A ray parallel to an axis that
// lies exactly in a face plane counts as a miss.
TEST(RayBoxIntersect, CaseTable) {
  const Box3 unit{0, 0, 0, 1, 1, 1};
  struct Case {
    const char* name;
    Vec3 origin;
    Vec3 direction;
    bool hit;
    float entry;
    float exit;
    Vec3 entry_normal;
    Vec3 exit_normal;
  };
  const Case cases[] = {
      {"along +x", {-10, 0.5f, 0.5f}, {20, 0, 0}, true, 0.5f, 0.55f, {-1, 0, 0}, {1, 0, 0}},
      {"along -x", {10, 0.5f, 0.5f}, {-20, 0, 0}, true, 0.45f, 0.5f, {1, 0, 0}, {-1, 0, 0}},
      {"along -z", {0.5f, 0.5f, 3}, {0, 0, -4}, true, 0.5f, 0.75f, {0, 0, 1}, {0, 0, -1}},
      {"box behind the origin: not clamped", {10, 0.5f, 0.5f}, {1, 0, 0}, true, -10, -9, {-1, 0, 0}, {1, 0, 0}},
      {"equal parameters keep the earlier axis", {-1, -1, 0.5f}, {2, 2, 0}, true, 0.5f, 1, {-1, 0, 0}, {1, 0, 0}},
      {"later axis decides", {-1, -4, 0.5f}, {2, 6, 0}, true, 4.0f / 6.0f, 5.0f / 6.0f, {0, -1, 0}, {0, 1, 0}},
      {"parallel, in the boundary plane", {-10, 0, 0.5f}, {20, 0, 0}, false, 0, 0, {}, {}},
      {"parallel, outside", {-10, 5, 0.5f}, {20, 0, 0}, false, 0, 0, {}, {}},
      {"passes beside a corner", {-1, 0.5f, 0.5f}, {1, 10, 0}, false, 0, 0, {}, {}},
      {"standing still inside", {0.5f, 0.5f, 0.5f}, {0, 0, 0}, true, -kInfinity, kInfinity, {}, {}},
      {"standing still on a face", {0, 0.5f, 0.5f}, {0, 0, 0}, false, 0, 0, {}, {}},
  };
  for (const Case& c : cases) {
    const RayBoxHit hit = ray_box_intersect(c.origin, c.direction, unit);
    ASSERT_EQ(hit.hit, c.hit) << c.name;
    // Misses carry no defined parameters or normals, so only the hit flag is compared.
    if (!c.hit) continue;
    EXPECT_EQ(hit.entry, c.entry) << c.name;
    EXPECT_EQ(hit.exit, c.exit) << c.name;
    EXPECT_EQ(hit.entry_normal, c.entry_normal) << c.name;
    EXPECT_EQ(hit.exit_normal, c.exit_normal) << c.name;
  }
}

// Converts the fixture's four corners to the float vertex array the queries take, axis by axis.
PolygonVertices vertices_of(const Corners& corners) {
  PolygonVertices vertices{};
  for (std::size_t v = 0; v < 4; ++v) {
    for (std::size_t axis = 0; axis < 3; ++axis) vertices[v][axis] = static_cast<float>(corners[v][axis]);
  }
  return vertices;
}

TEST(RayPolygonIntersect, CaseTable) {
  const PolygonVertices square = vertices_of(test::floor_up(0, 0, 10, 10, 10));
  // Stored as a triangle: only (V0, V1, V2) exists, the half below the diagonal x = y.
  const PolygonVertices triangle = vertices_of(Corners{{{0, 0, 10}, {10, 0, 10}, {10, 10, 10}, {10, 10, 10}}});
  struct Case {
    const char* name;
    const PolygonVertices& polygon;
    Vec3 origin;
    Vec3 displacement;
    float t;
  };
  // Here t is a multiple of the displacement and is not capped at 1: the end point at z 5 against
  // the plane z 10 gives 10 / 5 = 2. A start exactly on the plane (t = 0), a plane behind the
  // origin, a zero displacement and a path within the plane all give infinity. Points on an edge
  // or a corner count as inside.
  const Case cases[] = {
      {"through the middle", square, {5, 5, 0}, {0, 0, 20}, 0.5f},
      {"from the other side", square, {5, 5, 20}, {0, 0, -20}, 0.5f},
      {"touching at the end", square, {5, 5, 0}, {0, 0, 10}, 1},
      {"starting on it", square, {5, 5, 10}, {0, 0, 10}, kInfinity},
      {"behind the origin", square, {5, 5, 20}, {0, 0, 10}, kInfinity},
      {"beyond the end", square, {5, 5, 0}, {0, 0, 5}, 2},
      {"on an edge", square, {10, 5, 0}, {0, 0, 20}, 0.5f},
      {"on a corner", square, {0, 0, 0}, {0, 0, 20}, 0.5f},
      {"just outside", square, {10.01f, 5, 0}, {0, 0, 20}, kInfinity},
      {"zero length", square, {5, 5, 10}, {0, 0, 0}, kInfinity},
      {"parallel in its plane", square, {-5, 5, 10}, {20, 0, 0}, kInfinity},
      {"triangle: its half", triangle, {8, 2, 0}, {0, 0, 20}, 0.5f},
      {"triangle: the missing half", triangle, {2, 8, 0}, {0, 0, 20}, kInfinity},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ray_polygon_intersect(c.origin, c.displacement, c.polygon), c.t) << c.name;
  }
}

// Floors facing up at z 10 (polygon 0), z 20 (polygon 1) and z 30 (polygon 2) over x, y 0..10.
QueryMap stacked_floors() {
  // All three polygons share one leaf, so only the polygon test picks the nearest.
  QueryMap map;
  map.add(test::floor_up(0, 0, 10, 10, 10));
  map.add(test::floor_up(0, 0, 10, 10, 20));
  map.add(test::floor_up(0, 0, 10, 10, 30));
  map.single_leaf_tree();
  return map;
}

// Traces with no disabled polygons and no moving boxes unless the case passes them.
LevelRayHit trace(const QueryMap& map, const Vec3& origin, const Vec3& displacement,
                  const DisabledPolygonMask& disabled = kNothingDisabled,
                  std::span<const MovingObjectBox> moving = {}) {
  return trace_ray_against_level(map.tree, map.view(), disabled, moving, origin, displacement);
}

// Unlike ray_polygon_intersect, the trace keeps only fractions in (0, 1]. "down through all three"
// meets z 10 at 10 / 40 = 0.25. "starts on the first" skips t = 0 and meets z 20 at 10 / 15.
// "stops short" would need 10 / 9 and so misses.
TEST(TraceRayAgainstLevel, NearestPolygonWithinTheSegment) {
  const QueryMap map = stacked_floors();
  struct Case {
    const char* name;
    Vec3 origin;
    Vec3 displacement;
    bool hit;
    std::uint32_t polygon;
    float fraction;
  };
  const Case cases[] = {
      {"down through all three", {5, 5, 0}, {0, 0, 40}, true, 0, 0.25f},
      {"up through all three", {5, 5, 40}, {0, 0, -40}, true, 2, 0.25f},
      {"ends exactly on the first", {5, 5, 0}, {0, 0, 10}, true, 0, 1},
      {"starts on the first", {5, 5, 10}, {0, 0, 15}, true, 1, 10.0f / 15.0f},
      {"stops short", {5, 5, 0}, {0, 0, 9}, false, 0, 0},
      {"zero length on a polygon", {5, 5, 10}, {0, 0, 0}, false, 0, 0},
      {"beside them", {15, 5, 0}, {0, 0, 40}, false, 0, 0},
  };
  for (const Case& c : cases) {
    const LevelRayHit hit = trace(map, c.origin, c.displacement);
    ASSERT_EQ(hit.hit, c.hit) << c.name;
    if (!c.hit) continue;
    EXPECT_EQ(hit.polygon, c.polygon) << c.name;
    EXPECT_EQ(hit.map_object, c.polygon) << c.name;  // one object per polygon here
    EXPECT_EQ(hit.fraction, c.fraction) << c.name;
  }
}

// Bit 0 of the first mask word disables polygon 0. The ray walk skips it and meets z 20 at 20 / 40
// = 0.5. The segment walk takes no mask, so it still reports polygon 0 at 0.25.
TEST(TraceRayAgainstLevel, DisabledPolygonsPassedByTheRayWalksOnly) {
  const QueryMap map = stacked_floors();
  const DisabledPolygonMask first_off{{1u}};
  const Vec3 origin{5, 5, 0};
  const Vec3 down{0, 0, 40};

  const LevelRayHit hit = trace(map, origin, down, first_off);
  ASSERT_TRUE(hit.hit);
  EXPECT_EQ(hit.polygon, 1u);

  // Bounds that enclose the whole segment from z 0 to z 40 with a unit of margin.
  const Box3 bounds{4, 4, -1, 6, 6, 41};
  SegmentBest ray;
  bbox_tree_ray_query(map.tree, 0, bounds, origin, down, map.view(), first_off, ray);
  EXPECT_EQ(ray.polygon, 1u);
  EXPECT_EQ(ray.t, 0.5f);
  SegmentBest segment;
  bbox_tree_segment_query(map.tree, 0, bounds, origin, down, map.view(), segment);
  EXPECT_EQ(segment.polygon, 0u);
  EXPECT_EQ(segment.map_object, 0u);
  EXPECT_EQ(segment.t, 0.25f);

  // Any polygon may be disabled for rays, whatever its texture; a short mask disables nothing.
  const DisabledPolygonMask all_off{{7u}};
  EXPECT_FALSE(trace(map, origin, down, all_off).hit);
  EXPECT_TRUE(trace(map, origin, down, DisabledPolygonMask{}).hit);
}

// Checks that a walk visits only the subtree below its start node, never raises a best already
// found and skips leaves whose boxes fall outside the given bounds.
TEST(TraceRayAgainstLevel, TreeWalkPrunesAndOnlyLowersTheBest) {
  QueryMap map = stacked_floors();
  map.grouped_tree({{2}, {1}, {0}});  // root 0: leaf 1 {2}, node 2: leaf 3 {1}, leaf 4 {0}
  const Vec3 origin{5, 5, 0};
  const Vec3 down{0, 0, 40};
  const Box3 bounds{4, 4, -1, 6, 6, 41};

  SegmentBest best;
  // Starting at node 2 reaches polygons 1 and 0 but never polygon 2; the nearest is polygon 0.
  bbox_tree_segment_query(map.tree, 2, bounds, origin, down, map.view(), best);  // leaves {1}, {0} only
  EXPECT_EQ(best.polygon, 0u);

  // The fields are t, polygon and map object. Polygon 1 lies at 0.5, farther than 0.3, so the
  // preset stays.
  best = SegmentBest{0.3f, 77, 77};  // something nearer than polygon 1 is already known
  bbox_tree_segment_query(map.tree, 3, bounds, origin, down, map.view(), best);
  EXPECT_EQ(best.polygon, 77u);
  EXPECT_EQ(best.t, 0.3f);

  // Bounds that leave out the first floor's leaf keep the walk from finding it.
  best = SegmentBest{};
  // From z 15 by 25 the floor at z 20 lies at 5 / 25 = 0.2.
  bbox_tree_segment_query(map.tree, 0, Box3{4, 4, 15, 6, 6, 41}, Vec3{5, 5, 15}, Vec3{0, 0, 25}, map.view(), best);
  EXPECT_EQ(best.polygon, 1u);
  EXPECT_EQ(best.t, 0.2f);
}

// Two polygons at the same height tie at 0.5, and the one the leaf order lists first wins.
TEST(TraceRayAgainstLevel, EqualFractionsGoToTheFirstMet) {
  QueryMap map;
  map.add(test::floor_up(0, 0, 10, 10, 10));
  map.add(test::floor_up(0, 0, 10, 10, 10));
  map.grouped_tree({{1}, {0}});
  EXPECT_EQ(trace(map, {5, 5, 0}, {0, 0, 20}).polygon, 1u);
  map.grouped_tree({{0, 1}});
  EXPECT_EQ(trace(map, {5, 5, 0}, {0, 0, 20}).polygon, 0u);

  // A lift (object 2, stored elsewhere, out of the tree) moved into the same place: the tree's
  // polygon is met first; two moving boxes tie in list order.
  const std::uint32_t lift = map.add(test::floor_up(995, -5, 1005, 5, 0), 1, {1000, 0, 0});
  // Each moving polygon is offset by its box centre minus the origin passed to add. Box centre (5,
  // 5, 10) minus (1000, 0, 0) carries the floor from around x 1000 at z 0 to x, y 0..10 at z 10,
  // giving a fraction of 10 / 20 = 0.5.
  const std::uint32_t other = map.add(test::floor_up(995, -5, 1005, 5, 0), 1, {1000, 0, 0});
  const MovingObjectBox moved[] = {{{0, 0, 5}, {10, 10, 15}, lift}, {{0, 0, 5}, {10, 10, 15}, other}};
  LevelRayHit hit = trace(map, {5, 5, 0}, {0, 0, 20}, kNothingDisabled, moved);
  EXPECT_EQ(hit.polygon, 0u);
  // One empty leaf leaves the tree with no polygons, so only the moving boxes can be hit.
  map.grouped_tree({{}});
  hit = trace(map, {5, 5, 0}, {0, 0, 20}, kNothingDisabled, moved);
  EXPECT_EQ(hit.polygon, lift);
  EXPECT_EQ(hit.map_object, lift);
  EXPECT_EQ(hit.fraction, 0.5f);
}

// The door's wall lies at x 1000 against the origin (1000, 0, 0). The box centred at x 50 puts it
// at x 50, which is 50 / 100 = 0.5 along the ray. The box centred at x 150 puts it past the end. A
// 40-unit ray never reaches the box at x 49. Mask bit 0 disables the door's polygon 0.
TEST(TraceRayAgainstLevel, MovingObjectsAtTheirBoxCentre) {
  QueryMap map;
  const std::uint32_t door = map.add(test::wall_x(1000, -10, 10, -10, 10), 1, {1000, 0, 0});
  map.grouped_tree({{}});
  const MovingObjectBox here{{49, -10, -10}, {51, 10, 10}, door};  // the door's wall at x 50
  const MovingObjectBox away{{149, -10, -10}, {151, 10, 10}, door};
  struct Case {
    const char* name;
    MovingObjectBox box;
    DisabledPolygonMask mask;
    Vec3 displacement;
    bool hit;
  };
  const Case cases[] = {
      {"in the way", here, {}, {100, 0, 0}, true},
      {"moved away", away, {}, {100, 0, 0}, false},
      {"its box out of reach", here, {}, {40, 0, 0}, false},
      {"disabled", here, {{1u}}, {100, 0, 0}, false},
      {"map object index out of range", MovingObjectBox{here.min, here.max, 9}, {}, {100, 0, 0}, false},
  };
  for (const Case& c : cases) {
    // Each case passes its single box as a one-element span.
    const LevelRayHit hit = trace(map, {0, 0, 0}, c.displacement, c.mask, std::span(&c.box, 1));
    ASSERT_EQ(hit.hit, c.hit) << c.name;
    if (c.hit) {
      EXPECT_EQ(hit.fraction, 0.5f) << c.name;
      EXPECT_EQ(hit.polygon, door) << c.name;
    }
  }
}

// Appends an item index past every polygon, enlarges node 0's b by one and gives object 1 a
// negative polygon count. Object 1 is then passed as a moving box; the trace still finds polygon
// 0.
TEST(TraceRayAgainstLevel, MalformedTreeItemsAreIgnored) {
  QueryMap map = stacked_floors();
  map.tree.items.push_back(0xffff'ffffu);
  map.tree.nodes[0].b += 1;
  map.objects[1].polygon_count = -4;
  const MovingObjectBox moved{{0, 0, 0}, {10, 10, 40}, 1};
  const LevelRayHit hit = trace(map, {5, 5, 0}, {0, 0, 40}, kNothingDisabled, std::span(&moved, 1));
  ASSERT_TRUE(hit.hit);
  EXPECT_EQ(hit.polygon, 0u);
  map.tree.nodes[0].b += 1;  // a leaf claiming more items than the list holds
  // No hit at all, so even the leaf's valid items are not searched once it reaches past the list.
  EXPECT_FALSE(trace(map, {5, 5, 0}, {0, 0, 40}).hit);
}

}  // namespace
}  // namespace vb
