#include "level/map_box_query.h"

#include <gtest/gtest.h>

#include <limits>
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
  for (std::uint16_t i : items) {
    const Box3 b = map_object_box(objects[i]);
    u.min_x = std::min(u.min_x, b.min_x);
    u.min_y = std::min(u.min_y, b.min_y);
    u.min_z = std::min(u.min_z, b.min_z);
    u.max_x = std::max(u.max_x, b.max_x);
    u.max_y = std::max(u.max_y, b.max_y);
    u.max_z = std::max(u.max_z, b.max_z);
  }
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

TEST(MapBoxQuery, ObjectBoxWrapsLikeThirtyTwoBitIntegers) {
  MapObject o = object_at(0, 0, 0, 1, 2);
  o.box.centre[0] = std::numeric_limits<std::int32_t>::max();
  const Box3 b = map_object_box(o);
  EXPECT_EQ(b.min_x, static_cast<float>(std::numeric_limits<std::int32_t>::max() - 1));
  EXPECT_EQ(b.max_x, static_cast<float>(std::numeric_limits<std::int32_t>::min()));
  EXPECT_EQ(b.min_y, -1.0f);
  EXPECT_EQ(b.max_z, 1.0f);
}

}  // namespace
}  // namespace vb
