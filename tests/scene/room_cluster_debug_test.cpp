/*
 * Tests the debug lines drawn for a room-cluster BSP tree and the outline drawn for a screen
 * octagon. The local build helper makes a tree from room boxes, and draw finds the tree's root and
 * walks it from the camera, collecting lines and counting the leaves it meets. The cluster tests
 * fix the order and colour of the lines: the camera's leaf first with its portal boxes, then the
 * other leaves in greys that rise with the order in which they are met. The octagon tests fix
 * which sides are emitted for a plain rectangle, a cut corner and a shape with no area.
 */
#include "scene/room_cluster_debug.h"

#include <gtest/gtest.h>

#include "support/room_cluster_map.h"

namespace vb {
namespace {

using test::room_box;

// The empty callback drops whatever messages the builder reports, so a test sees only the returned
// tree.
RoomClusterBsp build(const std::vector<MapObject>& boxes) {
  return build_room_cluster_bsp(boxes, [](std::string_view) {});
}

// When room_cluster_bsp_root reports no root, this returns no lines and leaves the count at 0;
// counter_out may be null when a test does not need the count.
std::vector<DebugLine> draw(const RoomClusterBsp& tree, const Vec3& camera, std::uint32_t* counter_out = nullptr) {
  std::vector<DebugLine> lines;
  std::uint32_t counter = 0;
  std::uint16_t root = 0;
  if (room_cluster_bsp_root(tree, root)) draw_room_cluster_bsp_debug(tree, camera, root, counter, lines);
  if (counter_out != nullptr) *counter_out = counter;
  return lines;
}

// Two rooms sharing the wall x = 100: leaf 0 is the east room, leaf 1 the west room.
const std::vector<MapObject> kTwoRooms{room_box({0, 0, 0}, {100, 100, 100}), room_box({100, 0, 0}, {200, 100, 100})};

TEST(RoomClusterDebug, CameraLeafFirstWithItsPortalsThenTheOthersInGrey) {
  const RoomClusterBsp tree = build(kTwoRooms);
  std::uint32_t counter = 0;
  const std::vector<DebugLine> lines = draw(tree, {50, 50, 50}, &counter);
  EXPECT_EQ(counter, 2u);
  // There are 12 edges for the one portal's box, then 24 lines for each room: 12 box edges, then
  // 12 face crosses of two diagonals per face.
  ASSERT_EQ(lines.size(), 12u + 24 + 24);
  // The portal's box grown by 1: its first edge runs along x at (min y, min z).
  EXPECT_EQ(lines[0], (DebugLine{{99, -1, -1}, {101, -1, -1}, kCameraLeafPortalColour}));
  // All of the first 12 lines belong to the portal box, so none of them takes a room colour.
  for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(lines[i].colour, kCameraLeafPortalColour);
  // The west room (the camera's): its box, then the crosses, first on z = min.
  EXPECT_EQ(lines[12], (DebugLine{{0, 0, 0}, {100, 0, 0}, kCameraLeafColour}));
  EXPECT_EQ(lines[24], (DebugLine{{0, 0, 0}, {100, 100, 0}, kCameraLeafColour}));
  EXPECT_EQ(lines[25], (DebugLine{{100, 0, 0}, {0, 100, 0}, kCameraLeafColour}));
  EXPECT_EQ(lines[28], (DebugLine{{0, 0, 0}, {0, 100, 100}, kCameraLeafColour}));      // x = min
  EXPECT_EQ(lines[35], (DebugLine{{100, 100, 0}, {0, 100, 100}, kCameraLeafColour}));  // y = max
  // The second leaf met: 1 × 255 div 2.
  EXPECT_EQ(lines[36], (DebugLine{{100, 0, 0}, {200, 0, 0}, DebugColour{127, 127, 127}}));
  EXPECT_EQ(lines.back().colour, (DebugColour{127, 127, 127}));
}

// The camera sits exactly on the splitting plane x = 100, where the plane's distance is zero; that
// case is taken as the back side.
TEST(RoomClusterDebug, CameraOnAPlaneMeetsTheBackSideFirst) {
  const RoomClusterBsp tree = build(kTwoRooms);
  // This pins the plane so that the camera at x = 100 really lies on it and is not left to the
  // builder's choice.
  ASSERT_EQ(tree.nodes[0].d, -100);  // front is x > 100
  const std::vector<DebugLine> lines = draw(tree, {100, 50, 50});
  EXPECT_EQ(lines[12], (DebugLine{{0, 0, 0}, {100, 0, 0}, kCameraLeafColour}));
}

TEST(RoomClusterDebug, LeafWithoutPortalsMetFirstIsMagentaWithoutPortalBoxes) {
  // A gap from x = 100 to 300 keeps the rooms from touching, so no portal joins them.
  const RoomClusterBsp tree = build({room_box({0, 0, 0}, {100, 100, 100}), room_box({300, 0, 0}, {400, 100, 100})});
  const std::vector<DebugLine> lines = draw(tree, {50, 50, 50});
  ASSERT_EQ(lines.size(), 48u);
  EXPECT_EQ(lines[0].colour, kCameraLeafColour);
}

TEST(RoomClusterDebug, GreysRiseWithTheOrderOfTheLeavesBelow255) {
  std::vector<MapObject> boxes;
  for (std::int32_t j = 0; j < 16; ++j) {
    for (std::int32_t i = 0; i < 16; ++i)
      boxes.push_back(room_box({20 * i, 20 * j, 0}, {20 * i + 10, 20 * j + 10, 10}));
  }
  // These are 10-unit cubes spaced 20 apart, so no two cubes share a wall and no portal lines
  // appear.
  const RoomClusterBsp tree = build(boxes);
  ASSERT_EQ(tree.leaves.size(), 256u);
  std::uint32_t counter = 0;
  const std::vector<DebugLine> lines = draw(tree, {5, 5, 5}, &counter);
  EXPECT_EQ(counter, 256u);
  ASSERT_EQ(lines.size(), 256u * 24);
  EXPECT_EQ(lines[0].colour, kCameraLeafColour);
  // The second leaf met gives 1 × 255 / 256 = 0 in integer division, and the last gives 255 × 255
  // / 256 = 254, so the grey never reaches 255.
  EXPECT_EQ(lines[24].colour, (DebugColour{0, 0, 0}));
  EXPECT_EQ(lines.back().colour, (DebugColour{254, 254, 254}));
}

TEST(OctagonOutline, RectangleGivesItsFourSides) {
  std::vector<DebugLine> lines;
  // The diagonal bounds of -100..100 never cut this box, because x + y spans only 0..30 and x - y
  // spans -20..10 over it.
  append_octagon_outline(ScreenOctagon{true, 0, 10, 0, 20, -100, 100, -100, 100}, kProjectedLeafColour, lines);
  const float z = kOctagonOutlineDepth;
  // The sides run from (10, 0) to (0, 0), then up the left side, along the top and down the right
  // side.
  EXPECT_EQ(lines, (std::vector<DebugLine>{{{10, 0, z}, {0, 0, z}, kProjectedLeafColour},
                                           {{0, 0, z}, {0, 20, z}, kProjectedLeafColour},
                                           {{0, 20, z}, {10, 20, z}, kProjectedLeafColour},
                                           {{10, 20, z}, {10, 0, z}, kProjectedLeafColour}}));
  EXPECT_EQ(z, -(1.0f - 1.0f / 16384));
}

TEST(OctagonOutline, DiagonalCutsACornerAndTakesItsPlace) {
  std::vector<DebugLine> lines;
  // The bound x + y ≤ 15 cuts the corner at (10, 10): the top side stops at (5, 10), the right
  // side starts at (10, 5), and the cut is appended last.
  append_octagon_outline(ScreenOctagon{true, 0, 10, 0, 10, 0, 15, -10, 10}, kProjectedPortalColour, lines);
  const float z = kOctagonOutlineDepth;
  EXPECT_EQ(lines, (std::vector<DebugLine>{{{10, 0, z}, {0, 0, z}, kProjectedPortalColour},
                                           {{0, 0, z}, {0, 10, z}, kProjectedPortalColour},
                                           {{0, 10, z}, {5, 10, z}, kProjectedPortalColour},
                                           {{10, 5, z}, {10, 0, z}, kProjectedPortalColour},
                                           {{5, 10, z}, {10, 5, z}, kProjectedPortalColour}}));
}

TEST(OctagonOutline, OctagonWithoutAreaAppendsNothing) {
  std::vector<DebugLine> lines;
  // Here the width is zero, because the x bounds are both 5.
  append_octagon_outline(ScreenOctagon{true, 5, 5, 0, 10, 0, 20, -10, 10}, kProjectedPortalColour, lines);
  // Here the lowest allowed x + y is 30, but the square reaches only 20, so nothing remains.
  append_octagon_outline(ScreenOctagon{true, 0, 10, 0, 10, 30, 40, -10, 10}, kProjectedPortalColour, lines);
  EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace vb
