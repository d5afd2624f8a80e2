/*
 * Checks that video_frame_scale gives the frame's extent in device units, where 2 spans the whole
 * window. One axis always reaches 2, and the other shrinks to keep the frame's aspect.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "opengl/gl_video_frame_drawer.h"

namespace vb {
namespace {

struct FitCase {
  PixelSize frame;
  PixelSize window;
  float scale_x;
  float scale_y;
};

TEST(VideoFrameScale, FillsTheWholeWidthOrHeightKeepingTheAspect) {
  for (const FitCase& c :
       {FitCase{{320, 200}, {1920, 1080}, 1.8f, 2.0f}, FitCase{{640, 240}, {640, 480}, 2.0f, 1.0f},
        FitCase{{640, 480}, {640, 480}, 2.0f, 2.0f}, FitCase{{320, 200}, {640, 480}, 2.0f, 5.0f / 3.0f}}) {
    // For 320x200 in 640x480 the width limits: doubling gives 640x400, and 400 of 480 rows is 5/3
    // of the full span 2.
    const std::array<float, 2> scale = video_frame_scale(c.frame, c.window);
    EXPECT_FLOAT_EQ(scale[0], c.scale_x) << c.frame.width << "x" << c.frame.height;
    EXPECT_FLOAT_EQ(scale[1], c.scale_y) << c.frame.width << "x" << c.frame.height;
  }
}

}  // namespace
}  // namespace vb
