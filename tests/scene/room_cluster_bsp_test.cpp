/*
 * Tests for build_room_cluster_bsp. It splits room boxes with group_count of at least 0 into a
 * tree of axis-aligned planes whose leaves are disjoint boxes, each tagged with the index of the
 * room it came from. It then records portals between leaves whose faces lie within two units of
 * each other, plus a per-leaf run of portal indices. A recursive reference written straight from
 * the split rules is compared node for node and leaf for leaf with the real build on random rooms,
 * along with checks of disjointness, covered volume and portal lists. Further cases fix single
 * splits, nested, flat and coinciding boxes, warning text and the portal cap.
 */
#include "scene/room_cluster_bsp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <set>

#include "level/bbox_tree_builders.h"
#include "support/capture_output.h"
#include "support/room_cluster_map.h"

namespace vb {
namespace {

using test::room_box;

Box3 box(float x0, float y0, float z0, float x1, float y1, float z1) { return Box3{x0, y0, z0, x1, y1, z1}; }

// Each warning line from the sink is collected with a newline, so nothing reaches standard error.
// The lines are copied out only when the caller asks.
RoomClusterBsp build_quietly(const std::vector<MapObject>& boxes, std::string* warnings = nullptr) {
  std::string lines;
  RoomClusterBsp tree = build_room_cluster_bsp(boxes, [&](std::string_view line) {
    lines += line;
    lines += '\n';
  });
  if (warnings != nullptr) *warnings = lines;
  return tree;
}

// Computed in double so that sums of leaf volumes can be compared with EXPECT_DOUBLE_EQ.
double volume(const Box3& b) {
  return double(b.max_x - b.min_x) * double(b.max_y - b.min_y) * double(b.max_z - b.min_z);
}

// --- A literal rendering of the build rules, one corner at a time, recursive; sets that no
// plane divides become a leaf of their smallest room as in the real build.
struct ReferencePiece {
  // The part of the room box that this piece still covers after earlier splits.
  Box3 box;
  // Index of the input box, including non-room boxes that were skipped.
  std::uint32_t cluster;
  // Volume of the whole room box, used to pick the smallest room when no plane divides a set.
  double head_volume;
};

// Signed distance scaled by the normal's length, which is exact for the unit axis normals used
// here.
float distance(const RoomClusterBspNode& n, float x, float y, float z) { return n.a * x + n.b * y + n.c * z + n.d; }

std::array<Vec3, 8> corners(const Box3& b) {
  std::array<Vec3, 8> out;
  for (int i = 0; i < 8; ++i) {
    // Bit 0 of i picks max x, bit 1 max y and bit 2 max z. For example, i = 5 gives (max_x, min_y,
    // max_z).
    out[i] = {(i & 1) ? b.max_x : b.min_x, (i & 2) ? b.max_y : b.min_y, (i & 4) ? b.max_z : b.min_z};
  }
  return out;
}

std::uint16_t reference_subtree(RoomClusterBsp& tree, const std::vector<ReferencePiece>& set) {
  const auto make_leaf = [&](const ReferencePiece& piece) {
    tree.leaves.push_back({piece.box, piece.cluster, 0, 0});
    // Leaves are referenced as 0x8000 plus their index, which keeps them apart from node indices.
    return static_cast<std::uint16_t>(0x8000 + tree.leaves.size() - 1);
  };
  if (set.size() == 1) return make_leaf(set[0]);
  RoomClusterBspNode best;
  int best_score = -1;
  for (const ReferencePiece& piece : set) {
    const Box3& b = piece.box;
    // Each face of each piece is a candidate, with an outward normal. For {-1, 0, 0, min_x},
    // distance is min_x - x, which is positive beyond the min x face.
    const RoomClusterBspNode candidates[6] = {{-1, 0, 0, b.min_x, 0, 0}, {1, 0, 0, -b.max_x, 0, 0},
                                              {0, -1, 0, b.min_y, 0, 0}, {0, 1, 0, -b.max_y, 0, 0},
                                              {0, 0, -1, b.min_z, 0, 0}, {0, 0, 1, -b.max_z, 0, 0}};
    for (const RoomClusterBspNode& candidate : candidates) {
      int front = 0, back = 0, straddle = 0;
      for (const ReferencePiece& other : set) {
        // Corners exactly on the plane set neither flag. A piece that only touches the plane
        // counts on its other side, and a piece lying wholly in the plane counts as straddling.
        bool positive = false, negative = false;
        for (const Vec3& c : corners(other.box)) {
          const float d = distance(candidate, c[0], c[1], c[2]);
          positive |= d > 0;
          negative |= d < 0;
        }
        if (positive && !negative) {
          ++front;
        } else if (negative && !positive) {
          ++back;
        } else {
          ++straddle;
        }
      }
      // The strict less-than keeps the first lowest score, so the order of pieces and of their six
      // faces decides ties. For two boxes sharing x = 100, box 0's min x face scores 16, with both
      // boxes behind it. Its max x face scores 0 and wins.
      const int score = straddle + 8 * std::abs(front - back);
      if (best_score < 0 || score < best_score) {
        best_score = score;
        best = candidate;
      }
    }
  }
  std::vector<ReferencePiece> front_list, back_list;
  for (const ReferencePiece& piece : set) {
    std::optional<Box3> ahead, behind, on;
    const auto add = [](std::optional<Box3>& bounds, const Vec3& p) {
      if (!bounds) bounds = Box3{p[0], p[1], p[2], p[0], p[1], p[2]};
      bounds->min_x = std::min(bounds->min_x, p[0]);
      bounds->min_y = std::min(bounds->min_y, p[1]);
      bounds->min_z = std::min(bounds->min_z, p[2]);
      bounds->max_x = std::max(bounds->max_x, p[0]);
      bounds->max_y = std::max(bounds->max_y, p[1]);
      bounds->max_z = std::max(bounds->max_z, p[2]);
    };
    for (const Vec3& c : corners(piece.box)) {
      const float d = distance(best, c[0], c[1], c[2]);
      // Corners are sorted into bounds ahead of, behind and on the plane.
      add(d > 0 ? ahead : d < 0 ? behind : on, c);
    }
    // Corners on the plane widen whichever side has corners, so a piece touching the plane keeps
    // its full extent.
    if (on && ahead) add(ahead, {on->min_x, on->min_y, on->min_z}), add(ahead, {on->max_x, on->max_y, on->max_z});
    if (on && behind) add(behind, {on->min_x, on->min_y, on->min_z}), add(behind, {on->max_x, on->max_y, on->max_z});
    // When corners lie on both sides, the centre is projected onto the plane so that each half
    // reaches it. For the plane x = 100 and a box from x 50 to 200, the centre is at 125, d = 25,
    // t = 25, and p.x = 100.
    if (ahead && behind) {
      const Vec3 centre = box_centre(piece.box);
      const float t =
          distance(best, centre[0], centre[1], centre[2]) / (best.a * best.a + best.b * best.b + best.c * best.c);
      const Vec3 p{centre[0] - best.a * t, centre[1] - best.b * t, centre[2] - best.c * t};
      add(ahead, p);
      add(behind, p);
    }
    // A piece lying wholly in the plane has only on-corners and joins neither list, so it is
    // dropped.
    if (ahead) front_list.push_back({*ahead, piece.cluster, piece.head_volume});
    if (behind) back_list.push_back({*behind, piece.cluster, piece.head_volume});
  }
  if (front_list.empty() || back_list.empty()) {
    // No plane divides the set. One leaf is made from the piece with the smallest room volume, and
    // the rest are dropped. min_element returns the first of equal values, so coinciding rooms
    // keep the earlier one.
    return make_leaf(*std::min_element(set.begin(), set.end(),
                                       [](const auto& a, const auto& b) { return a.head_volume < b.head_volume; }));
  }
  // The node is pushed before recursing, so a parent comes before its subtrees and the front side
  // is numbered first. Children are written through the index because the recursive push_back
  // calls can reallocate nodes.
  const auto index = static_cast<std::uint16_t>(tree.nodes.size());
  tree.nodes.push_back(best);
  const std::uint16_t front = reference_subtree(tree, front_list);
  const std::uint16_t back = reference_subtree(tree, back_list);
  tree.nodes[index].front = front;
  tree.nodes[index].back = back;
  return index;
}

RoomClusterBsp reference_tree(const std::vector<MapObject>& boxes) {
  RoomClusterBsp tree;
  std::vector<ReferencePiece> set;
  for (std::uint32_t i = 0; i < boxes.size(); ++i) {
    // Boxes with a negative group_count are skipped, but the loop index still serves as the
    // cluster, so clusters keep input indices.
    if (boxes[i].group_count < 0) continue;
    const auto& c = boxes[i].box.centre;
    const auto& h = boxes[i].box.half_extent;
    const Box3 b = box(float(c[0] - h[0]), float(c[1] - h[1]), float(c[2] - h[2]), float(c[0] + h[0]),
                       float(c[1] + h[1]), float(c[2] + h[2]));
    set.push_back({b, i, volume(b)});
  }
  reference_subtree(tree, set);
  return tree;
}

// The volume covered by any of the boxes, by counting the cells of their coordinate grid.
double union_volume(const std::vector<Box3>& boxes) {
  std::vector<float> xs, ys, zs;
  for (const Box3& b : boxes) {
    xs.insert(xs.end(), {b.min_x, b.max_x});
    ys.insert(ys.end(), {b.min_y, b.max_y});
    zs.insert(zs.end(), {b.min_z, b.max_z});
  }
  // Sorted, deduplicated coordinates form grid lines. Every box face lies on one, so each cell is
  // wholly inside or outside every box.
  for (auto* axis : {&xs, &ys, &zs}) {
    std::sort(axis->begin(), axis->end());
    axis->erase(std::unique(axis->begin(), axis->end()), axis->end());
  }
  double total = 0;
  for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
    for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
      for (std::size_t k = 0; k + 1 < zs.size(); ++k) {
        const Vec3 centre{(xs[i] + xs[i + 1]) / 2, (ys[j] + ys[j + 1]) / 2, (zs[k] + zs[k + 1]) / 2};
        const bool covered = std::any_of(boxes.begin(), boxes.end(), [&](const Box3& b) {
          // Strict comparisons mean that a box merely touching a cell's face does not cover it.
          return b.min_x < centre[0] && centre[0] < b.max_x && b.min_y < centre[1] && centre[1] < b.max_y &&
                 b.min_z < centre[2] && centre[2] < b.max_z;
        });
        if (covered) total += double(xs[i + 1] - xs[i]) * double(ys[j + 1] - ys[j]) * double(zs[k + 1] - zs[k]);
      }
    }
  }
  return total;
}

