/*
 * Tests for build_rain_impact_tree. It takes surface points describing drop paths and keeps only
 * those with a usable length whose polygon's texture kind has its bit set in a word list of kinds.
 * It places each kept point at the end of its path with a phase offset and sorts the points into a
 * bounding-box tree with leaves of at most eight items. The cases cover the landing point and
 * offset, filtering, leaf splitting, and NaN coordinates.
 */
#include "scene/rain_impact_tree.h"

#include <gtest/gtest.h>

#include <limits>

#include "game_files/map_files_writer.h"
#include "scene/precipitation.h"

namespace vb {
namespace {

// Texture kind that kWaterBits marks as water.
constexpr std::uint16_t kWater = 7;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Only the texture field of each polygon is set, which is all the filter reads here.
std::vector<MapPolygon> polygons_of(std::initializer_list<std::uint16_t> kinds) {
  std::vector<MapPolygon> polygons;
  for (const std::uint16_t kind : kinds) polygons.push_back(MapPolygon{.texture = kind});
  return polygons;
}

// Arguments are path start, path length, phase and polygon index.
SurfacePoint source(Vec3 start, float length, std::uint32_t phase = 0, std::uint32_t polygon = 0) {
  return test::make_surface_point(start, length, phase, polygon);
}

// A single 32-bit word, so only kinds 0 to 31 can have their bit set.
const std::vector<std::uint32_t> kWaterBits = {1u << kWater};

TEST(RainImpactTree, LandingPointAndPhaseOffset) {
  const std::vector<SurfacePoint> sources = {source({10, 20, 30}, 100, 0, 0), source({0, 0, 0}, 512, 256, 0)};
  const RainImpactTree tree = build_rain_impact_tree(sources, polygons_of({kWater}), kWaterBits);
  ASSERT_EQ(tree.items.size(), 2u);
  // The landing point is the start plus length times (0.235, 0.235, 0.943), giving (33.5, 43.5,
  // 124.3) here.
  EXPECT_EQ(tree.items[0].point, (Vec3{10 + 100 * 0.235f, 20 + 100 * 0.235f, 30 + 100 * 0.943f}));
  // The offset is (2048 - length) + 2048 · phase / length: 1948 + 0 here, and 1536 + 1024 = 2560
  // for the second source.
  EXPECT_EQ(tree.items[0].phase_offset, 1948.0f);
  EXPECT_EQ(tree.items[1].phase_offset, (2048.0f - 512) + 2048.0f * 256 / 512);
}

TEST(RainImpactTree, OnlyUsablePathsEndingOnWaterArePlaced) {
  // Polygons 0 to 3 have kinds 7, 8, 40 and 7.
  const std::vector<MapPolygon> polygons = polygons_of({kWater, 8, 40, kWater});
  const std::vector<SurfacePoint> sources = {
      source({1, 0, 0}, 100, 0, 0),                                       // kept
      source({2, 0, 0}, 100, 0, 1),                                       // bit clear
      source({3, 0, 0}, 100, 0, 2),                                       // kind beyond the bits
      source({4, 0, 0}, 100, 0, 4),                                       // no such polygon
      source({5, 0, 0}, 0, 0, 0),                                         // length 0
      source({6, 0, 0}, std::numeric_limits<float>::infinity(), 0, 3),  // length not finite
      source({7, 0, 0}, kNaN, 0, 3),
      source({8, 0, 0}, -100, 0, 3),                                      // kept: the path runs upward
  };
  const RainImpactTree tree = build_rain_impact_tree(sources, polygons, kWaterBits);
  ASSERT_EQ(tree.items.size(), 2u);
  EXPECT_EQ(tree.items[0].point[0], 1 + 100 * 0.235f);
  // A negative length moves the point back against the path direction, to 8 - 23.5.
  EXPECT_EQ(tree.items[1].point[0], 8 - 100 * 0.235f);
}

TEST(RainImpactTree, LeavesHoldUpToEightPoints) {
  const auto tree_of = [](std::size_t count) {
    std::vector<SurfacePoint> sources;
    for (std::size_t i = 0; i < count; ++i) sources.push_back(source({static_cast<float>(i) * 10, 0, 0}, 100, 0, 0));
    return build_rain_impact_tree(sources, polygons_of({kWater}), kWaterBits);
  };
  const RainImpactTree empty = tree_of(0);
  ASSERT_EQ(empty.nodes.size(), 1u);
  // With no points the tree still has one leaf: an empty box, leaf flag 1, first item 0 and count
  // 0. In a leaf, a is the first item and b the count. In an inner node, a and b are child node
  // indices.
  EXPECT_EQ(empty.nodes[0], (BBoxTreeNode{Box3{}, 1, 0, 0}));

  const RainImpactTree eight = tree_of(8);
  ASSERT_EQ(eight.nodes.size(), 1u);
  EXPECT_EQ(eight.nodes[0].b, 8u);

  // Nine points split into a root and two leaves. The first leaf holds items 0 to 3, with sources
  // at x 0 to 30 moved by 23.5. The second holds items 4 to 8. The root reaches the ninth source
  // at x 80 plus 23.5.
  const RainImpactTree nine = tree_of(9);
  ASSERT_EQ(nine.nodes.size(), 3u);
  EXPECT_EQ(nine.nodes[0].leaf, 0);
  EXPECT_EQ(nine.nodes[0].a, 1u);
  EXPECT_EQ(nine.nodes[0].b, 2u);
  EXPECT_EQ(nine.nodes[1], (BBoxTreeNode{Box3{23.5f, 23.5f, 94.3f, 53.5f, 23.5f, 94.3f}, 1, 0, 4}));
  EXPECT_EQ(nine.nodes[2].a, 4u);
  EXPECT_EQ(nine.nodes[2].b, 5u);
  EXPECT_EQ(nine.nodes[0].box.max_x, 80 + 23.5f);
}

// Every third x and every fifth y is NaN. The build must still put each of the 40 points in
// exactly one leaf of at most kRainImpactTreeLeafSize items, which the sum of leaf counts checks.
TEST(RainImpactTree, PointsThatAreNotNumbersCannotBreakTheBuild) {
  std::vector<SurfacePoint> sources;
  for (int i = 0; i < 40; ++i) {
    const float x = i % 3 == 0 ? kNaN : static_cast<float>(i);
    sources.push_back(source({x, i % 5 == 0 ? kNaN : 0.0f, static_cast<float>(i % 7)}, 100, 0, 0));
  }
  const RainImpactTree tree = build_rain_impact_tree(sources, polygons_of({kWater}), kWaterBits);
  ASSERT_EQ(tree.items.size(), 40u);
  std::size_t in_leaves = 0;
  for (const BBoxTreeNode& node : tree.nodes) {
    if (node.leaf == 0) continue;
    EXPECT_LE(node.b, kRainImpactTreeLeafSize);
    in_leaves += node.b;
  }
  EXPECT_EQ(in_leaves, 40u);
}

}  // namespace
}  // namespace vb
