#include "raster/affine_fill.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "raster_fixtures.h"

namespace vb {
namespace {

using test::screen_vertex;
using test::TestTarget;

// The pixels drawn row by row, as [first, last] column pairs (empty rows left out).
std::vector<std::array<std::uint32_t, 3>> row_spans(const TestTarget& target, std::uint32_t clear) {
  std::vector<std::array<std::uint32_t, 3>> spans;
  for (std::uint32_t y = 0; y < target.height(); ++y) {
    std::uint32_t first = target.width();
    std::uint32_t last = 0;
    for (std::uint32_t x = 0; x < target.width(); ++x) {
      if (target.pixel(x, y) != clear) {
        first = std::min(first, x);
        last = x;
      }
    }
    if (first < target.width()) spans.push_back({y, first, last});
  }
  return spans;
}

TEST(AffineFill, FillRuleDrawsTheBottomRowAndRightEdgeButNotTheTopRowAndLeftEdge) {
  struct Case {
    std::string name;
    std::array<float, 6> points;  // a, b, c in pixels
    std::vector<std::array<std::uint32_t, 3>> spans;  // row, first, last column
  };
  const Case cases[] = {
      // Top edge on the centre of row 2, left edge through the centres of column 1, right edge
      // x = 12 − y through centres: row 2 and column 1 stay empty, the right-edge centres draw.
      {"right diagonal",
       {1.5f, 2.5f, 9.5f, 2.5f, 1.5f, 10.5f},
       {{3, 2, 8}, {4, 2, 7}, {5, 2, 6}, {6, 2, 5}, {7, 2, 4}, {8, 2, 3}, {9, 2, 2}}},
      // Bottom edge on the centre of row 7 (drawn), left edge a diagonal through centres (not
      // drawn), right edge through the centres of column 8 (drawn).
      {"left diagonal",
       {8.5f, 1.5f, 8.5f, 7.5f, 2.5f, 7.5f},
       {{2, 8, 8}, {3, 7, 8}, {4, 6, 8}, {5, 5, 8}, {6, 4, 8}, {7, 3, 8}}},
      // Off the target on every side: clipped to the target per row and per span.
      {"beyond the target",
       {-20.0f, -20.0f, 60.0f, -20.0f, -20.0f, 60.0f},
       {{0, 0, 11}, {1, 0, 11}, {2, 0, 11}, {3, 0, 11}, {4, 0, 11}, {5, 0, 11}, {6, 0, 11},
        {7, 0, 11}, {8, 0, 11}, {9, 0, 11}}},
  };
  for (const Case& c : cases) {
    for (const SimdLevel simd : {SimdLevel::scalar, best_simd_level()}) {
      TestTarget target(12, 10);
      const auto& p = c.points;
      RasterVertex a = screen_vertex(p[0], p[1]), b = screen_vertex(p[2], p[3]),
                   v = screen_vertex(p[4], p[5]);
      fill_triangle_colour_opaque(target.target, a, b, v, simd);
      EXPECT_EQ(row_spans(target, 0), c.spans) << c.name;
      EXPECT_TRUE(target.canaries_intact()) << c.name;
    }
  }
}

TEST(AffineFill, SharedEdgesAreCoveredExactlyOnce) {
  for (const SimdLevel simd : {SimdLevel::scalar, best_simd_level()}) {
    test::expect_mesh_covers_each_pixel_once(
        [simd](const RasterTarget& t, const RasterVertex& a, const RasterVertex& b,
               const RasterVertex& c) { fill_triangle_colour_add(t, a, b, c, simd); },
        false);
  }
}

TEST(AffineFill, ChannelsSaturateAndColourAddKeepsTheFourthByteWithoutFog) {
  TestTarget target(8, 8, 0xAB102030u);
  target.target.fog_colour = {100, 100, 100, 100};
  RasterVertex a = screen_vertex(-5, -5), b = screen_vertex(20, -5), c = screen_vertex(-5, 20);
  for (RasterVertex* v : {&a, &b, &c}) {
    v->c0 = 2.0f;   // far above 255
    v->c1 = -1.0f;  // below 0
    v->c2 = 0.1f;
    v->w = 0.5f;
  }
  fill_triangle_colour_add(target.target, a, b, c);
  // Blue 0x30 + 510 → 255; green 0x20 − 255 → 0; red 0x10 + 25.5; fog ignored; byte 3 kept.
  EXPECT_EQ(target.pixel(4, 4), 0xAB290000u | 0x0000FFu);
  TestTarget opaque(8, 8, 0xAB102030u);
  opaque.target.fog_colour = {100, 100, 100, 100};
  fill_triangle_colour_opaque(opaque.target, a, b, c);
  // 255·c + 0.5·100: 560 → 255, −205 → 0, 75.5 → 75, fourth byte 255·0.5 + 50.
  EXPECT_EQ(opaque.pixel(4, 4), 0xB14B00FFu);
}

TEST(AffineFill, BlendCompositesAPremultipliedTexelOverTheDestination) {
  struct Case {
    std::uint32_t texel;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {0x00000000u, 0x80604020u},  // nothing covered: the destination stays
      // Opaque: texel + 0.5 · fog 64 per channel; the fourth byte is 255 · w + 0.
      {0xFF102030u, 0x7F304050u},
  };
  for (const Case& c : cases) {
    const auto texture = test::make_texture<MipTexture128>(
        [&](std::uint32_t, std::uint32_t, std::uint32_t) { return c.texel; });
    TestTarget target(8, 8, 0x80604020u);
    target.target.fog_colour = {64, 64, 64, 0};
    RasterVertex a = screen_vertex(-5, -5), b = screen_vertex(20, -5), v = screen_vertex(-5, 20);
    for (RasterVertex* p : {&a, &b, &v}) p->w = 0.5f;
    fill_triangle_tex128_blend_nodepth(target.target, a, b, v, *texture);
    EXPECT_EQ(target.pixel(4, 4), c.expected) << std::hex << c.texel;
  }
}

// A triangle on which one pixel step to the right covers `step` texels along u. (With these
// corners the plane set-up rounds the thresholds 2, 4, … no lower than asked.)
std::array<RasterVertex, 3> stepped_triangle(float step) {
  const float xs[3] = {0, 48, 0};
  const float ys[3] = {0, 0, 48};
  std::array<RasterVertex, 3> v;
  for (int i = 0; i < 3; ++i) v[i] = test::texel_vertex(xs[i] - 8, ys[i] - 8, 1, xs[i] * step, 0);
  return v;
}

TEST(AffineFill, MipLevelFollowsTheLargerTexelStep) {
  const auto texture64 = test::level_colour_texture<MipTexture64>();
  const auto texture128 = test::level_colour_texture<MipTexture128>();
  const auto texture256 = test::level_colour_texture<MipTexture256>();
  struct Case {
    int size;
    float step;
    std::uint32_t level;
  };
  const Case cases[] = {
      {128, 0.5f, 0}, {128, 1.99f, 0}, {128, 2.0f, 1},   {128, 4.0f, 2},   {128, 100.0f, 6},
      {128, 128.0f, 7}, {64, 64.0f, 6}, {64, 63.0f, 5},  {256, 256.0f, 8}, {256, 255.0f, 7},
  };
  for (const Case& c : cases) {
    for (const SimdLevel simd : {SimdLevel::scalar, best_simd_level()}) {
      TestTarget target(16, 16);
      const auto [a, b, v] = stepped_triangle(c.step);
      if (c.size == 64) fill_triangle_tex64_opaque(target.target, a, b, v, *texture64, simd);
      if (c.size == 128) fill_triangle_tex128_opaque(target.target, a, b, v, *texture128, simd);
      if (c.size == 256) fill_triangle_tex256_opaque(target.target, a, b, v, *texture256, simd);
      EXPECT_EQ(target.pixel(5, 5) & 0xFFFFFFu, test::level_colour(c.level) & 0xFFFFFFu)
          << c.size << " step " << c.step;
    }
  }
}

TEST(AffineFill, TextureCoordinatesRepeatSeamlesslyAtAnyOffset) {
  // Level-0 texel (column, row) holds the column in its blue byte and the row in its green byte.
  const auto texture = test::make_texture<MipTexture128>(
      [](std::uint32_t level, std::uint32_t column, std::uint32_t row) {
        return level == 0 ? column | row << 8 : 0xFFFFFFu;
      });
  for (const float offset : {-1.0f, 0.0f, 128.0f, 40000.0f, -70001.0f}) {
    for (const SimdLevel simd : {SimdLevel::scalar, best_simd_level()}) {
      TestTarget target(40, 8);
      // One texel per pixel: u = x + offset, v = y + offset.
      const RasterVertex a = test::texel_vertex(-4, -4, 1, -4 + offset, -4 + offset);
      const RasterVertex b = test::texel_vertex(60, -4, 1, 60 + offset, -4 + offset);
      const RasterVertex c = test::texel_vertex(-4, 60, 1, -4 + offset, 60 + offset);
      fill_triangle_tex128_opaque(target.target, a, b, c, *texture, simd);
      for (std::uint32_t x = 0; x < 40; ++x) {
        const std::uint32_t expected_column =
            static_cast<std::uint32_t>(static_cast<std::int64_t>(x) + static_cast<std::int64_t>(offset)) & 127;
        ASSERT_EQ(target.pixel(x, 3) & 0xFF, expected_column) << "offset " << offset << " x " << x;
        ASSERT_EQ(target.pixel(x, 3) >> 8 & 0xFF,
                  static_cast<std::uint32_t>(3 + static_cast<std::int64_t>(offset)) & 127);
      }
    }
  }
}

}  // namespace
}  // namespace vb