double overlap_volume(const Box3& a, const Box3& b) {
  const auto overlap = [](float lo0, float hi0, float lo1, float hi1) {
    // Each axis overlap is clamped at 0, so boxes that touch or are apart give volume 0.
    return std::max(0.0, double(std::min(hi0, hi1)) - double(std::max(lo0, lo1)));
  };
  return overlap(a.min_x, a.max_x, b.min_x, b.max_x) * overlap(a.min_y, a.max_y, b.min_y, b.max_y) *
         overlap(a.min_z, a.max_z, b.min_z, b.max_z);
}

// Random rooms on a coarse grid: nested, overlapping, touching and apart, never flat.
std::vector<MapObject> random_rooms(std::mt19937& random, int count) {
  std::uniform_int_distribution<int> corner(0, 12);
  std::uniform_int_distribution<int> extent(1, 6);
  // Group -1 occurs in about a quarter of the boxes, which are then not rooms. Coordinates are
  // even, from 0 to 24, and extents are 2 to 12.
  std::uniform_int_distribution<int> group(-1, 2);
  std::vector<MapObject> boxes;
  for (int i = 0; i < count; ++i) {
    const test::WorldPoint min{2 * corner(random), 2 * corner(random), 2 * corner(random)};
    const test::WorldPoint max{min[0] + 2 * extent(random), min[1] + 2 * extent(random), min[2] + 2 * extent(random)};
    boxes.push_back(room_box(min, max, group(random)));
  }
  return boxes;
}

