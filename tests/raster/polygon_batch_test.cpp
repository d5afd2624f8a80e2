#include "raster/polygon_batch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <limits>
#include <vector>

#include "raster_fixtures.h"

namespace vb {
namespace {

using test::TestTarget;

constexpr std::uint32_t kWidth = 24;
constexpr std::uint32_t kHeight = 16;

// Texture n is flat with colour (n + 1) · 0x202020.
std::vector<MipTexture128> flat_textures(int count) {
  std::vector<MipTexture128> textures(count);
  for (int n = 0; n < count; ++n) textures[n].texels.fill(0xFF000000u | (n + 1) * 0x202020u);
  return textures;
}

// World space is view space here, so a vertex at (sx·z, sy·z, z) lands on pixel (sx, sy).
SceneVertex scene_vertex(float sx, float sy, float z, float layer) {
  return test::light_vertex(sx * z, sy * z, z, 255, 255, 255, 0, 0, layer);
}

PolygonBatch make_batch(std::span<const MipTexture128> textures,
                        std::span<const SceneVertex> vertices,
                        std::span<const std::uint16_t> indices) {
  PolygonBatch batch;
  batch.matrix.columns = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}}};
  batch.planes = view_clip_planes(kWidth, kHeight);
  batch.textures = textures;
  batch.vertices = vertices;
  batch.indices = indices;
  // Slightly above 1 so that light byte 255 keeps every texel byte through interpolation.
  batch.light_transform = LightTransform{{0, 0, 0}, {1.004f, 1.004f, 1.004f}};
  return batch;
}

// Two triangles: the left half (vertices 0, 1, 2, clockwise) and the right half (3, 4, 5).
std::vector<SceneVertex> two_halves(float left_layer, float right_layer) {
  return {scene_vertex(0, 0, 10, left_layer),   scene_vertex(11, 0, 10, left_layer),
          scene_vertex(0, 16, 10, left_layer),  scene_vertex(13, 0, 10, right_layer),
          scene_vertex(24, 0, 10, right_layer), scene_vertex(24, 16, 10, right_layer)};
}

std::uint32_t rgb(const TestTarget& target, std::uint32_t x, std::uint32_t y) {
  return target.pixel(x, y) & 0xFFFFFFu;
}

TEST(PolygonBatch, TrianglesTakeTheTextureOfTheirFirstVertex) {
  const auto textures = flat_textures(3);
  const auto vertices = two_halves(2.9f, 0.0f);  // 2.9 truncates to texture 2
  const std::uint16_t indices[] = {0, 1, 2, 3, 4, 5, 65535};  // the seventh index is ignored
  TestTarget target(kWidth, kHeight);
  BatchScratch scratch;
  draw_polygon_batch_tex128_opaque(target.target, make_batch(textures, vertices, indices), scratch);
  EXPECT_EQ(rgb(target, 2, 3), 0x606060u);
  EXPECT_EQ(rgb(target, 22, 3), 0x202020u);
  EXPECT_TRUE(target.canaries_intact());
}

TEST(PolygonBatch, MirroredBatchesReverseEachTriangle) {
  const auto textures = flat_textures(3);
  // Stored counter-clockwise: drawn only when mirrored, as (c, b, a), with the texture of c.
  std::vector<SceneVertex> vertices = {scene_vertex(0, 0, 10, 0), scene_vertex(0, 16, 10, 0),
                                       scene_vertex(24, 0, 10, 1)};
  const std::uint16_t indices[] = {0, 1, 2};
  BatchScratch scratch;
  TestTarget plain(kWidth, kHeight);
  draw_polygon_batch_tex128_opaque(plain.target, make_batch(textures, vertices, indices), scratch);
  EXPECT_TRUE(plain.changed().empty());
  TestTarget mirrored(kWidth, kHeight);
  PolygonBatch batch = make_batch(textures, vertices, indices);
  batch.mirrored = true;
  draw_polygon_batch_tex128_opaque(mirrored.target, batch, scratch);
  EXPECT_EQ(rgb(mirrored, 3, 3), 0x404040u);
}

