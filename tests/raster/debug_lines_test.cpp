/*
 * Tests the debug line rasterizer: segments given straight in pixel coordinates, the depth test
 * and the 1/z depth each pixel stores, and view-space clipping before drawing. Most tests use the
 * local helper, which draws at view depth 1 and returns the pixels that changed. Every case starts
 * from a fresh target, so each changed set comes from one draw.
 */
#include "raster/debug_lines.h"

#include <gtest/gtest.h>

#include <vector>

#include "raster_fixtures.h"

namespace vb {
namespace {

using Pixels = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
using test::TestTarget;

constexpr std::uint32_t kColour = 0x00AABBCCu;

// With z = 1 the point's x and y are already pixels, as in the 1/z test where x = 64 at z = 4
// lands on column 16; every pixel drawn gets depth 1/z = 1.
Pixels draw_in_pixels(TestTarget& target, float x0, float y0, float x1, float y1) {
  draw_line_segment(target.target, ViewPoint{x0, y0, 1}, ViewPoint{x1, y1, 1}, kColour);
  return target.changed();
}

TEST(DebugLines, LinesGivenInPixelsAreHalfOpenAlongTheirMajorAxis) {
  struct Case {
    const char* name;
    float x0, y0, x1, y1;
    Pixels pixels;
  };
  // Ends are half-open along the longer axis: from x = 2 to 5 gives columns 2, 3 and 4, whichever
  // end comes first.
  const Case cases[] = {
      {"horizontal", 2, 3, 5, 3, {{2, 3}, {3, 3}, {4, 3}}},
      {"reversed", 5, 3, 2, 3, {{2, 3}, {3, 3}, {4, 3}}},
      {"vertical", 6, 1, 6, 4, {{6, 1}, {6, 2}, {6, 3}}},
      {"45 degrees: x-major, one pixel per column",
       1, 1, 5, 5, {{1, 2}, {2, 3}, {3, 4}, {4, 5}}},
      {"ends snapped to the same 1/1024 pixel", 2.0001f, 3, 2.0003f, 3, {}},
      // Partly off the target: only columns 0 .. 9, rows outside dropped.
      // Rows 7.95 + 0.1·column round to 8 up to column 5; from column 6 they leave the target.
      {"partly off the target", -4, 7.5f, 14, 9.3f, {{0, 8}, {1, 8}, {2, 8}, {3, 8}, {4, 8}, {5, 8}}},
  };
  for (const Case& c : cases) {
    TestTarget target(10, 9);
    Pixels drawn = draw_in_pixels(target, c.x0, c.y0, c.x1, c.y1);
    // Both lists are sorted, so the order in which pixels are drawn does not matter.
    std::sort(drawn.begin(), drawn.end());
    Pixels expected = c.pixels;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(drawn, expected) << c.name;
    EXPECT_TRUE(target.canaries_intact()) << c.name;
  }
}

TEST(DebugLines, NothingIsDrawnIntoATargetWhoseBuffersAreTooShort) {
  TestTarget target(10, 9);
  // Shortening the depth buffer by one entry must stop the whole line, not just its last pixel.
  --target.target.depth_length;
  EXPECT_TRUE(draw_in_pixels(target, 0, 8, 9, 8).empty());
  EXPECT_TRUE(target.canaries_intact());
}

TEST(DebugLines, LinesAreDepthTestedAndWriteTheirDepth) {
  // The two trailing arguments give the starting colour 0 and depth 0.5. A larger 1/z is nearer,
  // so 0.5 loses to the line's 1 and pixel (2, 3) takes both colour and depth.
  TestTarget target(10, 9, 0, 0.5f);
  target.depth(3, 3) = 1.0f;  // equal to the line's 1/z: overwritten
  target.depth(4, 3) = 2.0f;  // nearer: hidden
  // Columns 2 to 5 are drawn; column 6 is the open end.
  draw_in_pixels(target, 2, 3, 6, 3);
  EXPECT_EQ(target.pixel(2, 3), kColour);
  EXPECT_EQ(target.depth(2, 3), 1.0f);
  EXPECT_EQ(target.pixel(3, 3), kColour);
  EXPECT_EQ(target.pixel(4, 3), 0u);
  EXPECT_EQ(target.depth(4, 3), 2.0f);
  EXPECT_EQ(target.pixel(5, 3), kColour);
}

TEST(DebugLines, DepthIsInterpolatedAsOneOverZ) {
  TestTarget target(16, 4);
  // From pixel (0, 1) at z = 1 to pixel (16, 1) at z = 4: 1/z falls from 1 to 0.25 linearly.
  draw_line_segment(target.target, ViewPoint{0, 1, 1}, ViewPoint{64, 4, 4}, kColour);
  // Column 0 is sampled at its centre, x = 0.5 of 16 columns: 1 − 0.75 · 0.5 / 16 ≈ 0.9766.
  EXPECT_NEAR(target.depth(0, 1), 1.0f - 0.75f * 0.5f / 16, 1e-6f);
  // Column 15's centre, x = 15.5, gives 1 − 0.75 · 15.5 / 16 ≈ 0.2734.
  EXPECT_NEAR(target.depth(15, 1), 1.0f - 0.75f * 15.5f / 16, 1e-6f);
}

TEST(DebugLines, LinesAreClippedInViewSpaceBeforeDrawing) {
  const ViewMatrix identity{{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}}}};
  // The planes are built for the same 20 × 20 size as every target below.
  const ClipPlanes planes = view_clip_planes(20, 20);
  struct Case {
    const char* name;
    RasterDebugLine line;
    bool drawn;
  };
  const Case cases[] = {
      {"in view", {{20, 50, 10}, {150, 50, 10}, {1, 2, 3}}, true},
      {"wholly behind the near plane", {{20, 50, 4}, {150, 50, -10}, {1, 2, 3}}, false},
      {"wholly right of the target", {{300, 50, 10}, {400, 50, 10}, {1, 2, 3}}, false},
      {"one end behind the viewer", {{20, 50, 10}, {20, 50, -90}, {1, 2, 3}}, true},
  };
  for (const Case& c : cases) {
    TestTarget target(20, 20);
    draw_debug_lines(target.target, std::span(&c.line, 1), identity, planes);
    // A case counts as drawn exactly when at least one pixel changed.
    EXPECT_EQ(!target.changed().empty(), c.drawn) << c.name;
    // The line colour {1, 2, 3} must land packed as 0x010203 on every pixel it touches.
    for (const auto& [x, y] : target.changed()) EXPECT_EQ(target.pixel(x, y), 0x010203u);
    EXPECT_TRUE(target.canaries_intact()) << c.name;
  }
  // The line reaching behind the viewer is cut at z = 4.5: it runs from pixel (2, 5) at 1/z = 0.1
  // to (4.44, 11.1) at 1/z = 0.222, so the centre of row 5 gets 0.1 + 0.5 · 0.02.
  TestTarget target(20, 20);
  draw_debug_lines(target.target, std::span(&cases[3].line, 1), identity, planes);
  EXPECT_EQ(target.pixel(2, 5), 0x010203u);
  EXPECT_NEAR(target.depth(2, 5), 0.11f, 0.0001f);
  // At the centre of row 10, x = 2 + 5.5 · 2.44 / 6.1 = 4.2, which falls in column 4.
  EXPECT_EQ(target.pixel(4, 10), 0x010203u);
  // Row 11's centre, 11.5, lies beyond the cut end at 11.1, so the line stops at row 10.
  EXPECT_EQ(target.pixel(4, 11), 0u);
}

}  // namespace
}  // namespace vb
