/*
 * Tests GlVideoFrameDrawer, which fits a cut-scene frame into the window at its own aspect ratio
 * with black bars. Each test draws through a ScreenshotAtPresent wrapper, because what draw
 * presents can only be read back before the swap. The window is first cleared white, so black bars
 * show that the drawer clears on its own. Frames are set with set_frame and shown by draw, and a
 * frame whose pixels do not match its size is refused.
 */
#include "opengl/gl_video_frame_drawer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "opengl/display/gl_test_window.h"

namespace vb {
namespace {

using test::kBlack;
using test::kBlue;
using test::kRed;
using test::pixel_at;
using test::rgb_of;
using test::Rgba;

// Top half red, bottom half blue; rows top first as cut-scenes give them.
Bytes top_red_frame(std::uint32_t width, std::uint32_t height) {
  Bytes pixels;
  for (std::uint32_t y = 0; y < height; ++y) {
    // The first height / 2 rows given are red, and the rows given first become the top of the
    // picture.
    const Rgba colour = y < height / 2 ? kRed : kBlue;
    for (std::uint32_t x = 0; x < width; ++x) pixels.insert(pixels.end(), {colour[0], colour[1], colour[2], 255});
  }
  return pixels;
}

struct VideoFrames : ::testing::Test {
  std::shared_ptr<test::ScreenshotAtPresent> open(PixelSize size) {
    window = test::open_gl_test_window(size);
    if (!window) return nullptr;
    // White, so that any black read back has to come from the drawer.
    window->clear(RgbaColour{255, 255, 255, 255});
    return std::make_shared<test::ScreenshotAtPresent>(window);
  }
  std::shared_ptr<GlSystemWindow> window;
};

#define VB_OPEN_SHOOTING_WINDOW(shooting, size) \
  auto shooting = open(size);                   \
  if (!shooting) GTEST_SKIP() << "no OpenGL 3.3 window can be opened here"

TEST_F(VideoFrames, A320By200FrameInA1920By1080WindowHasBarsOf96PixelsLeftAndRight) {
  VB_OPEN_SHOOTING_WINDOW(shooting, (PixelSize{1920, 1080}));
  GlVideoFrameDrawer drawer(shooting);
  // Scaled by height, 1080 / 200 = 5.4, the frame is 1728 wide: (1920 - 1728) / 2 = 96 pixels of
  // bar on each side, with the picture at x 96..1823.
  drawer.set_frame(PixelSize{320, 200}, top_red_frame(320, 200));
  drawer.draw();
  ASSERT_EQ(shooting->presents, 1);

  const RgbaImage& shot = shooting->shot;
  EXPECT_EQ(rgb_of(pixel_at(shot, 95, 800)), kBlack);
  EXPECT_EQ(rgb_of(pixel_at(shot, 96, 800)), kRed);
  EXPECT_EQ(rgb_of(pixel_at(shot, 1823, 1079)), kRed);
  EXPECT_EQ(rgb_of(pixel_at(shot, 1824, 800)), kBlack);
  EXPECT_EQ(rgb_of(pixel_at(shot, 96, 0)), kBlue);  // the first row given is at the top
  EXPECT_EQ(rgb_of(pixel_at(shot, 1000, 200)), kBlue);
}

TEST_F(VideoFrames, AWideFrameHasBarsAboveAndBelow) {
  VB_OPEN_SHOOTING_WINDOW(shooting, (PixelSize{640, 480}));
  GlVideoFrameDrawer drawer(shooting);
  // Scaled by width at 1, the frame is 240 tall: bars of (480 - 240) / 2 = 120 rows, with the
  // picture at y 120..359.
  drawer.set_frame(PixelSize{640, 240}, top_red_frame(640, 240));
  drawer.draw();

  const RgbaImage& shot = shooting->shot;
  EXPECT_EQ(rgb_of(pixel_at(shot, 320, 119)), kBlack);
  EXPECT_EQ(rgb_of(pixel_at(shot, 320, 120)), kBlue);
  EXPECT_EQ(rgb_of(pixel_at(shot, 0, 359)), kRed);
  EXPECT_EQ(rgb_of(pixel_at(shot, 320, 360)), kBlack);
}

TEST_F(VideoFrames, BeforeAnyFrameAndAfterARefusedOneOnlyTheBlackClearIsPresented) {
  VB_OPEN_SHOOTING_WINDOW(shooting, (PixelSize{320, 200}));
  GlVideoFrameDrawer drawer(shooting);
  // With no frame set, draw still clears to black and presents.
  drawer.draw();
  EXPECT_EQ(rgb_of(pixel_at(shooting->shot, 160, 100)), kBlack);

  drawer.set_frame(PixelSize{4, 4}, top_red_frame(4, 4));
  // 64 bytes cannot fill 400 x 400, so the frame is refused and the earlier 4 x 4 one stays.
  drawer.set_frame(PixelSize{400, 400}, top_red_frame(4, 4));  // too few pixels for its size
  EXPECT_EQ(drawer.frame_size(), (PixelSize{4, 4}));
  drawer.draw();
  // Scaled by height (50), the 4 x 4 frame covers x 60..259; its top row, which is red, is at the
  // window's top.
  EXPECT_EQ(rgb_of(pixel_at(shooting->shot, 160, 199)), kRed);
  EXPECT_EQ(shooting->presents, 2);
}

}  // namespace
}  // namespace vb
