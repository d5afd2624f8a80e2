/*
 * Builds one random scene and draws it, opaque and blended, first on the calling thread and then
 * on four threads at once, comparing each thread's whole colour buffer, canary margins included,
 * with the picture of its mode. Each call to draw makes its own target, batch and scratch, so only
 * the scene is common to the threads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "raster/polygon_batch.h"
#include "raster/sky_fill.h"
#include "raster_fixtures.h"

// Drawing threads share the vertices, indices and textures read-only and draw into their own
// targets with their own scratch: every thread must draw exactly what one thread alone draws.
namespace vb {
namespace {

struct Scene {
  std::vector<MipTexture128> textures;
  std::vector<SceneVertex> vertices;
  std::vector<std::uint16_t> indices;
};

// Seed 11 makes every call build the same scene. Adding 32·z/40 and 24·z/40 centres the points on
// the 64 × 48 target once the matrix scales x and y by 40: pixel x = 40·(32·z/40)/z = 32.
Scene make_scene() {
  Scene scene;
  scene.textures.resize(3);
  std::mt19937 random(11);
  for (MipTexture128& texture : scene.textures) {
    for (std::uint32_t& texel : texture.texels) texel = random();
  }
  std::uniform_real_distribution<float> coordinate(-300.0f, 300.0f);
  std::uniform_real_distribution<float> depth(2.0f, 400.0f);
  for (int i = 0; i < 600; ++i) {
    const float z = depth(random);
    scene.vertices.push_back(test::light_vertex(
        coordinate(random) + 32 * z / 40, coordinate(random) + 24 * z / 40, z,
        static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
        static_cast<std::uint8_t>(random()), coordinate(random), coordinate(random),
        static_cast<float>(random() % 3)));
  }
  // 900 indices make 300 triangles from any of the 600 vertices, with repeated corners and either
  // winding.
  for (int i = 0; i < 900; ++i) scene.indices.push_back(static_cast<std::uint16_t>(random() % 600));
  return scene;
}

std::vector<std::uint32_t> draw(const Scene& scene, bool blend) {
  test::TestTarget target(64, 48);
  PolygonBatch batch;
  batch.matrix.columns = {{{40, 0, 0, 0}, {0, 40, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}}};
  batch.planes = view_clip_planes(64, 48);
  batch.camera = Vec3{0, 0, 0};
  batch.textures = scene.textures;
  batch.vertices = scene.vertices;
  batch.indices = scene.indices;
  batch.light_transform = LightTransform{{0.1f, 0.1f, 0.1f}, {1, 1, 1}};
  BatchScratch scratch;
  if (blend) {
    draw_polygon_batch_tex128_blend(target.target, batch, scratch);
  } else {
    draw_polygon_batch_tex128_opaque(target.target, batch, scratch);
  }
  // A two-layer sky fill over an altered cell mask runs after the batch, so that pass is also
  // drawn on every thread and compared.
  SkyCellMask mask = make_sky_cell_mask(target.target);
  mask.masks[3] = 0x0F0F;
  draw_sky_two_layers(mask, scene.textures[0], scene.textures[1], SkyColours{{1, 1, 1}, {1, 1, 1}},
                      SkyDirectionBasis{{0.01f, 0, 0}, {0, 0.01f, 0}, {0.2f, 0.3f, 1}}, 0.4f);
  return target.colour_buffer();
}

TEST(RasterThreads, ThreadsDrawingTheirOwnTargetsDrawWhatOneThreadDraws) {
  const Scene scene = make_scene();
  // Both reference pictures are drawn before any thread starts.
  const std::vector<std::uint32_t> expected[2] = {draw(scene, false), draw(scene, true)};
  for (const auto& picture : expected) {
    const auto drawn = std::count_if(picture.begin(), picture.end(), [](std::uint32_t pixel) {
      return pixel != 0 && pixel != test::kCanaryColour;
    });
    // More than 500 pixels that are neither clear nor canary are required, so a match cannot come
    // from pictures that stay empty.
    ASSERT_GT(drawn, 500);
  }
  constexpr int kThreads = 4;
  std::vector<std::vector<std::uint32_t>> results(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Even threads draw opaque and odd ones blend, so two threads run each mode at the same time;
    // each writes only its own slot of results.
    threads.emplace_back([&, t] { results[t] = draw(scene, t % 2 == 1); });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(results[t], expected[t % 2]) << "thread " << t;
}

}  // namespace
}  // namespace vb
