// A frame description rebuilt every frame into the same storage allocates nothing once warmed
// up.

#include <gtest/gtest.h>

#include "scene/frame_builder.h"
#include "support/busy_frame_scene.h"
// The benchmarks' counting replacement of the global allocation functions.
#include "../../bench/allocation_counter.h"

namespace vb {
namespace {

TEST(FrameAllocation, WarmedUpBuildAllocatesNothing) {
  test::BusyFrameScene scene = test::make_busy_frame_scene(200);
  scene.settings.g_debug_show_entity_bounding_boxes = true;
  const FrameWorldStates states{&scene.current, &scene.previous, &scene.extrapolated, &scene.former};
  FrameDescription frame;
  FrameBuildScratch scratch;
  const auto build = [&](float f) {
    build_frame_description(scene.settings, scene.camera, scene.params, &scene.level, f, &states, frame, scratch);
  };
  const std::size_t cold = bench::allocation_count();
  build(0.25f);
  EXPECT_GT(bench::allocation_count(), cold);  // the count sees the lists grow
  build(0.5f);
  ASSERT_GT(frame.sprites.size(), 2000u);
  ASSERT_GT(frame.models.size(), 400u);
  ASSERT_FALSE(frame.dynamic_lights.empty());

  const std::size_t before = bench::allocation_count();
  build(0.75f);
  build(0.125f);
  EXPECT_EQ(bench::allocation_count() - before, 0u);
}

}  // namespace
}  // namespace vb