TEST(RoomClusterBsp, RandomRoomsGiveTheTreeOfTheRulesWithDisjointLeavesAndEveryPortal) {
  // The fixed seed makes all 60 rounds repeatable. Rounds use 3 to 14 boxes.
  std::mt19937 random(7);
  for (int round = 0; round < 60; ++round) {
    const std::vector<MapObject> boxes = random_rooms(random, 3 + round % 12);
    const RoomClusterBsp tree = build_quietly(boxes);
    const RoomClusterBsp reference = reference_tree(boxes);
    std::vector<Box3> heads;
    for (const MapObject& b : boxes) {
      if (b.group_count >= 0) heads.push_back(map_object_bounds(b));
    }
    SCOPED_TRACE(round);
    // cluster_count counts every input box, rooms or not.
    ASSERT_EQ(tree.cluster_count, boxes.size());
    // The structural comparison is skipped when fewer than two rooms exist or the reference made
    // no node.
    if (heads.size() < 2 || reference.nodes.empty()) continue;
    ASSERT_EQ(tree.nodes, reference.nodes);
    ASSERT_EQ(tree.leaves.size(), reference.leaves.size());

    double leaf_volume = 0;
    for (std::size_t i = 0; i < tree.leaves.size(); ++i) {
      const RoomClusterLeaf& leaf = tree.leaves[i];
      EXPECT_EQ(leaf.box, reference.leaves[i].box);
      EXPECT_EQ(leaf.cluster, reference.leaves[i].cluster);
      EXPECT_GE(boxes[leaf.cluster].group_count, 0);
      leaf_volume += volume(leaf.box);
      for (std::size_t j = i + 1; j < tree.leaves.size(); ++j) {
        EXPECT_EQ(overlap_volume(leaf.box, tree.leaves[j].box), 0) << i << " " << j;
      }
    }
    // The leaves are disjoint, so equal total volume means they cover exactly the union of the
    // rooms, with nothing lost or counted twice.
    EXPECT_DOUBLE_EQ(leaf_volume, union_volume(heads));

    // The portal list must match this order: leaf pairs i < j taken in increasing order.
    std::vector<RoomClusterPortal> expected_portals;
    for (std::size_t i = 0; i < tree.leaves.size(); ++i) {
      for (std::size_t j = i + 1; j < tree.leaves.size(); ++j) {
        if (const auto portal = portal_between_leaves(tree.leaves[i].box, tree.leaves[j].box)) {
          expected_portals.push_back({*portal, static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(j)});
        }
      }
    }
    EXPECT_EQ(tree.portals, expected_portals);
    for (std::size_t i = 0; i < tree.leaves.size(); ++i) {
      std::vector<std::uint16_t> expected_run;
      for (std::size_t p = 0; p < tree.portals.size(); ++p) {
        if (tree.portals[p].leaf_a == i || tree.portals[p].leaf_b == i) expected_run.push_back(std::uint16_t(p));
      }
      const RoomClusterLeaf& leaf = tree.leaves[i];
      // A leaf's run is portal_count entries of leaf_portals starting at portal_start, listing
      // every portal that touches the leaf in increasing order.
      const std::vector<std::uint16_t> run(tree.leaf_portals.begin() + leaf.portal_start,
                                           tree.leaf_portals.begin() + leaf.portal_start + leaf.portal_count);
      EXPECT_EQ(run, expected_run) << "leaf " << i;
    }
  }
}