TEST(PolygonBatch, TrianglesWithBadIndicesOrTexturesAreNotDrawn) {
  const auto textures = flat_textures(2);
  struct Case {
    const char* name;
    float left_layer;
    std::uint16_t first_index;
  };
  const Case cases[] = {
      {"texture number at the count", 2.0f, 0},
      {"negative texture number", -1.5f, 0},
      {"texture number not a number", std::numeric_limits<float>::quiet_NaN(), 0},
      {"texture number beyond 2^31", 3e9f, 0},
      {"index beyond the vertex list", 0.0f, 6},
  };
  for (const Case& c : cases) {
    const auto vertices = two_halves(c.left_layer, 1.0f);
    const std::uint16_t indices[] = {c.first_index, 1, 2, 3, 4, 5};
    TestTarget target(kWidth, kHeight);
    BatchScratch scratch;
    draw_polygon_batch_tex128_blend(target.target, make_batch(textures, vertices, indices), scratch);
    EXPECT_EQ(rgb(target, 2, 3), 0u) << c.name;         // the left triangle is skipped
    EXPECT_EQ(rgb(target, 22, 3), 0x404040u) << c.name;  // the right one still draws
  }
}

TEST(PolygonBatch, FewerThanThreeIndicesStillRunTheVertexStages) {
  const auto textures = flat_textures(1);
  const auto vertices = two_halves(0, 0);
  const std::uint16_t indices[] = {0, 1};
  TestTarget target(kWidth, kHeight);
  BatchScratch scratch;
  PolygonBatch batch = make_batch(textures, vertices, indices);
  batch.camera = Vec3{0, 0, 0};
  draw_polygon_batch_tex128_opaque(target.target, batch, scratch);
  EXPECT_TRUE(target.changed().empty());
  ASSERT_EQ(scratch.points.size(), 6u);
  ASSERT_EQ(scratch.colours.size(), 6u);
  EXPECT_EQ(scratch.points[1].x, 110.0f);
  EXPECT_GT(scratch.colours[1].w, 0.0f);  // fogged
}

TEST(PolygonBatch, FogPullsDistantTrianglesTowardsTheFogColour) {
  const auto textures = flat_textures(1);
  // A long focal length keeps every corner about 60000 units from the camera.
  std::vector<SceneVertex> vertices = {scene_vertex(0, 0, 60000, 0), scene_vertex(24, 0, 60000, 0),
                                       scene_vertex(0, 16, 60000, 0)};
  for (SceneVertex& v : vertices) {
    v.x /= 10000;
    v.y /= 10000;
  }
  const std::uint16_t indices[] = {0, 1, 2};
  TestTarget target(kWidth, kHeight);
  target.target.fog_colour = {0, 0, 200, 0};
  BatchScratch scratch;
  PolygonBatch batch = make_batch(textures, vertices, indices);
  batch.matrix.columns[0][0] = 10000;
  batch.matrix.columns[1][1] = 10000;
  batch.camera = Vec3{0, 0, 0};
  draw_polygon_batch_tex128_opaque(target.target, batch, scratch);
  // (1 − 60000/98304)^32 is about 1e-13: the texel has gone and only the fog colour shows.
  EXPECT_EQ(rgb(target, 2, 2), 0xC80000u);
}

TEST(PolygonBatch, ClippedTrianglesAreFannedIntoTheSetUp) {
  const auto textures = flat_textures(1);
  // A wall far larger than the target whose third corner lies behind the viewer: the near plane
  // and the side planes cut it into a polygon of more than three corners covering the target.
  std::vector<SceneVertex> vertices = {scene_vertex(-50, -50, 10, 0), scene_vertex(200, -50, 10, 0),
                                       scene_vertex(-50, 200, 10, 0)};
  vertices[2].z = -10;
  const std::uint16_t indices[] = {0, 1, 2};
  TestTarget target(kWidth, kHeight);
  BatchScratch scratch;
  draw_polygon_batch_tex128_opaque(target.target, make_batch(textures, vertices, indices), scratch);
  EXPECT_EQ(target.changed().size(), std::size_t{kWidth} * kHeight);
  EXPECT_TRUE(target.canaries_intact());
}

