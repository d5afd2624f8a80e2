#include "level/nearby_polygon_leaves.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "level/bbox_tree_builders.h"
#include "support/generated_level.h"

namespace vb {
namespace {

using LeafList = std::vector<std::pair<std::size_t, std::size_t>>;

LeafList walked_from_root(const PolygonTree& tree, const Box3& query) {
  LeafList leaves;
  detail::walk_polygon_tree_leaves(
      tree, 0, [&](const Box3& box) { return !boxes_separated(box, query); },
      [&](const Box3&, std::size_t first, std::size_t end) { leaves.emplace_back(first, end); });
  return leaves;
}

LeafList walked_nearby(NearbyPolygonLeaves& nearby, const Box3& query) {
  LeafList leaves;
  nearby.walk(query, [&](const Box3&, std::size_t first, std::size_t end) { leaves.emplace_back(first, end); });
  return leaves;
}

PolygonTree generated_tree() {
  const test::LevelBuilder level = test::generated_level(4, 3);
  std::vector<std::uint32_t> ids = test::polygon_tree_ids(level);
  PolygonTree tree;
  build_polygon_tree(tree, ids, level.objects(), level.polygons());
  return tree;
}

// Queries that creep along in small steps, with a jump now and then, and of every size: each
// visits the leaves of the walk from the root, in its order.
TEST(NearbyPolygonLeaves, VisitTheLeavesOfTheWalkFromTheRoot) {
  const PolygonTree tree = generated_tree();
  ASSERT_TRUE(polygon_tree_boxes_nested(tree));
  NearbyPolygonLeaves nearby(tree, true);
  std::mt19937 random(3);
  std::uniform_real_distribution<float> place(-50, 1100), step(-6, 6), size(0, 90);
  std::uniform_int_distribution<int> jump(0, 20);
  float x = 100, y = 100, z = 100;
  std::size_t visited = 0;
  for (int i = 0; i < 5000; ++i) {
    if (jump(random) == 0) {
      x = place(random);
      y = place(random);
      z = place(random) * 0.2f;
    } else {
      x += step(random);
      y += step(random);
      z += step(random);
    }
    const float w = size(random), h = size(random);
    const Box3 query{x - w, y - w, z - h, x + w, y + w, z + h};
    const LeafList expected = walked_from_root(tree, query);
    ASSERT_EQ(walked_nearby(nearby, query), expected) << i;
    visited += expected.size();
  }
  EXPECT_GT(visited, 5000u);
}

// A tree whose inner box does not hold a child's is not nested; told so, the leaves come from a
// walk from the root.
TEST(NearbyPolygonLeaves, TreesWithoutNestedBoxesAreWalkedFromTheRoot) {
  PolygonTree tree = generated_tree();
  ASSERT_GT(tree.nodes.size(), 3u);
  tree.nodes[tree.nodes[0].b].box.max_x += 200;  // the right child of the root reaches past it
  EXPECT_FALSE(polygon_tree_boxes_nested(tree));
  NearbyPolygonLeaves nearby(tree, false);
  for (const Box3& query : {Box3{0, 0, 0, 1000, 800, 200}, Box3{700, 300, 60, 760, 360, 140}}) {
    EXPECT_EQ(walked_nearby(nearby, query), walked_from_root(tree, query));
  }
  EXPECT_TRUE(polygon_tree_boxes_nested(PolygonTree{}));
}

}  // namespace
}  // namespace vb
