/*
 * Tests the bounding-box tree builders: the generic build over any items, its centre sort, and the
 * polygon, map-object and particle trees built on it. Generic tests use indices into a box list as
 * items and walk each tree with check_subtree. That walk verifies the layout a query depends on:
 * pre-order node storage, leaves taking consecutive slices of the item list, inner nodes split as
 * the first n / 2 items against the rest, and node boxes equal to their items' union. Other tests
 * pin exact results for repeat builds, empty input, appending, equal boxes and the sort's order on
 * equal keys.
 */
#include "level/bbox_tree_builders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "game_files/map_files_writer.h"
#include "level/bbox_tree_build.h"

namespace vb {
namespace {

using ::testing::ElementsAre;

float infinity() { return std::numeric_limits<float>::infinity(); }

// Items are indices into a list of boxes, so any box layout can be built.
using IndexTree = BBoxTree<std::uint32_t>;

// Builds over ids in place and returns the new subtree's root node index; each id's box is looked
// up in boxes, so ids must stay below boxes.size().
std::uint32_t build_over_boxes(IndexTree& tree, std::vector<std::uint32_t>& ids, const std::vector<Box3>& boxes,
                               std::size_t leaf_size) {
  return build_bbox_tree(tree, std::span<std::uint32_t>(ids), leaf_size,
                         [&](std::uint32_t id) { return boxes[id]; });
}

// Axis 0 is x and 1 is y; any other axis falls to z.
float centre(const Box3& box, int axis) {
  switch (axis) {
    case 0: return (box.min_x + box.max_x) * 0.5f;
    case 1: return (box.min_y + box.max_y) * 0.5f;
    default: return (box.min_z + box.max_z) * 0.5f;
  }
}

// Volume where the two halves' boxes overlap after a stable sort by centre on axis and a cut at n
// / 2. Each axis length is clamped at 0, so halves apart on any axis give 0. Boxes with x 0..2,
// 1..3 and 4..6 split 1 + 2: left x 0..2, right 1..6, overlap length 1 on x.
float overlap_of_split(std::vector<Box3> boxes, int axis) {
  std::stable_sort(boxes.begin(), boxes.end(),
                   [axis](const Box3& a, const Box3& b) { return centre(a, axis) < centre(b, axis); });
  // A default Box3 is the empty box (min +infinity, max -infinity, as the empty-input test shows),
  // so growing it yields exactly the union.
  Box3 left, right;
  const std::size_t half = boxes.size() / 2;
  for (std::size_t i = 0; i < boxes.size(); ++i) grow_box(i < half ? left : right, boxes[i]);
  const auto length = [](float a0, float a1, float b0, float b1) { return std::max(0.0f, std::min(a1, b1) - std::max(a0, b0)); };
  return length(left.min_x, left.max_x, right.min_x, right.max_x) *
         length(left.min_y, left.max_y, right.min_y, right.max_y) *
         length(left.min_z, left.max_z, right.min_z, right.max_z);
}

// Walks the subtree at `node` and checks every rule a query relies on; returns the index of
// the node after the subtree and appends the subtree's items.
std::uint32_t check_subtree(const IndexTree& tree, std::uint32_t node, const std::vector<Box3>& boxes,
                            std::size_t leaf_size, std::uint32_t& next_item, std::vector<std::uint32_t>& items,
                            bool distinct_centres) {
  // at() throws on a child index past the node list, which fails the test instead of reading out
  // of range.
  const BBoxTreeNode& n = tree.nodes.at(node);
  const std::size_t first_item = items.size();
  // after is the index following this subtree: the next node for a leaf, or whatever the right
  // subtree's walk returns for an inner node.
  std::uint32_t after = node + 1;
  // For a leaf, a is the first item and b the count; a must equal where the previous leaf ended,
  // so leaves in pre-order tile the item list with no gap or overlap.
  if (n.leaf == 1) {
    EXPECT_EQ(n.a, next_item) << "leaf slices follow each other, node " << node;
    EXPECT_GE(n.b, 1u);
    EXPECT_LE(n.b, leaf_size);
    for (std::uint32_t i = n.a; i < n.a + n.b; ++i) items.push_back(tree.items.at(i));
    next_item = n.a + n.b;
  } else {
    // For an inner node, a and b are child node indices: pre-order puts the left child right after
    // the parent and the right child right after the whole left subtree.
    EXPECT_EQ(n.leaf, 0);
    EXPECT_EQ(n.a, node + 1) << "left child follows its parent";
    const std::size_t left_begin = items.size();
    const std::uint32_t right = check_subtree(tree, n.a, boxes, leaf_size, next_item, items, distinct_centres);
    EXPECT_EQ(n.b, right) << "right child follows the left subtree";
    const std::size_t right_begin = items.size();
    after = check_subtree(tree, n.b, boxes, leaf_size, next_item, items, distinct_centres);
    // count covers every item under this node. A node holding at most leaf_size items should have
    // been a leaf, and the left side gets exactly count / 2, e.g. 25 items split 12 + 13.
    const std::size_t count = items.size() - left_begin;
    EXPECT_GT(count, leaf_size);
    EXPECT_EQ(right_begin - left_begin, count / 2) << "left half is the first n / 2";

    if (distinct_centres) {
      // The halves are the n / 2 lowest centres on the axis whose halves overlap least.
      std::vector<Box3> under;
      for (std::size_t i = left_begin; i < items.size(); ++i) under.push_back(boxes[items[i]]);
      // Recomputes each axis's split and takes the smallest overlap volume; ties prefer x, then y,
      // over z. The left half's highest centre on that axis must then lie below the right half's
      // lowest.
      const float vx = overlap_of_split(under, 0), vy = overlap_of_split(under, 1), vz = overlap_of_split(under, 2);
      int axis = 0;
      if (vy < vx) axis = 1;
      if (vz < std::min(vx, vy)) axis = 2;
      float left_max = -infinity(), right_min = infinity();
      for (std::size_t i = left_begin; i < right_begin; ++i) left_max = std::max(left_max, centre(boxes[items[i]], axis));
      for (std::size_t i = right_begin; i < items.size(); ++i) right_min = std::min(right_min, centre(boxes[items[i]], axis));
      EXPECT_LT(left_max, right_min) << "split along axis " << axis << " at node " << node;
    }
  }
  // The node's box must equal the union of exactly its items, not merely contain them.
  Box3 bound;
  for (std::size_t i = first_item; i < items.size(); ++i) grow_box(bound, boxes[items[i]]);
  EXPECT_EQ(n.box, bound) << "node box is the union of its items, node " << node;
  return after;
}

void check_tree(const IndexTree& tree, const std::vector<Box3>& boxes, std::size_t leaf_size, bool distinct_centres) {
  std::uint32_t next_item = 0;
  std::vector<std::uint32_t> items;
  // Starting at root 0, the walk must end at nodes.size() and the last leaf's slice at
  // items.size(), so no node or item lies outside the walk.
  const std::uint32_t end = check_subtree(tree, 0, boxes, leaf_size, next_item, items, distinct_centres);
  EXPECT_EQ(end, tree.nodes.size()) << "every node is reached once";
  EXPECT_EQ(next_item, tree.items.size());
  // Sorted, the collected items must be 0..n-1, so each box index is in exactly one leaf.
  std::sort(items.begin(), items.end());
  std::vector<std::uint32_t> expected(boxes.size());
  for (std::uint32_t i = 0; i < expected.size(); ++i) expected[i] = i;
  EXPECT_EQ(items, expected) << "every item exactly once";
}

// Each box is a centre plus or minus a half size per axis. Coarse boxes take centres 0, 100, ...,
// 400 with half size 50; the others take positions in -1000..1000 and half sizes in 0..200.
std::vector<Box3> random_boxes(std::mt19937& random, std::size_t n, bool coarse) {
  // Coarse boxes repeat centres often, which exercises the sort's handling of equal keys.
  std::uniform_real_distribution<float> position(-1000.0f, 1000.0f);
  std::uniform_int_distribution<int> grid(0, 4);
  std::uniform_real_distribution<float> size(0.0f, 200.0f);
  std::vector<Box3> boxes(n);
  for (Box3& box : boxes) {
    const float x = coarse ? 100.0f * grid(random) : position(random);
    const float y = coarse ? 100.0f * grid(random) : position(random);
    const float z = coarse ? 100.0f * grid(random) : position(random);
    const float sx = coarse ? 50.0f : size(random), sy = coarse ? 50.0f : size(random), sz = coarse ? 50.0f : size(random);
    box = Box3{x - sx, y - sy, z - sz, x + sx, y + sy, z + sz};
  }
  return boxes;
}

TEST(BBoxTreeBuild, InvariantsHoldOverGeneratedInputs) {
  // A fixed seed makes every round repeatable.
  std::mt19937 random(20240601);
  for (int round = 0; round < 300; ++round) {
    // The first 200 rounds use 1..60 items and the rest up to 2000; every third round is coarse,
    // and leaf_size cycles through 6..10.
    std::uniform_int_distribution<std::size_t> count(1, round < 200 ? 60 : 2000);
    const bool coarse = round % 3 == 0;
    const std::size_t n = count(random);
    const std::size_t leaf_size = 6 + round % 5;
    const std::vector<Box3> boxes = random_boxes(random, n, coarse);
    std::vector<std::uint32_t> ids(n);
    for (std::uint32_t i = 0; i < n; ++i) ids[i] = i;
    IndexTree tree;
    // The tree starts empty, so the root lands at node 0.
    ASSERT_EQ(build_over_boxes(tree, ids, boxes, leaf_size), 0u);
    SCOPED_TRACE(testing::Message() << "round " << round << ", " << n << " items");
    // Coarse rounds skip the split-axis check because their centres repeat.
    check_tree(tree, boxes, leaf_size, !coarse);
    EXPECT_EQ(ids, tree.items) << "the caller's array is left in item-list order";
    // Stops at the first failing round so the output shows one case.
    if (HasFailure()) return;
  }
}

TEST(BBoxTreeBuild, SameInputSameTree) {
  std::mt19937 random(7);
  const std::vector<Box3> boxes = random_boxes(random, 500, true);
  std::vector<std::uint32_t> ids(boxes.size()), again(boxes.size());
  for (std::uint32_t i = 0; i < ids.size(); ++i) ids[i] = again[i] = i;
  IndexTree first, second;
  // Two builds from the same ids over boxes with repeated centres must give identical nodes and
  // items, so equal keys are ordered the same way each time.
  build_over_boxes(first, ids, boxes, 6);
  build_over_boxes(second, again, boxes, 6);
  EXPECT_EQ(first.nodes, second.nodes);
  EXPECT_EQ(first.items, second.items);
}

TEST(BBoxTreeBuild, NoItemsGiveOneEmptyLeaf) {
  IndexTree tree;
  std::vector<std::uint32_t> ids;
  // With no items the build still emits one leaf of zero items with the empty box, and returns
  // node 0.
  EXPECT_EQ(build_over_boxes(tree, ids, {}, 6), 0u);
  ASSERT_EQ(tree.nodes.size(), 1u);
  EXPECT_EQ(tree.nodes[0].leaf, 1);
  EXPECT_EQ(tree.nodes[0].a, 0u);
  EXPECT_EQ(tree.nodes[0].b, 0u);
  EXPECT_EQ(tree.nodes[0].box, Box3{});
  EXPECT_EQ(tree.nodes[0].box.min_x, infinity());
  EXPECT_EQ(tree.nodes[0].box.max_z, -infinity());
}

TEST(BBoxTreeBuild, AppendsToATreeAndReturnsItsNode) {
  const std::vector<Box3> boxes(3, Box3{0, 0, 0, 1, 1, 1});
  IndexTree tree;
  std::vector<std::uint32_t> first{0}, second{1, 2};
  EXPECT_EQ(build_over_boxes(tree, first, boxes, 6), 0u);
  // The second build appends after the first tree's single leaf, so its root is node 1 and its
  // slice starts at item 1 with 2 items.
  EXPECT_EQ(build_over_boxes(tree, second, boxes, 6), 1u);
  EXPECT_EQ(tree.nodes[1].a, 1u);
  EXPECT_EQ(tree.nodes[1].b, 2u);
}

// Equal boxes: every split volume is the same, so x wins, and the halves are still n / 2.
TEST(BBoxTreeBuild, EqualBoxesStillSplitInHalves) {
  const std::vector<Box3> boxes(20, Box3{1, 2, 3, 4, 5, 6});
  std::vector<std::uint32_t> ids(20);
  for (std::uint32_t i = 0; i < 20; ++i) ids[i] = i;
  IndexTree tree;
  build_over_boxes(tree, ids, boxes, 6);
  check_tree(tree, boxes, 6, false);
  // 20 -> 10 + 10 -> 5 + 5 each.
  ASSERT_EQ(tree.nodes.size(), 7u);
  // In pre-order, node 0 is the root, nodes 1 and 4 are the halves, and nodes 2, 3, 5 and 6 are
  // leaves.
  EXPECT_THAT(std::vector<std::uint32_t>({tree.nodes[2].b, tree.nodes[3].b, tree.nodes[5].b, tree.nodes[6].b}),
              ElementsAre(5u, 5u, 5u, 5u));
}

// The sort's exact steps, shown with equal keys where a stable sort would keep the order.
TEST(BBoxTreeSort, EqualKeysMoveAsTheQuicksortMovesThem) {
  using Entry = detail::BuildEntry<char>;
  // Builds entries from the given items and x centres, sorts them on axis 0 with the builder's own
  // sort, and reads back the item order.
  const auto sorted = [](std::string items, std::vector<float> keys) {
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < items.size(); ++i) entries.push_back({items[i], Box3{}, {keys[i], 0, 0}});
    detail::sort_by_centre(entries.data(), entries.size(), 0);
    std::string out;
    for (const Entry& e : entries) out += e.item;
    return out;
  };
  EXPECT_EQ(sorted("ab", {1, 1}), "ba");  // two equal keys are swapped
  EXPECT_EQ(sorted("ab", {1, 2}), "ab");
  EXPECT_EQ(sorted("ab", {2, 1}), "ba");
  EXPECT_EQ(sorted("abc", {1, 1, 1}), "cab");
  // Distinct keys come out ascending: b 1, d 2, f 3, c 4, a 5, h 6, g 7, e 8.
  EXPECT_EQ(sorted("abcdefgh", {5, 1, 4, 2, 8, 3, 7, 6}), "bdfcahge");
  // Keys come out grouped 1s, 2s, 3s, but within each group the order follows only the quicksort's
  // steps, e.g. g before c.
  EXPECT_EQ(sorted("abcdefghij", {3, 3, 1, 3, 2, 3, 1, 3, 2, 3}), "gceijdhbaf");
}

// Polygons: a square of four vertices per polygon around its object's centre.
struct PolygonMap {
  std::vector<MapObject> objects;
  std::vector<MapPolygon> polygons;
  std::vector<std::uint32_t> ids;

