/*
 * Checks the software frame drawer. fit_video_frame scales a frame into a window with whole-number
 * width, height and offsets that keep its aspect ratio. SoftwareVideoFrameDrawer takes frames
 * through set_frame and paints them into a test window's surface on draw. Frames arrive as four
 * bytes a pixel and land in the surface as 32-bit words. Before any valid frame the window is left
 * alone, and a refused frame keeps the previous one.
 */
#include <gtest/gtest.h>

#include "software/software_video_frame_drawer.h"
#include "video_driver.h"

namespace vb {
namespace {

TEST(SoftwareVideoFrames, FitKeepsTheAspectRatioWithExactIntegers) {
  struct Case {
    PixelSize frame, window;
    VideoFrameFit fit;
  };
  // Each fit is width, height, x, y. 320 x 200 in 1280 x 720 is bound by height: 720 / 200 = 3.6,
  // so it is 1152 wide, centred at (1280 - 1152) / 2 = 64. In 640 x 480 the same frame is bound by
  // width at twice its size, 400 high, at y 40. For 1 x 100000 the width rounds down to 0, still
  // centred at x 320.
  const Case cases[] = {
      {{320, 200}, {1280, 720}, {1152, 720, 64, 0}},
      {{640, 480}, {640, 480}, {640, 480, 0, 0}},
      {{640, 480}, {1920, 1080}, {1440, 1080, 240, 0}},
      {{320, 200}, {640, 480}, {640, 400, 0, 40}},
      {{1, 100000}, {640, 480}, {0, 480, 320, 0}},  // too tall: nothing is drawn
      {{0, 10}, {640, 480}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const VideoFrameFit fit = fit_video_frame(c.frame, c.window);
    EXPECT_EQ(fit.width, c.fit.width) << c.frame.width << "x" << c.frame.height;
    EXPECT_EQ(fit.height, c.fit.height) << c.frame.width << "x" << c.frame.height;
    EXPECT_EQ(fit.x, c.fit.x) << c.frame.width << "x" << c.frame.height;
    EXPECT_EQ(fit.y, c.fit.y) << c.frame.width << "x" << c.frame.height;
  }
  // 640 columns over 1440: the last drawn column takes source column 639.
  const std::uint64_t xstep = (std::uint64_t{640} << 16) / 1440;
  EXPECT_EQ((xstep * 1439) >> 16, 639u);
}

// Frame pixel (x, y) holds the bytes x, y, 9, 200, so each drawn surface word shows which frame
// pixel it came from. x and y wrap past 255, which these small frames never reach.
std::vector<std::uint8_t> frame_bytes(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> bytes;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) bytes.insert(bytes.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 9, 200});
  }
  return bytes;
}

TEST(SoftwareVideoFrames, NothingBeforeTheFirstFrameThenFittedBetweenBlackBars) {
  test::TestWindow window(16, 12, 0x77777777u);
  ASSERT_TRUE(window.ok());
  SoftwareVideoFrameDrawer drawer(window.window);
  drawer.draw();
  EXPECT_EQ(window.pixel(0, 0), 0x77777777u);  // not even cleared
  const std::vector<std::uint8_t> bytes = frame_bytes(8, 4);
  // 8 x 4 x 4 = 128 bytes, matching the size, so the frame is accepted.
  drawer.set_frame(PixelSize{8, 4}, bytes);
  drawer.draw();
  // 8 x 4 in 16 x 12: 16 x 8 at row 2, each frame pixel doubled; black bars above and below.
  EXPECT_EQ(window.pixel(0, 0), 0u);
  EXPECT_EQ(window.pixel(0, 11), 0u);
  // The bytes x, y, 9, 200 arrive as 200 << 24 | x << 16 | y << 8 | 9. Surface (0, 2) is the
  // picture's top-left, frame pixel (0, 0).
  EXPECT_EQ(window.pixel(0, 2), 0xC8000009u);
  // Surface (15, 9) maps to frame (15 / 2, (9 - 2) / 2) = (7, 3), the frame's last pixel.
  EXPECT_EQ(window.pixel(15, 9), 0xC8070309u);
  // Surface (3, 5) maps to frame (1, 1).
  EXPECT_EQ(window.pixel(3, 5), 0xC8010109u);
}

TEST(SoftwareVideoFrames, FramesOfTheWrongByteCountAreRefused) {
  test::TestWindow window(8, 4, 0);
  ASSERT_TRUE(window.ok());
  SoftwareVideoFrameDrawer drawer(window.window);
  const std::vector<std::uint8_t> good = frame_bytes(8, 4);
  drawer.set_frame(PixelSize{8, 4}, good);
  // One byte short of the 128 the size needs, so it must be refused.
  std::vector<std::uint8_t> short_frame(good.begin(), good.end() - 1);
  drawer.set_frame(PixelSize{8, 4}, short_frame);
  // 0x10000 x 0x10001 is 0x100010000 pixels, more than 32 bits hold. The 128 good bytes must not
  // pass through a wrapped product.
  drawer.set_frame(PixelSize{0x10000, 0x10001}, good);  // a size whose product passes 32 bits
  EXPECT_EQ(drawer.frame_size(), (PixelSize{8, 4}));
  drawer.draw();
  // The window matches the frame one to one, so its last pixel shows frame pixel (7, 3) of the
  // kept frame.
  EXPECT_EQ(window.pixel(7, 3), 0xC8070309u);
}

}  // namespace
}  // namespace vb
