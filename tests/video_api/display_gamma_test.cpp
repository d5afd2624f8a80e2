/*
 * Checks that clamp_display_gamma turns NaN into 1 and clamps every other value, infinities
 * included, into 0.25 to 2. take_display_gamma returns that same value and writes it back into
 * r_gamma.
 */
#include "video_api/display_gamma.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vb {
namespace {

TEST(DisplayGamma, NanBecomesOneAndOtherValuesAreClampedToTheWindowsRange) {
  struct Case {
    float stored;
    float applied;
  };
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // For example 3 becomes 2, 0.1 becomes 0.25 and the bounds 0.25 and 2 stay as they are.
  for (const Case c : {Case{std::nanf(""), 1.0f}, Case{3.0f, 2.0f}, Case{0.1f, 0.25f}, Case{-kInfinity, 0.25f},
                       Case{kInfinity, 2.0f}, Case{1.5f, 1.5f}, Case{0.25f, 0.25f}, Case{2.0f, 2.0f}}) {
    EXPECT_EQ(clamp_display_gamma(c.stored), c.applied) << c.stored;
    SharedSettings settings;
    settings.borrow_exclusive()->r_gamma = c.stored;
    EXPECT_EQ(take_display_gamma(settings), c.applied) << c.stored;
    EXPECT_EQ(settings.borrow()->r_gamma, c.applied) << c.stored;
  }
}

}  // namespace
}  // namespace vb
