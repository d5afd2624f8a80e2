/*
 * Checks the helpers beneath the rasterizer against tables of cases, one call per case: whether a
 * row layout fits a buffer, where the five view clip planes sit, where each mip level starts in a
 * texture's texel array, and which level a squared texel step selects.
 */
#include "raster/raster_target.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "raster/mip_texture.h"

namespace vb {
namespace {

TEST(RasterTarget, RowsFitOnlyWhenEveryRowLiesInTheBuffer) {
  struct Case {
    std::uint32_t width, height, pitch;
    std::uint64_t length;
    bool fits;
  };
  // A 4 × 3 target with pitch 6 needs two whole pitches and one width, 2·6 + 4 = 16 elements, so
  // 15 fails. The last pair checks the 64-bit sum: (2^32 − 2)·(2^32 − 1) + (2^32 − 1) = (2^32 −
  // 1)² = 0xFFFFFFFE00000001 exactly, so one less fails.
  const Case cases[] = {
      {4, 3, 6, 2 * 6 + 4, true},       // the last row needs only its width
      {4, 3, 6, 2 * 6 + 3, false},      // one pixel short
      {4, 3, 3, 100, false},            // pitch below the width
      {4, 0, 4, 0, true},               // no rows
      {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFE00000001u, true},  // (2^32 − 1)²
      {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFE00000000u, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(raster_rows_fit(c.width, c.height, c.pitch, c.length), c.fits)
        << c.width << "x" << c.height << " pitch " << c.pitch << " length " << c.length;
  }
}

TEST(RasterTarget, ViewPlanesLieHalfAPixelBeyondTheEdges) {
  // Plane 0 is the near plane at z = 4.5; planes 1 to 4 lie at pixel x −0.5, x width + 0.5, y
  // height + 0.5 and y −0.5. A point exactly on a plane counts as outside, since the distance must
  // be above 0.
  const ClipPlanes planes = view_clip_planes(320, 240);
  // Points are given as pixel position and depth and multiplied by z, so cases at depth 10 and
  // depth 8 test the same pixel lines.
  auto inside = [&](int plane, float sx, float sy, float z) {
    return clip_distance(planes[plane], sx * z, sy * z, z) > 0;
  };
  EXPECT_FALSE(inside(0, 0, 0, 4.5f));
  EXPECT_TRUE(inside(0, 0, 0, 4.6f));
  EXPECT_TRUE(inside(1, -0.4f, 0, 10));  // the guard band left of pixel 0
  EXPECT_FALSE(inside(1, -0.5f, 0, 10));  // exactly on the plane
  EXPECT_TRUE(inside(2, 320.4f, 0, 10));
  EXPECT_FALSE(inside(2, 320.5f, 0, 10));
  EXPECT_TRUE(inside(3, 0, 240.25f, 8));
  EXPECT_FALSE(inside(3, 0, 240.5f, 8));
  EXPECT_TRUE(inside(4, 0, -0.25f, 8));
  EXPECT_FALSE(inside(4, 0, -0.5f, 8));
}

TEST(MipTexture, LevelsStartWhereTheBlocksPutThem) {
  EXPECT_EQ(MipLayout<64>::last_level, 6u);
  EXPECT_EQ(MipLayout<128>::last_level, 7u);
  EXPECT_EQ(MipLayout<256>::last_level, 8u);
  // Each level holds a quarter of the texels of the one before: for size 64, level 0 takes 4096
  // and level 1 takes 1024, so level 2 starts at 5120, and the 1 × 1 level at 5460 ends the array
  // at 5461.
  const std::uint32_t offsets64[] = {0, 4096, 5120, 5376, 5440, 5456, 5460};
  const std::uint32_t offsets128[] = {0, 16384, 20480, 21504, 21760, 21824, 21840, 21844};
  const std::uint32_t offsets256[] = {0, 65536, 81920, 86016, 87040, 87296, 87360, 87376, 87380};
  for (std::uint32_t l = 0; l < 7; ++l) EXPECT_EQ(MipLayout<64>::level_offset(l), offsets64[l]);
  for (std::uint32_t l = 0; l < 8; ++l) EXPECT_EQ(MipLayout<128>::level_offset(l), offsets128[l]);
  for (std::uint32_t l = 0; l < 9; ++l) EXPECT_EQ(MipLayout<256>::level_offset(l), offsets256[l]);
  EXPECT_EQ(MipLayout<64>::texel_count, 5461u);
  EXPECT_EQ(MipLayout<128>::texel_count, 21845u);
  EXPECT_EQ(MipLayout<256>::texel_count, 87381u);
}

TEST(MipTexture, LevelIsTheFloorOfTheLog2OfTheLargerTexelStep) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    float step;  // texels per pixel; the measure is its square
    std::uint32_t level;
  };
  const Case cases[] = {
      {0.0f, 0}, {0.5f, 0}, {1.0f, 0}, {1.99f, 0}, {2.0f, 1},   {3.99f, 1},
      {4.0f, 2}, {8.0f, 3}, {64.0f, 6}, {127.0f, 6}, {128.0f, 7}, {1e6f, 7},
  };
  for (const Case& c : cases) {
    // The measure is the squared step, yet the level follows log2 of the step: a step of 2 gives
    // measure 4 and level 1. Steps of 128 and above stop at the cap of 7.
    EXPECT_EQ(mip_level_for_measure(c.step * c.step, 7), c.level) << c.step;
  }
  // A measure that is not a number, or infinite, gives the cap passed in.
  EXPECT_EQ(mip_level_for_measure(kNaN, 7), 7u);
  EXPECT_EQ(mip_level_for_measure(kInf, 8), 8u);
  // A cap equal to the level the measure selects leaves that level unchanged.
  EXPECT_EQ(mip_level_for_measure(64.0f * 64.0f, 6), 6u);
}

}  // namespace
}  // namespace vb
