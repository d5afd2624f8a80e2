/*
 * Tests for set_texture_page_alpha, which rewrites the alpha byte of a texture page's pixels from
 * the page number and the material block. page fills an RGBA image with one colour and alpha 7, so
 * pixels left untouched stand out. alpha reads one pixel, with rows width pixels long.
 */
#include "scene/texture_page_alpha.h"

#include <gtest/gtest.h>

namespace vb {
namespace {

BmpImage page(std::uint32_t width, std::uint32_t height, std::uint8_t colour = 0) {
  BmpImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(std::size_t{width} * height * 4, colour);
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 7;
  return image;
}

std::uint8_t alpha(const BmpImage& image, std::uint32_t column, std::uint32_t row) {
  return image.pixels[(std::size_t{row} * image.width + column) * 4 + 3];
}

TEST(TexturePageAlpha, QuartersTakeTheAlphaOfTheirMaterialKind) {
  MaterialBlock set;
  set.material_kinds[kMaterialLawa] = 8;   // page 2, quarter 0: lava
  set.material_kinds[kMaterialKwas] = 8;   // lava wins over acid
  set.material_kinds[kMaterialSzyba] = 9;  // quarter 1: glass
  set.material_kinds[7] = 10;              // quarter 2: through kind 7 alone
  set.material_kinds[kMaterialSzybaPanc] = 11;
  set.material_kinds[kMaterialWoda] = 11;  // quarter 3: water wins over armoured glass
  BmpImage image = page(256, 256);
  // Each quarter ends up with one alpha, and where two kinds share a value the one named in the
  // comments above wins.
  set_texture_page_alpha(set, 2, image);
  // Quarter 0: rows 128..255, columns 0..127; quarter 1 to its right; 2 and 3 below.
  EXPECT_EQ(alpha(image, 0, 128), 32);
  EXPECT_EQ(alpha(image, 127, 255), 32);
  EXPECT_EQ(alpha(image, 128, 128), 128);
  EXPECT_EQ(alpha(image, 255, 255), 128);
  EXPECT_EQ(alpha(image, 0, 0), 85);
  EXPECT_EQ(alpha(image, 127, 127), 85);
  EXPECT_EQ(alpha(image, 128, 0), 85);
  EXPECT_EQ(alpha(image, 255, 127), 85);

  BmpImage plain = page(256, 256);
  // An empty block on page 29 sets every alpha to 255.
  set_texture_page_alpha(MaterialBlock{}, 29, plain);
  for (std::size_t i = 3; i < plain.pixels.size(); i += 4) ASSERT_EQ(plain.pixels[i], 255);
}

TEST(TexturePageAlpha, WiderPagesUseTheirRowLength) {
  MaterialBlock set;
  set.material_kinds[kMaterialLawa] = 1;
  BmpImage image = page(300, 260);
  // On a 300 by 260 page the quarters still cover only the first 256 columns and rows. Value 1 on
  // page 0 lands in quarter 1 (columns 128..255, rows 128..255), and the rest of the quarters get
  // 255.
  set_texture_page_alpha(set, 0, image);
  EXPECT_EQ(alpha(image, 128, 128), 32);
  EXPECT_EQ(alpha(image, 255, 255), 32);
  EXPECT_EQ(alpha(image, 0, 128), 255);
  EXPECT_EQ(alpha(image, 256, 128), 7);  // outside the quarters
  EXPECT_EQ(alpha(image, 0, 256), 7);
}

TEST(TexturePageAlpha, PagesTooSmallOrWithTheWrongPixelCountAreLeftAlone) {
  // Width 255 or height 128 is too small, and a 256 square one pixel short has the wrong byte
  // count. All three are left byte for byte.
  for (BmpImage image : {page(255, 256), page(256, 128), page(256, 256)}) {
    if (image.width == 256 && image.height == 256) image.pixels.resize(image.pixels.size() - 4);
    const std::vector<std::uint8_t> before = image.pixels;
    set_texture_page_alpha(MaterialBlock{}, 3, image);
    EXPECT_EQ(image.pixels, before);
  }
}

TEST(TexturePageAlpha, GlowPageTakesTwiceItsBrightestByteInTheLowerHalf) {
  BmpImage image = page(4, 4);
  const std::uint8_t colours[][3] = {{0, 0, 0}, {128, 3, 1}, {0, 100, 20}, {255, 255, 255}};
  for (int i = 0; i < 4; ++i) std::copy(colours[i], colours[i] + 3, &image.pixels[i * 4]);
  // On page 33, row 0 gets twice its largest colour byte, capped at 255: 0 stays 0, 100 gives 200,
  // and 128 and 255 give 255.
  set_texture_page_alpha(MaterialBlock{}, 33, image);
  EXPECT_EQ(alpha(image, 0, 0), 0);
  EXPECT_EQ(alpha(image, 1, 0), 255);
  EXPECT_EQ(alpha(image, 2, 0), 200);
  EXPECT_EQ(alpha(image, 3, 0), 255);
  EXPECT_EQ(alpha(image, 0, 1), 0);  // still the first half: black
  for (std::uint32_t row = 2; row < 4; ++row) EXPECT_EQ(alpha(image, 3, row), 0);
}

TEST(TexturePageAlpha, OtherPagesBecomeTransparent) {
  for (const std::uint32_t number : {30u, 31u, 32u, 34u, 100u}) {
    BmpImage image = page(256, 256, 200);
    // Pages 30, 31, 32, 34 and 100 get alpha 0, and their colour bytes are not changed.
    set_texture_page_alpha(MaterialBlock{}, number, image);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
      ASSERT_EQ(image.pixels[i + 3], 0) << number;
      ASSERT_EQ(image.pixels[i], 200);
    }
  }
}

}  // namespace
}  // namespace vb
