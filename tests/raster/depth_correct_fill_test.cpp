#include "raster/depth_correct_fill.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "raster/affine_fill.h"
#include "raster_fixtures.h"

namespace vb {
namespace {

using test::screen_vertex;
using test::TestTarget;
using test::texel_vertex;

// Level-0 texel (column, row) holds the column in its blue byte and the row in its green byte;
// the smaller levels are white.
std::unique_ptr<MipTexture128> coordinate_texture() {
  return test::make_texture<MipTexture128>(
      [](std::uint32_t level, std::uint32_t column, std::uint32_t row) {
        return level == 0 ? column | row << 8 : 0xFFFFFFu;
      });
}

TEST(PerspectiveFill, CoversTheSamePixelsWithTheSameDepthAsTheAffineFiller) {
  std::mt19937 random(21);
  for (int i = 0; i < 300; ++i) {
    RasterVertex v[3];
    test::random_triangle(random, 53, 41, v);
    const bool flat = i % 2 == 0;  // equal depths: both paths also agree on colour
    if (flat) {
      for (RasterVertex& p : v) {
        p.x = p.x / p.z * 20;
        p.y = p.y / p.z * 20;
        p.z = 20;
      }
    }
    TestTarget affine(53, 41, 0xFF000000u);
    TestTarget perspective(53, 41, 0xFF000000u);
    fill_triangle_colour_opaque(affine.target, v[0], v[1], v[2]);
    fill_triangle_perspective_colour_opaque(perspective.target, v[0], v[1], v[2]);
    ASSERT_EQ(affine.depth_buffer(), perspective.depth_buffer()) << "triangle " << i;
    ASSERT_EQ(affine.changed(0xFF000000u), perspective.changed(0xFF000000u)) << "triangle " << i;
    if (!flat) continue;
    for (const auto& [x, y] : affine.changed(0xFF000000u)) {
      for (int channel = 0; channel < 4; ++channel) {
        const int a = affine.pixel(x, y) >> (8 * channel) & 0xFF;
        const int p = perspective.pixel(x, y) >> (8 * channel) & 0xFF;
        ASSERT_LE(std::abs(a - p), 1) << "triangle " << i << " pixel " << x << "," << y;
      }
    }
  }
}

TEST(PerspectiveFill, TexelCoordinatesAreTruncatedTowardZeroAndWrapped) {
  const auto texture = coordinate_texture();
  struct Case {
    float u;
    std::uint32_t column;
  };
  const Case cases[] = {{128.7f, 0}, {-0.5f, 0}, {-1.5f, 127}, {5.9f, 5}, {-129.2f, 127}};
  for (const Case& c : cases) {
    for (const SimdLevel simd : {SimdLevel::scalar, best_simd_level()}) {
      TestTarget target(8, 8);
      // The same coordinate everywhere: level 0, and u/z · z gives u back at every pixel.
      const RasterVertex a = texel_vertex(-4, -4, 10, c.u, 2.5f);
      const RasterVertex b = texel_vertex(20, -4, 30, c.u, 2.5f);
      const RasterVertex v = texel_vertex(-4, 20, 50, c.u, 2.5f);
      fill_triangle_perspective_tex128_opaque(target.target, a, b, v, *texture, simd);
      EXPECT_EQ(target.pixel(3, 3) & 0xFFFFu, c.column | 2u << 8) << "u " << c.u;
    }
  }
}

// A floor 2000 units below the eye, textured at 0.1 texel per unit: at the near corner (z = 10)
// one pixel covers about one texel, at the far ones (z = 400) about 40.
std::array<RasterVertex, 3> receding_triangle() {
  auto floor_point = [](float x, float z) {
    // Screen x is x/z + 8, screen y 2000/z.
    return texel_vertex(x / z + 8, 2000 / z, z, x * 0.1f, z * 0.1f);
  };
  return {floor_point(-2000, 400), floor_point(2000, 400), floor_point(0, 10)};
}

TEST(PerspectiveFill, MipLevelFollowsTheMostMagnifiedVertex) {
  const auto texture = test::level_colour_texture<MipTexture128>();
  const auto [a, b, c] = receding_triangle();
  TestTarget perspective(16, 210);
  fill_triangle_perspective_tex128_opaque(perspective.target, a, b, c, *texture);
  TestTarget affine(16, 210);
  fill_triangle_tex128_opaque(affine.target, a, b, c, *texture);
  const auto drawn = perspective.changed();
  ASSERT_GT(drawn.size(), 50u);
  for (const auto& [x, y] : drawn) {
    ASSERT_EQ(perspective.pixel(x, y) & 0xFFFFFFu, test::level_colour(0) & 0xFFFFFFu);
  }
  // The affine measure of the same triangle (from its constant gradients) picks a smaller level.
  const auto [x0, y0] = affine.changed().front();
  EXPECT_NE(affine.pixel(x0, y0) & 0xFFFFFFu, test::level_colour(0) & 0xFFFFFFu);
}

TEST(PerspectiveFill, OnTheLastLevelEveryPixelUsesItsSingleTexel) {
  const auto texture = test::level_colour_texture<MipTexture128>();
  TestTarget target(16, 16);
  // 500 texels per pixel.
  fill_triangle_perspective_tex128_opaque(target.target, texel_vertex(0, 0, 5, 0, 0),
                                          texel_vertex(16, 0, 6, 8000, 0),
                                          texel_vertex(0, 16, 7, 0, 8000), *texture);
  const auto drawn = target.changed();
  ASSERT_FALSE(drawn.empty());
  for (const auto& [x, y] : drawn) {
    EXPECT_EQ(target.pixel(x, y) & 0xFFFFFFu, test::level_colour(7) & 0xFFFFFFu);
  }
}

TEST(PerspectiveFill, AHiddenPixelLeavesItsNeighboursAsIfItHadBeenDrawn) {
  const auto texture = coordinate_texture();
  const RasterVertex a = texel_vertex(0, 0, 5, 0, 0), b = texel_vertex(16, 0, 9, 16, 0),
                     c = texel_vertex(0, 16, 13, 0, 16);
  for (const SimdLevel simd : {SimdLevel::scalar, best_simd_level()}) {
    TestTarget open(16, 16);
    TestTarget blocked(16, 16);
    blocked.depth(4, 3) = 1.0f;  // nearer than the triangle
    fill_triangle_perspective_tex128_opaque(open.target, a, b, c, *texture, simd);
    fill_triangle_perspective_tex128_opaque(blocked.target, a, b, c, *texture, simd);
    EXPECT_EQ(blocked.pixel(4, 3), 0u);
    EXPECT_EQ(blocked.depth(4, 3), 1.0f);
    for (std::uint32_t y = 0; y < 16; ++y) {
      for (std::uint32_t x = 0; x < 16; ++x) {
        if (x == 4 && y == 3) continue;
        EXPECT_EQ(blocked.pixel(x, y), open.pixel(x, y)) << x << "," << y;
      }
    }
  }
}

TEST(PerspectiveFill, ColourAddKeepsTheFourthByteIgnoresFogAndSaturates) {
  TestTarget target(8, 8, 0x7F10F030u);
  target.target.fog_colour = {200, 200, 200, 200};
  RasterVertex a = screen_vertex(-5, -5, 5), b = screen_vertex(20, -5, 50),
               c = screen_vertex(-5, 20, 9);
  for (RasterVertex* v : {&a, &b, &c}) {
    v->c0 = 0.1f;
    v->c1 = 0.5f;
    v->c2 = 0;
    v->w = 1;
  }
  fill_triangle_perspective_colour_add(target.target, a, b, c);
  // Blue 0x30 + 25.5, green 0xF0 + 127.5 → 255, red kept, fourth byte kept.
  EXPECT_EQ(target.pixel(4, 4), 0x7F10FF49u);
}

TEST(PerspectiveFill, OpaqueFillAddsTheFogWeightTimesTheFogColour) {
  const auto texture = test::make_texture<MipTexture128>(
      [](std::uint32_t, std::uint32_t, std::uint32_t) { return 0x80402010u; });
  TestTarget target(8, 8);
  target.target.fog_colour = {100, 100, 100, 100};
  RasterVertex a = texel_vertex(-5, -5, 5), b = texel_vertex(20, -5, 50), c = texel_vertex(-5, 20, 9);
  for (RasterVertex* v : {&a, &b, &c}) v->w = 0.25f;
  fill_triangle_perspective_tex128_opaque(target.target, a, b, c, *texture);
  // t · 1.001 + 0.25 · 100 per channel; the fourth byte w · (t3 + 100) = 0.25 · 228 (c3 = w).
  EXPECT_EQ(target.pixel(4, 4), 0x39593929u);
}

}  // namespace
}  // namespace vb
