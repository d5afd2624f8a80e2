#include "level/map_box_query.h"

#include <gtest/gtest.h>

#include "level/bbox_tree_build.h"
#include "level/bbox_tree_builders.h"

#include <vector>

namespace vb {
namespace {

MapObject object_at(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t half,
                    std::uint32_t area_kind) {
  MapObject o;
  o.box.centre = {x, y, z};
  o.box.half_extent = {half, half, half};
  o.area_kind = area_kind;
  return o;
}

Box3 union_of(const std::vector<MapObject>& objects, std::initializer_list<std::uint16_t> items) {
  Box3 u;
  for (std::uint16_t i : items) grow_box(u, map_object_bounds(objects[i]));
  return u;
}

// Five objects of various area kinds under a root with two leaves {0, 1, 2} and {3, 4}.
struct Fixture {
  std::vector<MapObject> objects{
      object_at(0, 0, 0, 10, 2),      // water
      object_at(100, 0, 0, 10, 0),    // plain
      object_at(0, 100, 0, 10, 4),    // not a liquid
      object_at(100, 100, 0, 10, 1),  // liquid, in the right leaf
      object_at(-100, 0, 0, 10, 3),   // liquid, in the right leaf
  };
  MapBoxTree tree;

  Fixture() {
    tree.items = {0, 1, 2, 3, 4};
    tree.nodes = {
        {union_of(objects, {0, 1, 2, 3, 4}), 0, 1, 2},
        {union_of(objects, {0, 1, 2}), 1, 0, 3},
        {union_of(objects, {3, 4}), 1, 3, 2},
    };
  }
};

TEST(MapBoxQuery, PointInLiquidAreas) {
  const Fixture f;
  struct Case {
    Vec3 point;
    std::uint32_t node;
    bool expected;
  };
  const Case cases[] = {
      {{0, 0, 0}, 0, true},          // inside the kind-2 box
      {{10, 0, 0}, 0, true},         // on its face
      {{10, -10, 10}, 0, true},      // on its corner
      {{0, 0, 10.001f}, 0, false},   // just outside
      {{100, 0, 0}, 0, false},       // kind 0
      {{0, 100, 0}, 0, false},       // kind 4
      {{100, 100, 10}, 0, true},     // kind 1, right leaf
      {{-100, 0, 0}, 0, true},       // kind 3, right leaf
      {{50, 50, 50}, 0, false},      // outside the root box
      {{0, 0, 0}, 2, false},         // a walk from the right leaf does not see object 0
      {{-95, 5, -5}, 2, true},
  };
  for (const Case& c : cases) {
    bool flag = false;
    map_box_contains_point(f.tree, c.node, c.point, f.objects, flag);
    EXPECT_EQ(flag, c.expected) << c.point[0] << ' ' << c.point[1] << ' ' << c.point[2]
                                << " from node " << c.node;
  }
}

TEST(MapBoxQuery, BoxOverlapsAnyObject) {
  const Fixture f;
  struct Case {
    Box3 box;
    bool expected;
  };
  const Case cases[] = {
      {{95, -1, -1, 96, 1, 1}, true},      // inside a kind-0 box: the area kind does not matter
      {{10, -5, -5, 20, 5, 5}, false},     // touches a face of object 0 only
      {{9.5f, -5, -5, 20, 5, 5}, true},    // reaches into it
      {{-110, -5, 10, -90, 5, 20}, false}, // touches the bottom face of object 4
      {{-200, -200, -200, 200, 200, 200}, true},
      {{40, 40, 40, 60, 60, 60}, false},
  };
  for (const Case& c : cases) {
    bool flag = false;
    map_box_tree_box_query(f.tree, 0, c.box, f.objects, flag);
    EXPECT_EQ(flag, c.expected) << c.box.min_x << ' ' << c.box.min_y << ' ' << c.box.min_z;
  }
}

TEST(MapBoxQuery, FlagIsOnlyEverSet) {
  const Fixture f;
  bool flag = true;
  map_box_contains_point(f.tree, 0, {50, 50, 50}, f.objects, flag);
  EXPECT_TRUE(flag);
  map_box_tree_box_query(f.tree, 0, {40, 40, 40, 60, 60, 60}, f.objects, flag);
  EXPECT_TRUE(flag);
}

TEST(MapBoxQuery, EmptyTreeFindsNothing) {
  MapBoxTree empty;
  empty.nodes = {{Box3{}, 1, 0, 0}};
  const std::vector<MapObject> none;
  bool flag = false;
  map_box_tree_box_query(empty, 0, {-1e30f, -1e30f, -1e30f, 1e30f, 1e30f, 1e30f}, none, flag);
  map_box_contains_point(empty, 0, {0, 0, 0}, none, flag);
  EXPECT_FALSE(flag);
}

TEST(MapBoxQuery, DamagedTreeIsWalkedSafely) {
  const Fixture f;
  MapBoxTree tree = f.tree;
  tree.items[0] = 999;          // object beyond the array
  tree.nodes[2].b = 1000;       // slice beyond the item list
  tree.nodes[0].b = 0;          // right child pointing back at the root
  bool flag = false;
  map_box_contains_point(tree, 0, {-100, 0, 0}, f.objects, flag);
  map_box_contains_point(tree, 7, {0, 0, 0}, f.objects, flag);  // node beyond the tree
  EXPECT_FALSE(flag);
  map_box_tree_box_query(tree, 0, {95, -1, -1, 96, 1, 1}, f.objects, flag);
  EXPECT_TRUE(flag);  // object 1 of the left leaf is still seen
}

TEST(MapBoxQuery, BuiltTreeAgreesWithEveryObjectTested) {
  // Many small objects, so the tree has several levels; every query must find what a plain
  // loop over all objects finds.
  std::vector<MapObject> objects;
  std::uint32_t seed = 12345;
  const auto next = [&](std::int32_t range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<std::int32_t>((seed >> 8) % static_cast<std::uint32_t>(range));
  };
  for (int i = 0; i < 200; ++i) {
    objects.push_back(object_at(next(1000), next(1000), next(200), 1 + next(20),
                                static_cast<std::uint32_t>(next(5))));
  }
  std::vector<std::uint16_t> ids(objects.size());
  for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<std::uint16_t>(i);
  MapBoxTree tree;
  build_map_box_tree(tree, ids, objects);
  ASSERT_GT(tree.nodes.size(), 30u);

  int liquid_hits = 0, box_hits = 0;
  for (int q = 0; q < 2000; ++q) {
    const Vec3 p{static_cast<float>(next(1000)), static_cast<float>(next(1000)),
                 static_cast<float>(next(200))};
    const Box3 box{p[0], p[1], p[2], p[0] + next(8), p[1] + next(8), p[2] + next(8)};
    bool expected_in = false, expected_overlap = false;
    for (const MapObject& o : objects) {
      const Box3 b = map_object_bounds(o);
      if (o.area_kind >= 1 && o.area_kind <= 3 && b.min_x <= p[0] && p[0] <= b.max_x &&
          b.min_y <= p[1] && p[1] <= b.max_y && b.min_z <= p[2] && p[2] <= b.max_z) {
        expected_in = true;
      }
      if (box.max_x > b.min_x && b.max_x > box.min_x && box.max_y > b.min_y &&
          b.max_y > box.min_y && box.max_z > b.min_z && b.max_z > box.min_z) {
        expected_overlap = true;
      }
    }
    bool in = false, overlap = false;
    map_box_contains_point(tree, 0, p, objects, in);
    map_box_tree_box_query(tree, 0, box, objects, overlap);
    ASSERT_EQ(in, expected_in) << q;
    ASSERT_EQ(overlap, expected_overlap) << q;
    liquid_hits += in;
    box_hits += overlap;
  }
  EXPECT_GT(liquid_hits, 20);  // the cases cover both answers
  EXPECT_GT(box_hits, 20);
  EXPECT_LT(box_hits, 1980);
}

}  // namespace
}  // namespace vb