TEST(RoomClusterBsp, SharedWallGivesOneNodeTwoLeavesAndAFlatPortal) {
  const RoomClusterBsp tree =
      build_quietly({room_box({0, 0, 0}, {100, 100, 100}), room_box({100, 0, 0}, {200, 100, 100})});
  // Box 0's face at max x scores 0 first: one box on each side, none straddling.
  ASSERT_EQ(tree.nodes.size(), 1u);
  EXPECT_EQ(tree.nodes[0], (RoomClusterBspNode{1, 0, 0, -100, bsp_leaf_reference(0), bsp_leaf_reference(1)}));
  ASSERT_EQ(tree.leaves.size(), 2u);
  // The front subtree is built first, so leaf 0 is box 1, beyond the plane x = 100.
  EXPECT_EQ(tree.leaves[0].box, box(100, 0, 0, 200, 100, 100));
  EXPECT_EQ(tree.leaves[0].cluster, 1u);
  EXPECT_EQ(tree.leaves[1].cluster, 0u);
  ASSERT_EQ(tree.portals.size(), 1u);
  EXPECT_EQ(tree.portals[0], (RoomClusterPortal{box(100, 0, 0, 100, 100, 100), 0, 1}));
  // Both leaves' runs consist of portal 0 alone.
  EXPECT_EQ(tree.leaf_portals, (std::vector<std::uint16_t>{0, 0}));
  EXPECT_EQ(tree.depth, 1u);
}