  // Adds an object at (x, 0, 0) holding one new polygon from make_map_polygon, and records the id
  // make_polygon_id gives for their indices.
  void add(std::int32_t x, std::uint16_t texture = 1) {
    objects.push_back(test::make_map_object({{x, 0, 0}, {8, 8, 8}}, static_cast<std::uint32_t>(polygons.size()), 1));
    polygons.push_back(test::make_map_polygon(texture, 4));
    ids.push_back(make_polygon_id(static_cast<std::uint32_t>(objects.size() - 1),
                                  static_cast<std::uint32_t>(polygons.size() - 1)));
  }
};

TEST(PolygonTree, OneItemIsOneLeafWithItsBox) {
  PolygonMap map;
  map.add(100);
  PolygonTree tree;
  EXPECT_EQ(build_polygon_tree(tree, map.ids, map.objects, map.polygons), 0u);
  ASSERT_EQ(tree.nodes.size(), 1u);
  // The polygon's vertices around x 100 give a box of x 96..104 and y -4..4, flat at z 0; the node
  // is a leaf whose slice starts at item 0 with one item.
  EXPECT_EQ(tree.nodes[0], (BBoxTreeNode{Box3{96, -4, 0, 104, 4, 0}, 1, 0, 1}));
  EXPECT_THAT(tree.items, ElementsAre(0x00000000u));
}

TEST(PolygonTree, SevenPolygonsGiveARootAndLeavesOfThreeAndFour) {
  PolygonMap map;
  // Seven polygons are more than one leaf holds, so they split 7 / 2 = 3 + 4. Every box is flat in
  // z, so each axis's overlap volume is 0 and the tie goes to x.
  for (std::int32_t x : {60, 0, 50, 10, 40, 20, 30}) map.add(x);
  PolygonTree tree;
  build_polygon_tree(tree, map.ids, map.objects, map.polygons);
  ASSERT_EQ(tree.nodes.size(), 3u);
  EXPECT_EQ(tree.nodes[0].leaf, 0);
  EXPECT_EQ(tree.nodes[0].a, 1u);
  EXPECT_EQ(tree.nodes[0].b, 2u);
  EXPECT_EQ(tree.nodes[0].box, (Box3{-4, -4, 0, 64, 4, 0}));
  EXPECT_EQ(tree.nodes[1], (BBoxTreeNode{Box3{-4, -4, 0, 24, 4, 0}, 1, 0, 3}));
  EXPECT_EQ(tree.nodes[2], (BBoxTreeNode{Box3{26, -4, 0, 64, 4, 0}, 1, 3, 4}));
  // Objects at x 0, 10, 20 on the left; 30..60 on the right.
  std::vector<std::uint32_t> left(tree.items.begin(), tree.items.begin() + 3);
  std::sort(left.begin(), left.end());
  // Objects 1, 3 and 5 are the ones at x 0, 10 and 20, each with the polygon of the same index.
  EXPECT_THAT(left, ElementsAre(0x00010001u, 0x00030003u, 0x00050005u));
  // map.ids was reordered in place and ends in the tree's item order.
  EXPECT_EQ(map.ids, tree.items);
}

TEST(PolygonTree, BoundsAddTheCentreAsIntegersAndTakeStrictExtremes) {
  std::vector<MapObject> objects{test::make_map_object({{16777217, -5, 3}, {1, 1, 1}}, 0, 1)};
  MapPolygon polygon;
  polygon.vertices = {{{1, 7, -2}, {-3, 7, 9}, {1, 7, 0}, {2, -8, 0}}};
  // 16777217 + 1 = 16777218 is exact in f32; adding in floats would round the centre first.
  // 16777219 rounds to 16777220 only once converted.
  EXPECT_EQ(polygon_bounds(objects, std::vector<MapPolygon>{polygon}, 0),
            (Box3{16777214.0f, -13, 1, 16777220.0f, 2, 12}));
  // A single vertex shows the same integer sum before conversion.
  const std::array<float, 3> vertex = polygon_world_vertex(objects[0], polygon, 0);
  EXPECT_EQ(vertex[0], 16777218.0f);
  // A polygon whose vertices coincide is a point box.
  MapPolygon point;
  point.vertices = {{{5, 5, 5}, {5, 5, 5}, {5, 5, 5}, {5, 5, 5}}};
  // Each vertex (5, 5, 5) plus centre (16777217, -5, 3) gives 16777222, 0, 8 as integers; 16777222
  // is even, so a float holds it exactly.
  EXPECT_EQ(polygon_bounds(objects, std::vector<MapPolygon>{point}, 0), (Box3{16777222.0f, 0, 8, 16777222.0f, 0, 8}));
}

TEST(MapBoxTree, BoxesAreCentreMinusAndPlusHalfExtents) {
  std::vector<MapObject> objects;
  for (std::int32_t i = 0; i < 8; ++i) objects.push_back(test::make_map_object({{i * 100, 0, -50}, {10, 20, 30}}, 0, 0));
  // Object 1 at x 100 gives 100 ± 10, 0 ± 20 and -50 ± 30.
  EXPECT_EQ(map_object_bounds(objects[1]), (Box3{90, -20, -80, 110, 20, -20}));
  // Extreme values wrap as 32-bit integers instead of overflowing.
  const MapObject extreme = test::make_map_object({{INT32_MAX, INT32_MIN, 0}, {1, 1, 0}}, 0, 0);
  EXPECT_EQ(map_object_bounds(extreme).max_x, static_cast<float>(INT32_MIN));
  std::vector<std::uint16_t> ids{7, 6, 5, 4, 3, 2, 1, 0};
  MapBoxTree tree;
  build_map_box_tree(tree, ids, objects);
  // Eight objects exceed the leaf size of 7: one split into 4 + 4 along x.
  ASSERT_EQ(tree.nodes.size(), 3u);
  // The left leaf holds objects 0..3, reaching x 300 + 10, and the right leaf holds 4..7, starting
  // at 400 - 10.
  EXPECT_EQ(tree.nodes[1].b, 4u);
  EXPECT_EQ(tree.nodes[1].box.max_x, 310.0f);
  EXPECT_EQ(tree.nodes[2].box.min_x, 390.0f);
}

TEST(ParticleTree, SortsTheRecordsThemselvesWithTheCallersBounds) {
  std::vector<RainSnowParticle> particles;
  for (int i = 0; i < 25; ++i) {
    // x is (i * 7) % 25, a permutation of 0..24 because 7 and 25 share no factor, so x centres are
    // distinct.
    particles.push_back({{static_cast<float>((i * 7) % 25), 0, 0}, static_cast<std::uint16_t>(i), 3});
  }
  int calls = 0;
  ParticleTree tree;
  build_particle_tree(tree, particles, [&](const RainSnowParticle& p) {
    ++calls;
    // Each bound is a vertical segment from the particle's start down 40 in z, so every z centre
    // is 20.
    return Box3{p.start[0], p.start[1], p.start[2], p.start[0], p.start[1], p.start[2] + 40};
  });
  // Only a lower bound is required: at least one call per particle.
  EXPECT_GE(calls, 25);
  // The tree's items are the records themselves, and the caller's vector ends in the same order.
  EXPECT_EQ(particles, tree.items);
  // 25 -> 12 + 13, both above 10 -> 6 + 6 and 6 + 7.
  ASSERT_EQ(tree.nodes.size(), 7u);
  float previous = -1;
  for (const RainSnowParticle& p : tree.items) {
    // Distinct x centres, always the least overlapping axis: the leaves run along x.
    EXPECT_GT(p.start[0], previous - 6.5f);
    // Order inside a leaf is free. A leaf of at most 7 consecutive x values spans 6, so each item
    // stays within 6.5 of the highest x seen so far; a later leaf starting lower would break this.
    previous = std::max(previous, p.start[0]);
  }
  // The root covers x 0..24, with y flat at 0 and z 0..40 from the segments.
  EXPECT_EQ(tree.nodes[0].box, (Box3{0, 0, 0, 24, 0, 40}));
}

}  // namespace
}  // namespace vb
