#include "level/polygon_plane_cache.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <random>
#include <vector>

#include "game_files/level_builder.h"
#include "level/bbox_tree_build.h"
#include "level/bbox_tree_builders.h"
#include "level/box_movement.h"
#include "level/box_sweep.h"
#include "plane_cache_fixture.h"
#include "query_fixture.h"
#include "support/generated_level.h"

namespace vb {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A box whose bottom lies at its reference point, so that a floor at a whole height and a start
// at that height give planes whose offsets and values are exactly 0.
constexpr Box3 kBox{-15, -15, -64, 15, 15, 0};
constexpr Box3 kProbe{-1, -1, -2, 1, 1, 2};

// A generated map with oblique polygons too (a wedge with edges off every axis, a tilted
// quad), the glass panes of its rooms switched off, and one tree item that names no polygon.
struct CacheLevel {
  test::LevelBuilder level = test::generated_level(3, 2);
  PolygonTree tree;
  DisabledPolygonMask disabled;

  CacheLevel() {
    test::add_oblique_polygons(level);
    std::vector<std::uint32_t> ids = test::polygon_tree_ids(level);
    build_polygon_tree(tree, ids, level.objects(), level.polygons());
    tree.items.back() = make_polygon_id(0xffff, 0xffff);
    disabled = test::panes_switched_off(level);
  }

  LevelPolygons map() const { return LevelPolygons{level.objects(), level.polygons()}; }
};

Box3 box_at(const Box3& box, const Vec3& p) {
  return Box3{p[0] + box.min_x, p[1] + box.min_y, p[2] + box.min_z, p[0] + box.max_x, p[1] + box.max_y, p[2] + box.max_z};
}

Box3 sweep_bounds(const Box3& box, const Vec3& start, const Vec3& displacement) {
  const Vec3 end{start[0] + displacement[0], start[1] + displacement[1], start[2] + displacement[2]};
  Box3 bounds = box_at(box, start);
  grow_box(bounds, box_at(box, end));
  return bounds;
}

// Starts on a half-unit grid, many of them on a floor's height or a wall's plane, and moves
// that often keep one or two axes still: the cases where a plane's value is exactly 0.
struct RandomSweeps {
  std::mt19937 random{11};
  std::uniform_int_distribution<int> x{0, 2 * 768}, y{0, 2 * 512}, z{2 * 40, 2 * 140};
  std::uniform_int_distribution<int> step{-80, 80}, still{0, 3};