TEST(RoomClusterBsp, PortalsNeedFacesWithinTwoUnitsThatOverlapAlongTheFace) {
  const Box3 a = box(0, 0, 0, 100, 100, 100);
  struct Case {
    const char* what;
    Box3 b;
    std::optional<Box3> portal;
  };
  // Faces up to 2 apart give a portal spanning the gap across the overlap of the faces. For
  // example, faces at x 100 and 102, overlapping in y from 20 to 80, give (100, 20, 0) to (102,
  // 80, 100). A gap of 2.5, edge or corner contact, or overlapping boxes give none.
  const Case cases[] = {
      {"touching along x", box(100, 0, 0, 200, 100, 100), box(100, 0, 0, 100, 100, 100)},
      {"2 apart along x", box(102, 20, 0, 200, 80, 100), box(100, 20, 0, 102, 80, 100)},
      {"2.5 apart along x", box(102.5f, 0, 0, 200, 100, 100), std::nullopt},
      {"2 apart along y", box(10, -50, 0, 90, -2, 100), box(10, -2, 0, 90, 0, 100)},
      {"stacked, touching", box(0, 0, 100, 100, 100, 150), box(0, 0, 100, 100, 100, 100)},
      {"stacked, 2 apart", box(50, 50, -60, 150, 150, -2), box(50, 50, -2, 100, 100, 0)},
      {"stacked, 3 apart", box(50, 50, -60, 150, 150, -3), std::nullopt},
      {"edge only", box(100, 100, 0, 200, 200, 100), std::nullopt},
      {"corner only", box(100, 100, 100, 200, 200, 200), std::nullopt},
      {"edge, stacked", box(100, 0, 100, 200, 100, 200), std::nullopt},
      {"overlapping", box(50, 50, 50, 150, 150, 150), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(portal_between_leaves(a, c.b), c.portal) << c.what;
    // The result must not depend on argument order.
    EXPECT_EQ(portal_between_leaves(c.b, a), c.portal) << c.what << " (swapped)";
  }
}

TEST(RoomClusterBsp, GapsOfTwoGetAPortalSpanningThemAndWiderGapsNone) {
  const RoomClusterBsp near =
      build_quietly({room_box({0, 0, 0}, {100, 100, 100}), room_box({102, 0, 0}, {202, 100, 100})});
  ASSERT_EQ(near.portals.size(), 1u);
  EXPECT_EQ(near.portals[0].box, box(100, 0, 0, 102, 100, 100));
  const RoomClusterBsp far =
      build_quietly({room_box({0, 0, 0}, {100, 100, 100}), room_box({104, 0, 0}, {204, 100, 100})});
  // A gap of 4 still gives two leaves, but no portal.
  EXPECT_EQ(far.leaves.size(), 2u);
  EXPECT_TRUE(far.portals.empty());
}

// The inner box's region is reached by a piece of the outer box too; the smaller room keeps it.
TEST(RoomClusterBsp, NestedBoxCutsTheOuterOneIntoLeavesOfItsCluster) {
  // The inner room fills x and y from 100 to 200 at full height. Its four side faces split the
  // outer room, and the smaller room keeps the shared region.
  const RoomClusterBsp tree =
      build_quietly({room_box({0, 0, 0}, {400, 400, 200}), room_box({100, 100, 0}, {200, 200, 200})});
  std::size_t outer_leaves = 0;
  double outer_volume = 0;
  for (const RoomClusterLeaf& leaf : tree.leaves) {
    if (leaf.cluster == 0) {
      ++outer_leaves;
      outer_volume += volume(leaf.box);
    } else {
      EXPECT_EQ(leaf.box, box(100, 100, 0, 200, 200, 200));
    }
  }
  EXPECT_EQ(outer_leaves, 4u);  // the inner box's four walls cut it
  // The outer leaves must cover exactly the outer room minus the inner one.
  EXPECT_DOUBLE_EQ(outer_volume, 400.0 * 400 * 200 - 100.0 * 100 * 200);
  EXPECT_EQ(tree.leaves.size(), outer_leaves + 1);
}

TEST(RoomClusterBsp, FlatZGetsOneUnitAboveAndOthersKeepRecordIndices) {
  // The first box has no depth in z. The second is not a room, and the third must keep cluster 2,
  // its input index.
  std::vector<MapObject> boxes{room_box({0, 0, 50}, {100, 100, 50}), room_box({0, 0, 0}, {10, 10, 10}, -1),
                               room_box({200, 0, 0}, {300, 100, 100})};
  const RoomClusterBsp tree = build_quietly(boxes);
  EXPECT_EQ(tree.cluster_count, 3u);
  ASSERT_EQ(tree.leaves.size(), 2u);
  const auto flat = std::find_if(tree.leaves.begin(), tree.leaves.end(), [](const auto& l) { return l.cluster == 0; });
  ASSERT_NE(flat, tree.leaves.end());
  // The flat box's leaf is given depth from z 49 to 50.
  EXPECT_EQ(flat->box, box(0, 0, 49, 100, 100, 50));
  EXPECT_TRUE(std::any_of(tree.leaves.begin(), tree.leaves.end(), [](const auto& l) { return l.cluster == 2; }));
}

TEST(RoomClusterBsp, CoincidingBoxesEndInOneLeafWithAWarning) {
  std::string warnings;
  // Two identical rooms cannot be divided by any plane, so one leaf with the earlier cluster
  // remains, and the dropped piece is counted.
  const RoomClusterBsp two =
      build_quietly({room_box({0, 0, 0}, {100, 100, 100}), room_box({0, 0, 0}, {100, 100, 100})}, &warnings);
  EXPECT_TRUE(two.nodes.empty());
  ASSERT_EQ(two.leaves.size(), 1u);
  EXPECT_EQ(two.leaves[0].cluster, 0u);
  EXPECT_THAT(warnings, testing::HasSubstr("1 box pieces coinciding with another room's were dropped"));

  // A plane separates the distant room, and the coinciding pair again collapses into one leaf.
  const RoomClusterBsp three =
      build_quietly({room_box({0, 0, 0}, {100, 100, 100}), room_box({300, 0, 0}, {400, 100, 100}),
                     room_box({0, 0, 0}, {100, 100, 100})});
  EXPECT_EQ(three.nodes.size(), 1u);
  EXPECT_EQ(three.leaves.size(), 2u);
}

TEST(RoomClusterBsp, FlatBoxLyingInTheSplitPlaneIsDroppedAndCounted) {
  // The first lowest-scoring plane, at x = 100, has the rooms on either side and the flat box
  // in it.
  std::string warnings;
  // The flat box at x = 100 lies in the chosen plane, joins neither side and is counted in the
  // warning.
  const RoomClusterBsp tree =
      build_quietly({room_box({0, 0, 0}, {100, 100, 100}), room_box({100, 0, 0}, {100, 100, 100}),
                     room_box({100, 0, 0}, {200, 100, 100})},
                    &warnings);
  EXPECT_EQ(tree.leaves.size(), 2u);
  for (const RoomClusterLeaf& leaf : tree.leaves) EXPECT_NE(leaf.cluster, 1u);
  EXPECT_THAT(warnings, testing::HasSubstr("1 flat boxes lying in split planes were dropped"));
}

TEST(RoomClusterBsp, WarningsGoToStandardErrorUnlessASinkIsGiven) {
  // With no sink, the single summary line goes to standard error, prefixed with the number of room
  // boxes.
  test::CapturedStderr captured;
  build_room_cluster_bsp(std::vector<MapObject>{room_box({0, 0, 0}, {8, 8, 8}), room_box({0, 0, 0}, {8, 8, 8})});
  EXPECT_EQ(captured.take(),
            "Room-cluster tree of 2 room boxes: 1 box pieces coinciding with another room's were dropped.\n");
}

TEST(RoomClusterBsp, NoOrOneHeadGivesATreeWithoutNodes) {
  // With no room there are no leaves, and room_cluster_bsp_root reports that there is no root.
  const RoomClusterBsp none = build_quietly({room_box({0, 0, 0}, {100, 100, 100}, -1)});
  EXPECT_EQ(none.cluster_count, 1u);
  EXPECT_TRUE(none.nodes.empty());
  EXPECT_TRUE(none.leaves.empty());
  std::uint16_t root = 0;
  EXPECT_FALSE(room_cluster_bsp_root(none, root));

  const RoomClusterBsp one =
      build_quietly({room_box({0, 0, 0}, {100, 100, 100}, -1), room_box({0, 0, 0}, {50, 50, 50})});
  EXPECT_TRUE(one.nodes.empty());
  ASSERT_EQ(one.leaves.size(), 1u);
  EXPECT_EQ(one.leaves[0].cluster, 1u);
  ASSERT_TRUE(room_cluster_bsp_root(one, root));
  EXPECT_EQ(root, bsp_leaf_reference(0));
}

TEST(RoomClusterBsp, TooManyPortalsLeaveATreeWithoutNodesAndAWarning) {
  // A layer of 182 strips along x under a layer of 182 strips along y: every lower strip
  // touches every upper one, 33,124 portals between 364 leaves.
  std::vector<MapObject> boxes;
  constexpr std::int32_t kStrips = 182;
  // Each strip is 2 wide, and 182 squared gives 33,124 portals, over the 32,767 the build accepts.
  for (std::int32_t i = 0; i < kStrips; ++i) boxes.push_back(room_box({0, 2 * i, 0}, {2 * kStrips, 2 * i + 2, 2}));
  for (std::int32_t j = 0; j < kStrips; ++j) boxes.push_back(room_box({2 * j, 0, 2}, {2 * j + 2, 2 * kStrips, 4}));
  std::string warnings;
  const RoomClusterBsp tree = build_quietly(boxes, &warnings);
  EXPECT_EQ(tree.cluster_count, boxes.size());
  // On giving up, the build keeps cluster_count but leaves nodes, leaves and portals empty.
  EXPECT_TRUE(tree.nodes.empty());
  EXPECT_TRUE(tree.leaves.empty());
  EXPECT_TRUE(tree.portals.empty());
  EXPECT_THAT(warnings, testing::HasSubstr("cannot be built (more than 32767 portals); every cluster is visible"));
}

TEST(RoomClusterBsp, RoomGridKeepsThePortalsOfItsDoorways) {
  const std::vector<MapObject> boxes = test::room_cluster_grid(3, 2);
  const RoomClusterBsp tree = build_quietly(boxes);
  // Every corridor meets the two rooms it joins.
  std::set<std::pair<std::uint32_t, std::uint32_t>> joined;
  for (const RoomClusterPortal& portal : tree.portals) {
    const std::uint32_t a = tree.leaves[portal.leaf_a].cluster;
    const std::uint32_t b = tree.leaves[portal.leaf_b].cluster;
    // Portals between pieces of the same room are ignored. Pairs are stored lowest first, so each
    // meeting is counted once.
    if (a != b) joined.insert({std::min(a, b), std::max(a, b)});
  }
  for (std::uint32_t i = 0; i < boxes.size(); ++i) {
    // Corridors are the room boxes with a half height of 32 in z.
    if (boxes[i].group_count < 0 || boxes[i].box.half_extent[2] != 32) continue;  // corridors only
    const std::size_t meetings = std::count_if(joined.begin(), joined.end(),
                                               [&](const auto& pair) { return pair.first == i || pair.second == i; });
    // Each corridor must share portals with exactly two other clusters.
    EXPECT_EQ(meetings, 2u) << "corridor " << i;
  }
}

}  // namespace
}  // namespace vb
