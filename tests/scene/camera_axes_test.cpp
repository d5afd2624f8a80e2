#include "scene/camera_axes.h"

#include <gtest/gtest.h>

namespace vb {
namespace {

TEST(CameraAxes, LevelViewAlongYAndTurnedRolledPitchedStaysOrthonormal) {
  FrameDescription frame;
  // Yaw 0, pitch 0: x along world x, the view along world y, screen up is world -z (z grows down).
  const std::array<Vec3, 3> level = camera_axes(frame);
  EXPECT_NEAR(level[0][0], 1.0f, 1e-6f);
  EXPECT_NEAR(level[2][1], 1.0f, 1e-6f);
  EXPECT_NEAR(level[1][2], -1.0f, 1e-6f);
  frame.camera_yaw = 0.7f;
  frame.camera_pitch = -0.4f;
  frame.camera_roll = 0.2f;
  const std::array<Vec3, 3> turned = camera_axes(frame);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      EXPECT_NEAR(vector_math::dot(turned[i], turned[j]), i == j ? 1.0f : 0.0f, 1e-5f) << i << ", " << j;
    }
  }
}

}  // namespace
}  // namespace vb