// The corner tests decide only what the clipper would decide: a triangle found outside leaves
// nothing, one found inside comes back unchanged. Corners are drawn from values on, just
// beside and far from the planes of a 24 x 16 target, with infinities and NaN among them.
TEST(PolygonBatch, CornerTestsAgreeWithTheClipper) {
  const ClipPlanes planes = view_clip_planes(kWidth, kHeight);
  const float values[] = {-1e30f, -50, -12, -0.5f, -1e-7f, 0, 1e-7f, 0.5f, 3, 4.5f, 4.5000005f, 8, 16.5f,
                          24.5f, 30, 1e30f, INFINITY, -INFINITY, NAN};
  std::mt19937 random(5);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(values) - 1);
  std::uniform_int_distribution<int> near(0, 4);
  std::size_t seen[3] = {0, 0, 0};
  for (int n = 0; n < 200000; ++n) {
    ViewPoint p[3];
    for (ViewPoint& q : p) {
      // Mostly in front of the near plane, with pixel positions scaled by the depth.
      const float z = near(random) == 0 ? values[pick(random)] : 4.5f + static_cast<float>(pick(random));
      const float sx = values[pick(random)];
      const float sy = values[pick(random)];
      q = ViewPoint{near(random) == 0 ? sx : sx * z, near(random) == 0 ? sy : sy * z, z};
    }
    const TriangleClip where = classify_triangle(planes, p[0], p[1], p[2]);
    ASSERT_EQ(classify_outcodes(clip_outcode(planes, p[0]), clip_outcode(planes, p[1]), clip_outcode(planes, p[2])),
              where);
    ++seen[static_cast<int>(where)];
    ClipScratch clip;
    for (int k = 0; k < 3; ++k) clip.first[k] = RasterVertex{p[k].x, p[k].y, p[k].z, 1, 2, 3, 4, 5, 6};
    const std::uint64_t count = clip_polygon_5_planes(planes, clip);
    if (where == TriangleClip::outside) {
      ASSERT_LT(count, 3u) << n;
    }
    if (where == TriangleClip::inside) {
      ASSERT_EQ(count, 3u) << n;
      for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(std::memcmp(&clip.second[k], &clip.first[k], sizeof(RasterVertex)), 0) << n;
      }
    }
  }
  for (const std::size_t count : seen) EXPECT_GT(count, 400u);
}

// A batch drawn in two steps, with or without outcodes, draws what the batch draws in one.
TEST(PolygonBatch, PreparedVerticesDrawWhatTheBatchDraws) {
  const auto textures = flat_textures(3);
  std::mt19937 random(11);
  std::uniform_real_distribution<float> screen(-10.0f, 34.0f);
  std::uniform_real_distribution<float> depth(2.0f, 40.0f);
  std::vector<SceneVertex> vertices;
  std::vector<std::uint16_t> indices;
  for (std::uint16_t i = 0; i < 300; ++i) {
    SceneVertex v = scene_vertex(screen(random), screen(random) * 0.6f, depth(random), static_cast<float>(i % 3));
    v.light_red = static_cast<std::uint8_t>(i);
    v.u = screen(random);
    v.v = screen(random);
    vertices.push_back(v);
    indices.push_back(i);
  }
  for (const bool mirrored : {false, true}) {
    PolygonBatch batch = make_batch(textures, vertices, indices);
    batch.mirrored = mirrored;
    batch.camera = Vec3{1, 2, 3};
    TestTarget whole(kWidth, kHeight);
    BatchScratch scratch;
    draw_polygon_batch_tex128_blend(whole.target, batch, scratch);
    for (const bool outcodes : {false, true}) {
      TestTarget stepped(kWidth, kHeight);
      BatchScratch own;
      PreparedVertices prepared = prepare_batch_vertices(batch, own);
      std::vector<std::uint16_t> codes(vertices.size());
      if (outcodes) {
        std::vector<ViewPoint> points(vertices.size());
        transform_positions_with_outcodes(vertices, points, codes, batch.matrix, batch.planes);
        prepared.outcodes = codes;
      }
      draw_prepared_batch_tex128_blend(stepped.target, batch, prepared, own.clip);
      EXPECT_EQ(stepped.changed(), whole.changed()) << mirrored << outcodes;
      for (std::uint32_t y = 0; y < kHeight; ++y) {
        for (std::uint32_t x = 0; x < kWidth; ++x) ASSERT_EQ(stepped.pixel(x, y), whole.pixel(x, y)) << x << "," << y;
      }
    }
  }
}

TEST(PolygonBatch, ScratchArraysGrowByDoublingAndNeverShrink) {
  std::vector<ViewPoint> scratch;
  grow_batch_scratch(scratch, 5);
  EXPECT_EQ(scratch.size(), 5u);
  EXPECT_EQ(scratch.capacity(), 5u);
  scratch[4].x = 7;
  grow_batch_scratch(scratch, 17);  // 5 → 10 → 20
  EXPECT_EQ(scratch.size(), 17u);
  EXPECT_EQ(scratch.capacity(), 20u);
  EXPECT_EQ(scratch[4].x, 7.0f);
  EXPECT_EQ(scratch[16].x, 0.0f);
  grow_batch_scratch(scratch, 3);
  EXPECT_EQ(scratch.size(), 17u);
}

}  // namespace
}  // namespace vb
