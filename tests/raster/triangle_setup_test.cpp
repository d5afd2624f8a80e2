#include "raster/triangle_setup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "raster/affine_fill.h"
#include "raster/detail/triangle_split.h"
#include "raster/depth_correct_fill.h"
#include "raster_fixtures.h"

namespace vb {
namespace {

using raster_detail::edge_midpoint_error;
using raster_detail::split_triangle;

bool same(const RasterVertex& a, const RasterVertex& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// What split_triangle hands on: the affine parts with each vertex named, or "perspective".
std::vector<std::string> record_split(const RasterVertex& v0, const RasterVertex& v1,
                                      const RasterVertex& v2) {
  const RasterVertex m01 = raster_detail::edge_midpoint(v0, v1);
  const RasterVertex m12 = raster_detail::edge_midpoint(v1, v2);
  const RasterVertex m20 = raster_detail::edge_midpoint(v2, v0);
  const std::pair<const RasterVertex*, const char*> names[] = {
      {&v0, "V0"}, {&v1, "V1"}, {&v2, "V2"}, {&m01, "M01"}, {&m12, "M12"}, {&m20, "M20"}};
  auto name = [&](const RasterVertex& v) -> std::string {
    for (const auto& [vertex, label] : names) {
      if (same(v, *vertex)) return label;
    }
    return "?";
  };
  std::vector<std::string> calls;
  split_triangle(
      v0, v1, v2,
      [&](const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
        calls.push_back(name(a) + " " + name(b) + " " + name(c));
      },
      [&] { calls.push_back("perspective"); });
  return calls;
}

float edge_error(float x0, float z0, float x1, float z1) {
  return edge_midpoint_error(x0 / z0, 0, z0, 1 / z0, x1 / z1, 0, z1, 1 / z1);
}

TEST(TriangleSetup, EdgeErrorIsTheDistanceOfTheProjectedMidpoints) {
  EXPECT_NEAR(edge_error(0, 10, 1000, 30), 69.44f, 0.01f);
  EXPECT_NEAR(edge_error(0, 10, 200, 30), 2.78f, 0.01f);
  EXPECT_NEAR(edge_error(0, 10, 150, 30), 1.5625f, 0.0001f);
  EXPECT_EQ(edge_error(0, 7, 5000, 7), 0.0f);  // equal depths: no error however long
  // Exactly at the thresholds (screen ends 18 and 9 pixels apart, depths 1 and 2).
  EXPECT_EQ(edge_error(0, 1, 36, 2), 9.0f);
  EXPECT_EQ(edge_error(0, 1, 18, 2), 2.25f);
}

TEST(TriangleSetup, SplitTableGivesThePartsInOrder) {
  struct Case {
    std::string name;
    float z[3];
    std::vector<std::string> calls;
  };
  // Screen corners (0, 0), (12, 0), (6, 10.4): every edge about 12 pixels long, so an edge
  // splits when |za − zb| / (2 (za + zb)) exceeds 0.125 and goes perspective above 0.25.
  const Case cases[] = {
      {"none", {10, 10, 10}, {"V0 V1 V2"}},
      {"0-1", {10, 17, 13}, {"V0 M01 V2", "V2 M01 V1"}},
      {"1-2", {13, 10, 17}, {"V1 M12 V0", "V0 M12 V2"}},
      {"2-0", {17, 13, 10}, {"V1 M20 V0", "V2 M20 V1"}},
      {"0-1 and 1-2", {10, 17, 10}, {"M01 V1 M12", "V0 M01 M12", "V0 M12 V2"}},
      {"0-1 and 2-0", {17, 10, 10}, {"M20 V0 M01", "V2 M20 M01", "V2 M01 V1"}},
      {"1-2 and 2-0", {10, 10, 17}, {"M12 V2 M20", "V1 M12 M20", "V1 M20 V0"}},
      {"all three", {10, 17, 29}, {"V0 M01 M20", "V1 M12 M01", "V2 M20 M12", "M01 M12 M20"}},
      {"perspective", {10, 40, 10}, {"perspective"}},
  };
  const float sx[3] = {0, 12, 6};
  const float sy[3] = {0, 0, 10.4f};
  for (const Case& c : cases) {
    RasterVertex v[3];
    for (int i = 0; i < 3; ++i) {
      v[i] = RasterVertex{sx[i] * c.z[i], sy[i] * c.z[i], c.z[i], float(i), 2.0f * i, 0.1f * i,
                          0.2f, 0.3f, 0.25f * i};
    }
    EXPECT_EQ(record_split(v[0], v[1], v[2]), c.calls) << c.name;
  }
}

TEST(TriangleSetup, ErrorsExactlyAtTheThresholdsNeitherSplitNorGoPerspective) {
  // Edge 0-1 has error exactly 9 (then exactly 2.25); the other edges are short.
  for (const float x1 : {36.0f, 18.0f}) {
    const RasterVertex v0{0, 0, 1, 0, 0, 1, 1, 1, 0};
    const RasterVertex v1{x1, 0, 2, 0, 0, 1, 1, 1, 0};
    const RasterVertex v2{x1 * 0.25f, 4, 1, 0, 0, 1, 1, 1, 0};
    const auto calls = record_split(v0, v1, v2);
    ASSERT_FALSE(calls.empty());
    EXPECT_NE(calls.front(), "perspective") << x1;
    if (x1 == 18.0f) {
      EXPECT_EQ(calls, std::vector<std::string>{"V0 V1 V2"});
    }
  }
}

TEST(TriangleSetup, MidpointsAreTheMeanInViewSpace) {
  const RasterVertex a{0, 0, 10, 2, 4, 1, 0, 0.5f, 0};
  const RasterVertex b{200, 100, 30, 6, 8, 0, 1, 0.5f, 1};
  const RasterVertex m = raster_detail::edge_midpoint(a, b);
  EXPECT_EQ(m.z, 20.0f);
  EXPECT_EQ(m.x / m.z, 5.0f);  // (x0 + x1) / 40, not the mean of the screen positions (10/3)
  EXPECT_EQ(m.u, 4.0f);
  EXPECT_EQ(m.v, 6.0f);
  EXPECT_EQ(m.c0, 0.5f);
  EXPECT_EQ(m.w, 0.5f);
}

// The parts of split triangles and whole perspective triangles still cover every pixel of a
// mesh once.
TEST(TriangleSetup, SplitPartsOfAMeshCoverEachPixelOnce) {
  for (const SimdLevel simd : {SimdLevel::scalar, best_simd_level()}) {
    test::expect_mesh_covers_each_pixel_once(
        [simd](const RasterTarget& t, const RasterVertex& a, const RasterVertex& b,
               const RasterVertex& c) { draw_triangle_colour_add(t, a, b, c, simd); },
        true);
  }
}

TEST(TriangleSetup, SetUpDrawsWhatItsFillerPairDraws) {
  const auto texture = test::noise_texture<MipTexture128>(4);
  // One affine triangle (equal depths) and one sent to the perspective fill.
  const RasterVertex flat[3] = {test::screen_vertex(1, 1, 20), test::screen_vertex(30, 3, 20),
                                test::screen_vertex(4, 28, 20)};
  const RasterVertex deep[3] = {test::screen_vertex(1, 1, 6), test::screen_vertex(30, 3, 90),
                                test::screen_vertex(4, 28, 20)};
  for (const RasterVertex* v : {flat, deep}) {
    test::TestTarget by_setup(32, 32);
    test::TestTarget by_fill(32, 32);
    draw_triangle_tex128_blend(by_setup.target, v[0], v[1], v[2], *texture);
    if (v == flat) {
      fill_triangle_tex128_blend(by_fill.target, v[0], v[1], v[2], *texture);
    } else {
      fill_triangle_perspective_tex128_blend(by_fill.target, v[0], v[1], v[2], *texture);
    }
    EXPECT_EQ(by_setup.colour_buffer(), by_fill.colour_buffer());
    // Reversed, the triangle faces away on either path.
    test::TestTarget reversed(32, 32);
    draw_triangle_colour_opaque(reversed.target, v[2], v[1], v[0]);
    EXPECT_TRUE(reversed.changed().empty());
  }
}

}  // namespace
}  // namespace vb
