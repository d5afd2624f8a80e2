// The single-thread renderer asks the stop check itself, before each model, as the threaded
// renderer's workers read their give-up flag: a yes gives the frame up there.
#include <gtest/gtest.h>

#include <cstddef>

#include "backend_support.h"
#include "boxes_in_view.h"

namespace vb {
namespace {

constexpr std::size_t kBoxes = 400;

struct SingleThreadStop : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(backend.single());
    whole = backend.draw(frame);
    ASSERT_FALSE(whole.given_up);
    ASSERT_GT(whole.visible_models, kBoxes / 2);
    picture = backend.screenshot().pixels;
  }
  WorldRenderer& renderer() { return *backend.backend.world_renderer; }

  const FrameDescription frame = test::flat_room_with_boxes(kBoxes);
  test::Backend backend{test::add_flat_room_with_a_box_model, 320, 200, 1};
  FrameStatistics whole;
  std::vector<std::uint8_t> picture;
};

TEST_F(SingleThreadStop, ACheckThatNeverFiresIsAskedBeforeEveryModelAndChangesNothing) {
  std::size_t asked = 0;
  renderer().set_draw_stop([&asked] {
    ++asked;
    return false;
  });
  backend.backend.window->clear(RgbaColour{});
  EXPECT_EQ(backend.draw(frame), whole);
  EXPECT_EQ(backend.screenshot().pixels, picture);
  EXPECT_GE(asked, kBoxes);
}

// Only the models before the ask that fired are drawn, the check is not asked again in that
// frame, and the next frame without it is drawn whole.
TEST_F(SingleThreadStop, ACheckThatFiresGivesTheFrameUpBeforeTheNextModel) {
  for (const std::size_t at : {std::size_t{1}, std::size_t{10}, kBoxes / 2}) {
    std::size_t asked = 0;
    renderer().set_draw_stop([&asked, at] { return ++asked == at; });
    const FrameStatistics given_up = backend.draw(frame);
    EXPECT_TRUE(given_up.given_up) << "at ask " << at;
    EXPECT_EQ(asked, at);
    EXPECT_LT(given_up.visible_models, at);
  }
  renderer().set_draw_stop({});
  EXPECT_EQ(backend.draw(frame), whole);
  EXPECT_EQ(backend.screenshot().pixels, picture);
}

}  // namespace
}  // namespace vb
