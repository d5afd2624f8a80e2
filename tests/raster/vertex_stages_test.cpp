/*
 * Tests the per-vertex stages: the position transform into view space, lighting from stored colour
 * bytes and point lights, distance fog, and clip outcodes. The parametrised suite runs each
 * expectation at the scalar and AVX2 levels, and the last test passes seeded random inputs through
 * both levels and compares results by bit pattern. Vertex counts sit below, at and above 8, the
 * float lanes of an AVX2 register, so both full vector groups and leftover tails are exercised.
 * Several tests give arrays of unequal length to check that each stage stops at the shorter one.
 */
#include "raster/vertex_stages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "raster_fixtures.h"

namespace vb {
namespace {

SceneVertex vertex_at(float x, float y, float z, std::uint8_t b0 = 0, std::uint8_t b1 = 0,
                      std::uint8_t b2 = 0) {
  // The three bytes default to 0, so with kNeutral the stored part of the light is zero and only
  // point lights add colour.
  return test::light_vertex(x, y, z, b0, b1, b2);
}

// The colour is white, so each channel receives the same point-light contribution.
PointLight white_light(float x, float y, float z, float power) {
  PointLight light;
  light.position = {x, y, z};
  light.power = power;
  light.colour = {1, 1, 1};
  return light;
}

// The first vector is added and the second scales the stored byte fraction, so this leaves a
// stored byte b as b / 255.
const LightTransform kNeutral{{0, 0, 0}, {1, 1, 1}};

// Compares representations, so a NaN matches a NaN with the same bits while −0 and +0 differ.
bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class VertexStages : public ::testing::TestWithParam<SimdLevel> {
 protected:
  void SetUp() override {
    // The AVX2 instantiation requires AVX2 support before any stage runs at that level.
    if (GetParam() == SimdLevel::avx2) VB_REQUIRE_AVX2();
  }
  SimdLevel simd() const { return GetParam(); }
};

TEST_P(VertexStages, TransformAppliesTheColumnsAndStopsAtTheShorterArray) {
  ViewMatrix matrix;
  // Each column multiplies one input coordinate and the fourth column is added; the fourth entry
  // of each column (9) never shows in x, y or z.
  matrix.columns = {{{0, 0, 2, 9}, {1, 0, 0, 9}, {0, 3, 0, 9}, {10, 20, 30, 9}}};
  // Eleven vertices against ten points: the eleventh differs and has no slot, so all ten points
  // must hold the transform of (1, 2, 3).
  std::vector<SceneVertex> vertices(11, vertex_at(1, 2, 3));
  vertices[10] = vertex_at(5, 5, 5);
  std::vector<ViewPoint> points(10, ViewPoint{-1, -1, -1});
  transform_positions_to_view(vertices, points, matrix, simd());
  for (const ViewPoint& p : points) {
    EXPECT_EQ(p.x, 12.0f);  // x·0 + y·1 + z·0 + 10
    EXPECT_EQ(p.y, 29.0f);  // z·3 + 20
    EXPECT_EQ(p.z, 32.0f);  // x·2 + 30
  }
  std::vector<ViewPoint> longer(12, ViewPoint{-1, -1, -1});
  // Nine vertices into twelve points: slots 9 to 11 must keep their −1.
  transform_positions_to_view(std::span(vertices).first(9), longer, matrix, simd());
  EXPECT_EQ(longer[8].x, 12.0f);
  EXPECT_EQ(longer[9].x, -1.0f);  // beyond the vertex count: untouched
}

TEST_P(VertexStages, StoredLightIsAddPlusScaledByte) {
  std::vector<SceneVertex> vertices(9, vertex_at(0, 0, 0, 255, 0, 51));
  // Prefilling with 7 shows that every channel, w included, is overwritten.
  std::vector<VertexColour> colours(9, VertexColour{7, 7, 7, 7});
  light_vertices(vertices, colours, LightTransform{{0, 0.5f, 0}, {1, 1, 2}}, {}, simd());
  for (const VertexColour& c : colours) {
    EXPECT_EQ(c.c0, 1.0f);  // byte 255, add 0, scale 1: exactly 1
    EXPECT_EQ(c.c1, 0.5f);  // byte 0: the add term alone
    // 0 + 2 · 51 / 255 = 0.4, which is not exact in float, hence the tolerance.
    EXPECT_FLOAT_EQ(c.c2, 0.4f);
    EXPECT_EQ(c.w, 0.0f);
  }
}

TEST_P(VertexStages, PointLightsFollowTheClampedInverseSquare) {
  struct Case {
    float distance;
    float power;
    float expected;  // added to each channel
  };
  // Each case fits colour × clamp(power / max(d, 96)² − 0.25, 0, 2); for example 4608 / 96² = 0.5,
  // minus 0.25 gives 0.25.
  const Case cases[] = {
      {96, 4608, 0.25f},     // 4608/9216 − 0.25
      {136, 4608, 0.0f},     // d² = 18496: 0.249 − 0.25 < 0
      {50, 4608, 0.25f},     // within 96 units it acts as if 96 away
      {10, 2304, 0.0f},      // power up to 2304 contributes nothing
      {10, 1e9f, 2.0f},      // at most twice its colour
  };
  for (const Case& c : cases) {
    // Eight vertices with zero bytes, so the result is the light term alone; the first and last
    // vertex and two channels are checked.
    std::vector<SceneVertex> vertices(8, vertex_at(c.distance, 0, 0));
    std::vector<VertexColour> colours(8);
    const PointLight light = white_light(0, 0, 0, c.power);
    light_vertices(vertices, colours, kNeutral, std::span(&light, 1), simd());
    EXPECT_FLOAT_EQ(colours[0].c0, c.expected) << c.distance << " " << c.power;
    EXPECT_FLOAT_EQ(colours[7].c2, c.expected);
  }
}

TEST_P(VertexStages, LightsAreClampedEachOnItsOwnAndSummed) {
  const PointLight lights[] = {white_light(0, 0, 0, 1e9f), white_light(0, 0, 0, 1e9f),
                               white_light(0, 0, 0, 4608)};
  std::vector<SceneVertex> vertices(3, vertex_at(0, 96, 0, 255, 255, 255));
  std::vector<VertexColour> colours(3);
  light_vertices(vertices, colours, kNeutral, lights, simd());
  // Stored byte 255 gives 1, each huge light is cut to 2 on its own, and the third at distance 96
  // adds 0.25, giving 5.25 with no clamp on the total.
  EXPECT_FLOAT_EQ(colours[2].c1, 1.0f + 2.0f + 2.0f + 0.25f);
}

TEST_P(VertexStages, FogScalesColoursByTheThirtySecondPowerOfTheDistanceRamp) {
  struct Case {
    float distance;
    float factor;
  };
  // The base is not clamped: at twice the fog distance it is −1 and the colours come back.
  const Case cases[] = {{0, 1.0f},        {1000, 0.721f}, {3072, 0.362f}, {6144, 0.127f},
                        {10000, 0.032f}, {98304, 0.0f},  {196608, 1.0f}};
  for (const Case& c : cases) {
    // Only z is offset from the camera at (3, 4, 5), so the distance is exactly c.distance.
    std::vector<SceneVertex> vertices(10, vertex_at(3, 4, 5 + c.distance));
    std::vector<VertexColour> colours(10, VertexColour{1, 2, 0.5f, 0});
    apply_vertex_distance_fog(vertices, colours, Vec3{3, 4, 5}, simd());
    for (const VertexColour& colour : colours) {
      EXPECT_NEAR(colour.c0, c.factor, 0.001f) << c.distance;
      EXPECT_NEAR(colour.c1, 2 * c.factor, 0.002f);
      // w starts at 0 and must end at 1 − factor.
      EXPECT_NEAR(colour.w, 1 - c.factor, 0.001f);
    }
    if (c.distance == 0) {
      EXPECT_EQ(colours[0].c0, 1.0f);
      EXPECT_EQ(colours[0].w, 0.0f);
    }
    if (c.distance == 98304) {
      EXPECT_EQ(colours[9].c2, 0.0f);
      EXPECT_EQ(colours[9].w, 1.0f);
    }
  }
}

TEST_P(VertexStages, FogStopsAtTheShorterArray) {
  std::vector<SceneVertex> vertices(5, vertex_at(0, 0, 1000));
  // Five vertices and thirteen colours: only the first five are fogged, and later entries keep
  // their colour and w of 0.5.
  std::vector<VertexColour> colours(13, VertexColour{1, 1, 1, 0.5f});
  apply_vertex_distance_fog(vertices, colours, Vec3{0, 0, 0}, simd());
  EXPECT_LT(colours[4].c0, 1.0f);
  EXPECT_EQ(colours[5].c0, 1.0f);
  EXPECT_EQ(colours[12].w, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Simd, VertexStages,
                         ::testing::Values(SimdLevel::scalar, SimdLevel::avx2));

// Bit p for inside plane p (near, left, right, bottom, top), bit 8 + p for outside it.
TEST(ClipOutcode, InsideAndOutsideBitsPerPlane) {
  const ClipPlanes planes = view_clip_planes(100, 80);
  const struct {
    const char* what;
    ViewPoint point;
    std::uint16_t code;
  } cases[] = {
      {"inside every plane", {500, 400, 10}, 0x001F},
      {"on the near plane", {0, 0, 4.5f}, 0x001F},
      {"before the near plane", {0, 0, 4}, 0x011E},
      {"left of the target", {-60, 400, 10}, 0x021D},
      {"right and below", {1060, 900, 10}, 0x0C13},
      {"not a number, which every plane's distance takes up", {NAN, 0, 10}, 0x0000},
  };
  // Reading the expected codes: 0x011E sets outside-near with the other four inside bits; 0x0C13
  // sets outside right and bottom with near, left and top inside; the NaN point sets neither bit
  // for any plane.
  for (const auto& c : cases) EXPECT_EQ(clip_outcode(planes, c.point), c.code) << c.what;
}

// The vector forms must give the same bits as the plain forms on any input.
TEST(VertexStagesSimd, VectorFormsMatchThePlainFormsBitForBit) {
  VB_REQUIRE_AVX2();
  std::mt19937 random(17);
  std::uniform_real_distribution<float> position(-20000.0f, 20000.0f);
  std::uniform_real_distribution<float> unit(0.0f, 1.5f);
  std::uniform_int_distribution<int> byte(0, 255);
  // Vertex positions span ±20000, while light positions are scaled to a twentieth of that.
  for (const std::size_t count : {1u, 7u, 8u, 9u, 61u, 200u}) {
    std::vector<SceneVertex> vertices(count);
    for (SceneVertex& v : vertices) {
      v = vertex_at(position(random), position(random), position(random),
                    static_cast<std::uint8_t>(byte(random)), static_cast<std::uint8_t>(byte(random)),
                    static_cast<std::uint8_t>(byte(random)));
    }
    std::vector<PointLight> lights;
    for (int i = 0; i < 16; ++i) {
      PointLight light = white_light(position(random) * 0.05f, position(random) * 0.05f,
                                     position(random) * 0.05f, unit(random) * 400000.0f);
      light.colour = {unit(random), unit(random), unit(random)};
      lights.push_back(light);
    }
    ViewMatrix matrix;
    for (auto& column : matrix.columns) {
      for (float& e : column) e = unit(random) - 0.75f;
    }
    const LightTransform transform{{unit(random), unit(random), unit(random)},
                                   {unit(random), unit(random), unit(random)}};
    const Vec3 camera{position(random), position(random), position(random)};

    const ClipPlanes planes = view_clip_planes(640, 480);
    std::vector<std::uint16_t> outcodes[2] = {std::vector<std::uint16_t>(count), std::vector<std::uint16_t>(count)};
    std::vector<ViewPoint> outcode_points(count);
    std::vector<ViewPoint> points[2] = {std::vector<ViewPoint>(count), std::vector<ViewPoint>(count)};
    std::vector<VertexColour> colours[2] = {std::vector<VertexColour>(count),
                                            std::vector<VertexColour>(count)};
    const SimdLevel levels[2] = {SimdLevel::scalar, SimdLevel::avx2};
    for (int k = 0; k < 2; ++k) {
      transform_positions_to_view(vertices, points[k], matrix, levels[k]);
      // outcode_points is shared by both levels; each pass must reproduce the plain transform bit
      // for bit and the outcode clip_outcode gives for that point.
      transform_positions_with_outcodes(vertices, outcode_points, outcodes[k], matrix, planes, levels[k]);
      for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(std::memcmp(&outcode_points[i], &points[k][i], sizeof(ViewPoint)), 0) << i;
        EXPECT_EQ(outcodes[k][i], clip_outcode(planes, points[k][i])) << i;
      }
      // Fog runs on the lit colours, so the compared values depend on both stages in this order.
      light_vertices(vertices, colours[k], transform, lights, levels[k]);
      apply_vertex_distance_fog(vertices, colours[k], camera, levels[k]);
    }
    for (std::size_t i = 0; i < count; ++i) {
      EXPECT_TRUE(same_bits(points[0][i].x, points[1][i].x) && same_bits(points[0][i].y, points[1][i].y) &&
                  same_bits(points[0][i].z, points[1][i].z))
          << "vertex " << i << " of " << count;
      EXPECT_EQ(outcodes[0][i], outcodes[1][i]) << "vertex " << i << " of " << count;
      EXPECT_TRUE(same_bits(colours[0][i].c0, colours[1][i].c0) &&
                  same_bits(colours[0][i].c1, colours[1][i].c1) &&
                  same_bits(colours[0][i].c2, colours[1][i].c2) &&
                  same_bits(colours[0][i].w, colours[1][i].w))
          << "vertex " << i << " of " << count;
    }
  }
}

}  // namespace
}  // namespace vb
