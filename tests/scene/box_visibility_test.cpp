/*
 * Checks box_visible_in_view, which projects a box through a column-major clip matrix into a
 * ScreenOctagon bounding it in x, y, x+y and x−y. It also checks the octagon helpers that test
 * area, unite, clip and build screen-sized octagons. A matrix that takes depth straight from z
 * keeps every expected bound computable by hand.
 */
#include "scene/box_visibility.h"

#include <gtest/gtest.h>

#include <limits>

namespace vb {
namespace {

// x' = x, y' = y, w' = z (column-major).
ClipMatrix depth_along_z() {
  ClipMatrix m{};
  m[0] = 1;
  m[5] = 1;
  m[11] = 1;
  return m;
}

TEST(BoxVisibleInView, PartInFrontOfTheNearPlaneIsProjectedWithTheEdgesThatCrossIt) {
  // The expected values show the box grown by 0.128125 on each side, so it spans z −1.128125 to
  // 1.128125 and crosses the near plane at w' = 1/16.
  const ScreenOctagon o = box_visible_in_view(Box3{2, -1, -1, 4, 1, 1}, {0, 0, 0}, depth_along_z());
  ASSERT_TRUE(o.visible);
  EXPECT_NEAR(o.x_min, 1.6593, 1e-4);  // front corners: 1.871875 / 1.128125
  EXPECT_NEAR(o.x_max, 66.05, 1e-3);   // crossings at w' = 1/16: 4.128125 × 16
  EXPECT_NEAR(o.y_min, -18.05, 1e-3);
  EXPECT_NEAR(o.y_max, 18.05, 1e-3);
  // The smallest x+y is the front corner with y = −1.128125, which divides to −1: 1.6593 − 1 =
  // 0.6593. The crossings give 66.05 + 18.05 = 84.1.
  EXPECT_NEAR(o.sum_min, 0.6593, 1e-4);
  EXPECT_NEAR(o.sum_max, 84.1, 1e-3);
  EXPECT_NEAR(o.difference_min, 0.6593, 1e-4);
  EXPECT_NEAR(o.difference_max, 84.1, 1e-3);
}

TEST(BoxVisibleInView, ViewpointInsideTheGrownBoxSeesItEverywhere) {
  const ScreenOctagon everywhere{true,      -10000000, 10000000,  -10000000, 10000000,
                                 -20000000, 20000000,  -20000000, 20000000};
  const Box3 box{2, -1, -1, 4, 1, 1};
  EXPECT_EQ(box_visible_in_view(box, {3, 0, 0}, depth_along_z()), everywhere);
  EXPECT_EQ(box_visible_in_view(box, {1.9f, 0, 0}, depth_along_z()), everywhere);  // 0.1 in front of a face
  // A viewpoint exactly on the grown box's corner still counts as inside.
  EXPECT_EQ(box_visible_in_view(box, {2 - 0.128125f, 0, 1 + 0.128125f}, depth_along_z()), everywhere);
  // At 1.8 the viewpoint lies 0.071875 outside the grown face at 1.871875, so the box is projected
  // as usual.
  EXPECT_NE(box_visible_in_view(box, {1.8f, 0, 0}, depth_along_z()), everywhere);
}

TEST(BoxVisibleInView, NothingBehindTheNearPlaneOrNotANumberIsVisible) {
  EXPECT_FALSE(box_visible_in_view(Box3{-1, -1, -4, 1, 1, -2}, {0, 0, 0}, depth_along_z()).visible);
  // Wholly between the camera and the near plane.
  EXPECT_FALSE(box_visible_in_view(Box3{5, 5, -0.1f, 6, 6, -0.07f}, {0, 0, 0}, depth_along_z()).visible);
  ClipMatrix broken = depth_along_z();
  // A NaN in the matrix makes the box invisible instead of yielding NaN bounds.
  broken[15] = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(box_visible_in_view(Box3{-1, -1, 2, 1, 1, 4}, {0, 0, 0}, broken).visible);
}

TEST(BoxVisibleInView, CallersBoxIsNotChanged) {
  const Box3 box{2, -1, -1, 4, 1, 1};
  Box3 copy = box;
  box_visible_in_view(copy, {0, 0, 0}, depth_along_z());
  EXPECT_EQ(copy, box);
}

TEST(ScreenOctagon, AreaNeedsExtentAlongEveryAxisWithinTheDiagonals) {
  // A 10 by 10 square whose diagonal bands just touch its corners: x+y from 0 to 20 and x−y from
  // −10 to 10.
  const ScreenOctagon square{true, 0, 10, 0, 10, 0, 20, -10, 10};
  struct Case {
    const char* what;
    ScreenOctagon octagon;
    bool area;
  };
  const auto with = [&](auto change) {
    ScreenOctagon o = square;
    change(o);
    return o;
  };
  const Case cases[] = {
      {"square", square, true},
      {"no width", with([](auto& o) { o.x_max = 0; }), false},
      {"no height", with([](auto& o) { o.y_min = 10; }), false},
      {"sum band closed", with([](auto& o) { o.sum_min = o.sum_max = 5; }), false},
      {"difference band closed", with([](auto& o) { o.difference_max = -10; }), false},
      {"sum below the lowest corner", with([](auto& o) { o.sum_max = 0; }), false},
      {"sum above the highest corner", with([](auto& o) { o.sum_min = 20; }), false},
      {"difference cuts away", with([](auto& o) { o.difference_min = 10; }), false},
      {"corners cut off", with([](auto& o) { o.sum_min = 5, o.sum_max = 15; }), true},
      {"diamond", ScreenOctagon{true, -100, 100, -100, 100, -1, 1, -1, 1}, true},
      {"diamond off the rectangle", ScreenOctagon{true, 5, 100, 5, 100, -1, 1, -1, 1}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(octagon_has_area(c.octagon), c.area) << c.what;
}

TEST(ScreenOctagon, UnionWidensAndClippingNarrowsEveryBound) {
  const ScreenOctagon a{true, 0, 10, 0, 10, 0, 20, -10, 10};
  const ScreenOctagon b{false, 5, 15, -5, 5, -5, 20, -10, 20};
  ScreenOctagon u = a;
  unite_octagon(u, b);
  // The union takes the lower of each minimum and the higher of each maximum, and clipping does
  // the opposite; in both shown cases the result stays visible.
  EXPECT_EQ(u, (ScreenOctagon{true, 0, 15, -5, 10, -5, 20, -10, 20}));
  ScreenOctagon c = a;
  clip_octagon(c, b);
  EXPECT_EQ(c, (ScreenOctagon{true, 5, 10, 0, 5, 0, 20, -10, 10}));
  // For 640 by 480 the sum band reaches 640 + 480 = 1120 and the difference band runs from −480 to
  // 640.
  EXPECT_EQ(software_screen_octagon(640, 480), (ScreenOctagon{true, 0, 640, 0, 480, 0, 1120, -480, 640}));
  EXPECT_EQ(opengl_screen_octagon(), (ScreenOctagon{true, -1, 1, -1, 1, -2, 2, -2, 2}));
}

}  // namespace
}  // namespace vb
