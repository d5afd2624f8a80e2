/*
 * Checks the clip-space corners and texture coordinates that hud_icon_quad and hud_digit_quad give
 * for a cell of the HUD picture, from a pixel position, a cell number, a scale and the window
 * size; corners run left-bottom, right-bottom, right-top, left-top.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "opengl/gl_hud_icon_drawer.h"

namespace vb {
namespace {

struct CellCase {
  std::uint32_t icon;
  float u_left;
  float v_bottom;
};

TEST(HudIconQuad, IconsCountColumnsFromTheLeftAndRowsFromThePicturesTop) {
  // Icons sit in an 8 x 8 grid of 0.125 cells, numbered along rows from the top. For example, icon
  // 9 is column 1 of the second row, so u = 0.125 and its bottom v = 1 - 2 * 0.125 = 0.75.
  for (const CellCase& c : {CellCase{0, 0.0f, 0.875f}, CellCase{7, 0.875f, 0.875f}, CellCase{9, 0.125f, 0.75f},
                            CellCase{63, 0.875f, 0.0f}}) {
    SCOPED_TRACE(c.icon);
    const HudQuad quad = hud_icon_quad(0, 0, c.icon, 1, PixelSize{640, 480});
    EXPECT_FLOAT_EQ(quad[0].u, c.u_left);
    EXPECT_FLOAT_EQ(quad[0].v, c.v_bottom);
    EXPECT_FLOAT_EQ(quad[2].u, c.u_left + 0.125f);
    EXPECT_FLOAT_EQ(quad[2].v, c.v_bottom + 0.125f);
  }
}

TEST(HudIconQuad, CornersInClipSpaceLeftBottomRightBottomRightTopLeftTop) {
  // 32 x 2 pixels square at (320, 0) in a 1280 x 720 window.
  const HudQuad quad = hud_icon_quad(320, 0, 0, 2, PixelSize{1280, 720});
  // Pixel x 320 in a 1280-wide window maps to 320 / 1280 * 2 - 1 = -0.5; a 32-pixel icon at scale
  // 2 is 64 pixels, and 64 / 1280 * 2 = 0.1 wide.
  EXPECT_FLOAT_EQ(quad[0].x, -0.5f);
  EXPECT_FLOAT_EQ(quad[0].y, -1.0f);
  EXPECT_FLOAT_EQ(quad[1].x, -0.4f);
  EXPECT_FLOAT_EQ(quad[1].y, -1.0f);
  EXPECT_FLOAT_EQ(quad[2].x, -0.4f);
  EXPECT_FLOAT_EQ(quad[2].y, -1.0f + 128.0f / 720.0f);
  EXPECT_FLOAT_EQ(quad[3].x, -0.5f);
  EXPECT_FLOAT_EQ(quad[3].y, quad[2].y);
}

TEST(HudDigitQuad, SixteenByThirtyTwoCellsOfTheTopEighthOrOfItsRedCopyAtTheBottom) {
  const HudQuad first_set = hud_digit_quad(0, 0, 3, false, 1, PixelSize{640, 480});
  EXPECT_FLOAT_EQ(first_set[0].u, 3.0f / 16.0f);
  EXPECT_FLOAT_EQ(first_set[1].u, 4.0f / 16.0f);
  EXPECT_FLOAT_EQ(first_set[0].v, 0.875f);
  EXPECT_FLOAT_EQ(first_set[2].v, 1.0f);
  EXPECT_FLOAT_EQ(first_set[1].x - first_set[0].x, 2.0f * 16.0f / 640.0f);
  EXPECT_FLOAT_EQ(first_set[2].y - first_set[1].y, 2.0f * 32.0f / 480.0f);
  const HudQuad second_set = hud_digit_quad(0, 0, 3, true, 1, PixelSize{640, 480});
  EXPECT_FLOAT_EQ(second_set[0].v, 0.0f);
  EXPECT_FLOAT_EQ(second_set[2].v, 0.125f);
}

}  // namespace
}  // namespace vb
