/*
 * Checks apply_picture_colour_key. Pixels whose RGB equals the key become all zero, and every
 * other pixel keeps its colour with alpha set to 255.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "opengl/gl_picture_drawer.h"

namespace vb {
namespace {

using ::testing::ElementsAre;

// Builds a one-row image from RGBA bytes, four per pixel, so the width is the byte count divided
// by four.
RgbaImage row_of(std::initializer_list<std::uint8_t> bytes) {
  RgbaImage image{static_cast<std::uint32_t>(bytes.size() / 4), 1, bytes};
  return image;
}

TEST(PictureColourKey, OnlyPixelsOfExactlyTheKeyBecomeTransparentBlack) {
  // The second pixel differs from the key only in blue (254), so it stays and becomes opaque.
  RgbaImage image = row_of({255, 0, 255, 7, 255, 0, 254, 7, 1, 2, 3, 0});
  apply_picture_colour_key(image, ColourBytes{255, 0, 255});
  EXPECT_THAT(image.pixels, ElementsAre(0, 0, 0, 0, 255, 0, 254, 255, 1, 2, 3, 255));
}

TEST(PictureColourKey, WithoutAKeyEveryPixelIsOpaque) {
  RgbaImage image = row_of({0, 0, 0, 0, 9, 9, 9, 12});
  apply_picture_colour_key(image, std::nullopt);
  EXPECT_THAT(image.pixels, ElementsAre(0, 0, 0, 255, 9, 9, 9, 255));
}

}  // namespace
}  // namespace vb