  Vec3 start() {
    Vec3 s{x(random) * 0.5f, y(random) * 0.5f, z(random) * 0.5f};
    if (still(random) == 0) s[2] = static_cast<float>(test::kGeneratedRoomHeight);
    if (still(random) == 0) s[0] = 0;
    if (still(random) == 0) s[2] = 0;  // the ceilings' height, where a box plane's offset is 0 too
    return s;
  }
  Vec3 displacement() {
    Vec3 d{step(random) * 0.5f, step(random) * 0.5f, step(random) * 0.25f};
    for (float& axis : d) {
      if (still(random) == 0) axis = 0;
    }
    return d;
  }
};

TEST(PolygonPlaneCache, HoldsEachItemsPlanesAsBuilt) {
  const CacheLevel l;
  const PolygonPlaneCache cache = build_polygon_plane_cache(l.tree, l.map(), kBox);
  ASSERT_EQ(cache.entries.size(), l.tree.items.size());
  EXPECT_EQ(cache.box, kBox);
  for (std::size_t i = 0; i + 1 < l.tree.items.size(); ++i) {
    const std::uint32_t object = polygon_id_object(l.tree.items[i]), polygon = l.tree.items[i] & 0xffffu;
    ObstaclePlanes planes;
    build_obstacle_planes(map_polygon_vertices(l.level.objects()[object], l.level.polygons()[polygon]), kBox, planes);
    const CachedPolygonPlanes& entry = cache.entries[i];
    ASSERT_EQ(entry.count, planes.count) << i;
    EXPECT_EQ(entry.polygon, polygon);
    EXPECT_EQ(entry.pane, l.level.polygons()[polygon].texture == kPaneTexture ? 1 : 0);
    EXPECT_EQ(entry.face_mask, planes.face_mask);
    for (std::uint32_t k = 0; k < entry.count; ++k) EXPECT_EQ(cache.planes[entry.first_plane + k], planes.planes[k]);
    for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(cache.axis_offsets[k * cache.axis_row + i], planes.planes[k][3]);
  }
  EXPECT_EQ(cache.entries.back().count, 0) << "an id that names no polygon has no planes";
  EXPECT_EQ(cache.axis_row, l.tree.items.size() + kAxisRowSpare);
}

TEST(PolygonPlaneCache, SweepsAgreeWithPlanesBuiltPerPolygon) {
  const CacheLevel l;
  RandomSweeps sweeps;
  for (const Box3& box : {kBox, kProbe}) {
    const PolygonPlaneCache cache = build_polygon_plane_cache(l.tree, l.map(), box);
    ASSERT_TRUE(cache.nested_boxes);
    NearbyPolygonLeaves nearby(l.tree, cache.nested_boxes);
    int contacts = 0, pushes = 0;
    for (int i = 0; i < 3000; ++i) {
      const Vec3 start = sweeps.start(), displacement = sweeps.displacement();
      const Box3 bounds = sweep_bounds(box, start, displacement);
      SweepContact cached, near, built;
      box_tree_box_test(l.tree, cache, bounds, start, displacement, l.disabled, cached);
      // Each start a little off the last one, as the steps of a walk.
      const Vec3 next{start[0] + 2, start[1] - 1, start[2]};
      box_tree_box_test(l.tree, cache, bounds, start, displacement, l.disabled, near, &nearby);
      ObstaclePlanes planes;
      box_tree_box_test(l.tree, 0, bounds, box, start, displacement, l.map(), l.disabled, planes, built);
      SCOPED_TRACE(testing::Message() << i << ": " << start[0] << ' ' << start[1] << ' ' << start[2] << " by "
                                      << displacement[0] << ' ' << displacement[1] << ' ' << displacement[2]);
      test::expect_same_contact(cached, built);
      test::expect_same_contact(near, built);
      SweepContact near_next, built_next;
      const Box3 next_bounds = sweep_bounds(box, next, displacement);
      box_tree_box_test(l.tree, cache, next_bounds, next, displacement, l.disabled, near_next, &nearby);
      box_tree_box_test(l.tree, 0, next_bounds, box, next, displacement, l.map(), l.disabled, planes, built_next);
      test::expect_same_contact(near_next, built_next);
      if (HasFailure()) return;
      contacts += built.fraction <= 1;
      pushes += built.has_push;
    }
    EXPECT_GT(contacts, 250);
    EXPECT_GT(pushes, 25);
  }
}

TEST(PolygonPlaneCache, OverlapsAgreeWithPlanesBuiltPerPolygon) {
  const CacheLevel l;
  RandomSweeps points;
  for (const Box3& box : {kBox, kProbe}) {
    const PolygonPlaneCache cache = build_polygon_plane_cache(l.tree, l.map(), box);
    NearbyPolygonLeaves nearby(l.tree, cache.nested_boxes);
    int overlapping = 0;
    for (int i = 0; i < 6000; ++i) {
      const Vec3 point = points.start();
      bool cached = false, near = false, built = false;
      box_overlaps_level(l.tree, cache, box_at(box, point), point, cached);
      box_overlaps_level(l.tree, cache, box_at(box, point), point, near, &nearby);
      ObstaclePlanes planes;
      box_overlaps_level(l.tree, 0, box_at(box, point), box, point, l.map(), planes, built);
      ASSERT_EQ(cached, built) << point[0] << ' ' << point[1] << ' ' << point[2];
      ASSERT_EQ(near, built) << point[0] << ' ' << point[1] << ' ' << point[2];
      overlapping += built;
    }
    EXPECT_GT(overlapping, 500);
  }
}

// Points and moves that are not finite skip the quick tests; the results still agree.
TEST(PolygonPlaneCache, NonFiniteQueriesAgreeToo) {
  const CacheLevel l;
  const PolygonPlaneCache cache = build_polygon_plane_cache(l.tree, l.map(), kBox);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Box3 everything{-kInfinity, -kInfinity, -kInfinity, kInfinity, kInfinity, kInfinity};
  const Vec3 cases[][2] = {
      {{100, 100, 120}, {kInfinity, 0, 0}},
      {{100, 100, 120}, {0, 0, -kInfinity}},
      {{kInfinity, 100, 120}, {-4, 0, 0}},
      {{100, nan, 120}, {4, 0, 0}},
      {{100, 100, 120}, {nan, 1, 1}},
  };
  for (const auto& c : cases) {
    SweepContact cached, built;
    box_tree_box_test(l.tree, cache, everything, c[0], c[1], l.disabled, cached);
    ObstaclePlanes planes;
    box_tree_box_test(l.tree, 0, everything, kBox, c[0], c[1], l.map(), l.disabled, planes, built);
    test::expect_same_contact(cached, built);
    bool cached_overlap = false, built_overlap = false;
    box_overlaps_level(l.tree, cache, everything, c[0], cached_overlap);
    box_overlaps_level(l.tree, 0, everything, kBox, c[0], l.map(), planes, built_overlap);
    EXPECT_EQ(cached_overlap, built_overlap);
  }
}

// A box whose side lies at -0 touching a wall at 0 from a start at -0: the plane's value is a
// zero whose sign the general product decides, and the contact's fraction keeps that sign.
TEST(PolygonPlaneCache, ZeroPlaneValuesKeepTheSignOfTheGeneralProduct) {
  test::QueryMap map;
  map.add(test::wall_x(0, -100, 100, -100, 100));
  map.single_leaf_tree();
  const Box3 box{-0.0f, -5, -5, 10, 5, 5};
  const PolygonPlaneCache cache = build_polygon_plane_cache(map.tree, map.view(), box);
  const DisabledPolygonMask disabled = make_disabled_polygon_mask(map.polygons.size());
  for (const Vec3& start : {Vec3{-0.0f, 3, -2}, Vec3{0.0f, -3, 2}}) {
    const Vec3 displacement{-4, 1, 0};
    const Box3 bounds = sweep_bounds(box, start, displacement);
    SweepContact cached, built;
    box_tree_box_test(map.tree, cache, bounds, start, displacement, disabled, cached);
    ObstaclePlanes planes;
    box_tree_box_test(map.tree, 0, bounds, box, start, displacement, map.view(), disabled, planes, built);
    EXPECT_EQ(built.fraction, 0.0f);
    test::expect_same_contact(cached, built);
  }
}

// Walkers moved with the cache given to the world end exactly where they do without it, and a
// cache made for another box is not used for this one.
TEST(PolygonPlaneCache, BoxMovementWithTheCacheMovesTheSame) {
  const CacheLevel l;
  const PolygonPlaneCache cache = build_polygon_plane_cache(l.tree, l.map(), kBox);
  const PolygonPlaneCache other = build_polygon_plane_cache(l.tree, l.map(), kProbe);
  NearbyPolygonLeaves nearby(l.tree, cache.nested_boxes);
  const BoxMoveWorld plain{l.tree, l.map(), l.disabled, {}, {}};
  const BoxMoveWorld cached{l.tree, l.map(), l.disabled, {}, {}, &cache};
  const BoxMoveWorld cached_nearby{l.tree, l.map(), l.disabled, {}, {}, &cache, &nearby};
  const BoxMoveWorld mismatched{l.tree, l.map(), l.disabled, {}, {}, &other};
  std::mt19937 random(5);
  std::uniform_real_distribution<float> coordinate(20, 500), stride(-6, 6);
  for (int walker = 0; walker < 20; ++walker) {
    Vec3 position{coordinate(random), coordinate(random), test::kGeneratedRoomHeight - 0.03125f};
    for (int tick = 0; tick < 60; ++tick) {
      const Vec3 target{position[0] + stride(random), position[1] + stride(random), position[2] + 2};
      const BoxMoveResult expected = sweep_box_against_level(plain, kBox, position, target);
      for (const BoxMoveWorld* world : {&cached, &cached_nearby, &mismatched}) {
        const BoxMoveResult moved = sweep_box_against_level(*world, kBox, position, target);
        ASSERT_EQ(moved.position, expected.position) << walker << ' ' << tick;
        ASSERT_EQ(moved.contact_count, expected.contact_count);
        ASSERT_EQ(moved.contacts, expected.contacts);
        ASSERT_EQ(moved.walkable_mask, expected.walkable_mask);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(moved.step), std::bit_cast<std::uint32_t>(expected.step));
      }
      position = expected.position;
    }
  }
}

}  // namespace
}  // namespace vb
