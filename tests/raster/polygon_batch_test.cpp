#include "raster/polygon_batch.h"

#include <gtest/gtest.h>

#include <cmath>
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
