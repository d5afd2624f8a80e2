#include "scene/frame_interpolation.h"

#include <gtest/gtest.h>

namespace vb {
namespace {

TEST(WrapAngle, BringsDifferencesIntoTheHalfOpenTurnAroundZero) {
  constexpr float kPi = 3.1415927f;
  const std::vector<std::pair<float, float>> cases{
      {0, 0}, {1, 1}, {-1, -1}, {-6.2f, 0.08318548f}, {6.2f, -0.08318548f}, {4, -2.2831853f}, {-4, 2.2831853f},
      {-7.0f, -0.7168145f}};
  for (const auto& [difference, wrapped] : cases) {
    EXPECT_NEAR(wrap_angle(difference), wrapped, 1e-5f) << difference;
    EXPECT_GE(wrap_angle(difference), -kPi);
    EXPECT_LT(wrap_angle(difference), kPi);
  }
}

TEST(Flicker, IsOneAtTimeZeroAndStaysNearIt) {
  EXPECT_EQ(flicker(0), 1.0f);
  for (float t = 0; t < 500; t += 3.7f) {
    EXPECT_GE(flicker(t), 1.0f - 0.455f);
    EXPECT_LE(flicker(t), 1.0f + 0.455f);
  }
}

struct BlendCase {
  FrameBlend previous;
  FrameBlend current;
  float f;
  FrameBlend expected;
};

class BlendAnimationFrames : public ::testing::TestWithParam<BlendCase> {};

TEST_P(BlendAnimationFrames, KeepsTheTwoHeaviestFrames) {
  const BlendCase& c = GetParam();
  const FrameBlend blended = blend_animation_frames(c.previous, c.current, c.f);
  EXPECT_EQ(blended.a, c.expected.a);
  EXPECT_EQ(blended.b, c.expected.b);
  EXPECT_FLOAT_EQ(blended.mix, c.expected.mix);
}

INSTANTIATE_TEST_SUITE_P(
    Poses, BlendAnimationFrames,
    ::testing::Values(
        // One frame only: that frame with mix 0.5.
        BlendCase{{5, 5, 0.5f}, {5, 5, 0.5f}, 0.3f, {5, 5, 0.5f}},
        // 1: 0.25, 2: 0.25 + 0.25, 3: 0.25.
        BlendCase{{1, 2, 0.5f}, {2, 3, 0.5f}, 0.5f, {2, 1, 0.25f / 0.75f}},
        // At f = 0 the previous pose is the whole weight.
        BlendCase{{7, 8, 0.25f}, {1, 2, 0.5f}, 0, {7, 8, 0.25f}},
        // At f = 1 the current one; the previous frames weigh nothing and stay behind.
        BlendCase{{7, 8, 0.5f}, {1, 2, 0.5f}, 1, {1, 2, 0.5f}},
        // Equal weights keep list order: a before d.
        BlendCase{{4, 4, 0.5f}, {9, 9, 0.5f}, 0.5f, {4, 9, 0.5f}},
        // Two weightless frames: the divisor does not fall below 1/1024.
        BlendCase{{3, 3, 0}, {6, 6, 0}, 0, {3, 6, 0}}));

}  // namespace
}  // namespace vb
