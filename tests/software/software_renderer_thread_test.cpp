#include <gtest/gtest.h>

#include "backend_support.h"
#include "mirror_room.h"

// The threaded world renderer with 2, 8 and 32 workers: each frame runs every worker between
// the two barriers, map changes rebuild what the workers share, and destruction joins them.
namespace vb {
namespace {

class ThreadedRenderer : public testing::TestWithParam<std::uint32_t> {};

TEST_P(ThreadedRenderer, DrawsWhatTheSingleThreadRendererDrawsAcrossMapChanges) {
  const std::uint32_t workers = GetParam();
  FrameDescription frame = test::flat_room_frame();
  test::Backend single(test::add_flat_room_scene, 320, 200, 1);
  single.draw(frame);
  const RgbaImage expected = single.screenshot();

  test::Backend threaded(test::add_flat_room_scene, 320, 200, workers, workers);
  ASSERT_NE(threaded.threaded(), nullptr);
  ASSERT_EQ(threaded.threaded()->worker_count(), workers);
  for (int pass = 0; pass < 2; ++pass) {
    frame.map_number = 1;
    for (int k = 0; k < 3; ++k) {
      frame.time = 0.5f + 0.1f * static_cast<float>(k);
      frame.dynamic_lights.assign(static_cast<std::size_t>(k), DynamicLight{{100, 100, 100}, 100, 1});
      const FrameStatistics statistics = threaded.draw(frame);
      EXPECT_EQ(statistics.visible_dynamic_lights, workers * static_cast<std::uint32_t>(k));
    }
    frame.time = 0.5f;
    frame.dynamic_lights.clear();
    threaded.draw(frame);
    EXPECT_EQ(threaded.screenshot().pixels, expected.pixels);
    frame.map_number = 0;  // drops the map; the next pass loads it again
    EXPECT_EQ(threaded.draw(frame), FrameStatistics{});
  }
}

TEST_P(ThreadedRenderer, AnimatesCausticsAndMarksWhileTheWorkersDraw) {
  test::Backend threaded(test::add_room_scene, 320, 200, GetParam(), GetParam());
  ASSERT_NE(threaded.threaded(), nullptr);
  FrameDescription frame = test::room_scene_frame();
  frame.level_marks = {0, 3};
  std::vector<std::uint8_t> first;
  for (int k = 0; k < 4; ++k) {
    frame.time = 0.75f + 0.05f * static_cast<float>(k);
    EXPECT_GT(threaded.draw(frame).visible_map_triangles, 0u);
    const RgbaImage image = threaded.screenshot();
    if (k == 0) first = image.pixels;
  }
  EXPECT_NE(threaded.screenshot().pixels, first);  // the water and the marks moved
}

// Every worker draws the mirror's reflection and surface, a pane of the translucent batch,
// particles and the fog volume of its own rectangle.
TEST_P(ThreadedRenderer, DrawsMirrorsEffectsAndFogVolumesLikeOneThread) {
  const std::uint32_t workers = GetParam();
  FrameDescription frame = test::mirror_room_frame(150);
  frame.particles = {ParticleSprite{{300, 256, 200}, 16, 1}, ParticleSprite{{320, 240, 60}, 16, 0.5f}};
  frame.decals.resize(2);
  test::Backend single(test::add_effects_room, 320, 200, 1);
  test::Backend threaded(test::add_effects_room, 320, 200, workers, workers);
  ASSERT_NE(threaded.threaded(), nullptr);
  // The fog blocks start at each rectangle's corner, so only the picture without them is the
  // same however the screen is split.
  for (test::Backend* backend : {&single, &threaded}) backend->settings->borrow_exclusive()->r_fog_enabled = false;
  single.draw(frame);
  for (int k = 0; k < 2; ++k) {
    const FrameStatistics statistics = threaded.draw(frame);
    EXPECT_GT(statistics.visible_mirror_triangles, 0u);
    EXPECT_GT(statistics.visible_semitransparent_triangles, 0u);
    EXPECT_EQ(statistics.decals, 2 * 2 * workers);  // by the reflection and the main pass of each worker
  }
  EXPECT_EQ(threaded.screenshot().pixels, single.screenshot().pixels);
  threaded.settings->borrow_exclusive()->r_fog_enabled = true;
  for (int k = 0; k < 2; ++k) EXPECT_GT(threaded.draw(frame).visible_local_fog_volumes, 0u);
}

TEST_P(ThreadedRenderer, DestroyingRightAfterConstructionEndsEveryWorker) {
  {
    // The libraries under the window may start threads of their own the first time (the
    // sanitizers' too); only the workers must be gone again.
    test::Backend warm_up(test::add_flat_room_scene, 320, 200, GetParam(), GetParam());
    destroy_video_backend(warm_up.backend);
  }
  const std::size_t before = test::thread_count();
  test::Backend threaded(test::add_flat_room_scene, 320, 200, GetParam(), GetParam());
  ASSERT_NE(threaded.threaded(), nullptr);
  destroy_video_backend(threaded.backend);
  EXPECT_EQ(test::thread_count(), before);
}

INSTANTIATE_TEST_SUITE_P(Workers, ThreadedRenderer, testing::Values(2u, 8u, 32u));

}  // namespace
}  // namespace vb
