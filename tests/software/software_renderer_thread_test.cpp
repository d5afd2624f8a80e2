#include <gtest/gtest.h>

#include "backend_support.h"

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

TEST_P(ThreadedRenderer, DestroyingRightAfterConstructionEndsEveryWorker) {
  const std::size_t before = test::thread_count();
  test::Backend threaded(test::add_flat_room_scene, 320, 200, GetParam(), GetParam());
  ASSERT_NE(threaded.threaded(), nullptr);
  destroy_video_backend(threaded.backend);
  EXPECT_EQ(test::thread_count(), before);
}

INSTANTIATE_TEST_SUITE_P(Workers, ThreadedRenderer, testing::Values(2u, 8u, 32u));

}  // namespace
}  // namespace vb
