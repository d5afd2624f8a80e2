#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "opengl/gl_text_printer.h"

namespace vb {
namespace {

// (column, row from the bottom) -> (red, green) of every texel that is not (0, 0).
std::map<std::pair<int, int>, std::pair<int, int>> lit_texels(const std::vector<std::uint8_t>& texels) {
  std::map<std::pair<int, int>, std::pair<int, int>> lit;
  for (std::size_t i = 0; i < texels.size() / 2; ++i) {
    if (texels[2 * i] != 0 || texels[2 * i + 1] != 0) {
      lit[{static_cast<int>(i % 8), static_cast<int>(i / 8)}] = {texels[2 * i], texels[2 * i + 1]};
    }
  }
  return lit;
}

TEST(FontTexture, GlyphZeroAtTheTopRowsTopDownShadowOneRightOneDown) {
  // Glyph 0: its top-left pixel, a pixel in column 7 (never drawn) and an advance byte of 0xFF
  // (not pixels). Glyph 1: column 1 of its last pixel row, whose shadow falls into the
  // advance row inside its own cell.
  const FontGlyphs glyphs = {{0x80, 0, 0, 0, 0, 0, 0x01, 0xFF}, {0, 0, 0, 0, 0, 0, 0x40, 3}};
  const std::vector<std::uint8_t> texels = font_texture_bytes(glyphs);
  ASSERT_EQ(texels.size(), 2u * 8u * 16u);
  const std::map<std::pair<int, int>, std::pair<int, int>> expected = {
      {{0, 15}, {255, 0}}, {{1, 14}, {0, 255}}, {{1, 1}, {255, 0}}, {{2, 0}, {0, 255}}};
  EXPECT_EQ(lit_texels(texels), expected);
}

TEST(FontTexture, ShadowsOverlapInkAndStopAtTheRightEdge) {
  // A full pixel row: its shadow lies under columns 1..7 of the next row, and column 0 of the
  // ink row carries no shadow.
  const FontGlyphs glyphs = {{0xFF, 0xFF, 0, 0, 0, 0, 0, 8}};
  const auto lit = lit_texels(font_texture_bytes(glyphs));
  for (int c = 0; c < 7; ++c) {
    EXPECT_EQ(lit.at({c, 7}).first, 255) << c;
    EXPECT_EQ(lit.at({c, 6}).first, 255) << c;
  }
  EXPECT_FALSE(lit.contains({7, 7}));
  EXPECT_EQ(lit.at({7, 6}), (std::pair<int, int>{0, 255}));
  EXPECT_EQ(lit.at({1, 6}), (std::pair<int, int>{255, 255}));
  EXPECT_EQ(lit.at({0, 6}), (std::pair<int, int>{255, 0}));
  for (int c = 1; c < 8; ++c) EXPECT_EQ(lit.at({c, 5}), (std::pair<int, int>{0, 255})) << c;
}

TEST(FontTexture, NoGlyphsNoTexels) { EXPECT_TRUE(font_texture_bytes({}).empty()); }

}  // namespace
}  // namespace vb
