/*
 * Checks two functions. cutscene_frame_rate takes the first usable rate among the real base rate,
 * the average rate and the inverted time base, and falls back to 15/1. cutscene_frame_due turns an
 * audio clock, counted in samples at a sample rate, into the index of the picture due.
 */
#include "cutscene/cutscene_frame_rate.h"

#include <gtest/gtest.h>

namespace vb {
namespace {

TEST(CutsceneFrameRate, FallsBackFromTheRealBaseRateToTheAverageToTheTimeBaseTo15) {
  struct Case {
    FrameRate real_base, average, time_base, expected;
  };
  // Each row makes one more source unusable. A zero or negative numerator or denominator falls
  // through, so {-15,1} and {15,-1} are skipped. A 0/1 time base would invert to 1/0, which leaves
  // 15/1.
  const Case cases[] = {
      {{15, 1}, {25, 1}, {1, 30}, {15, 1}},
      {{0, 1}, {25, 1}, {1, 30}, {25, 1}},
      {{15, 0}, {25, 1}, {1, 30}, {25, 1}},
      {{0, 0}, {0, 1}, {1, 30}, {30, 1}},
      {{0, 0}, {25, 0}, {1001, 30000}, {30000, 1001}},
      {{-15, 1}, {15, -1}, {0, 1}, {15, 1}},
      {{0, 0}, {0, 0}, {0, 0}, {15, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cutscene_frame_rate(c.real_base, c.average, c.time_base), c.expected)
        << c.real_base.numerator << "/" << c.real_base.denominator << " " << c.average.numerator << "/"
        << c.average.denominator << " " << c.time_base.numerator << "/" << c.time_base.denominator;
  }
}

TEST(CutsceneFrameRate, PictureKIsDueOnceKOverTheRateSecondsHavePlayed) {
  EXPECT_EQ(cutscene_frame_due(0, {15, 1}, 22050), 0u);
  // At 15 frames per second and 22050 Hz a picture lasts 22050 / 15 = 1470 samples, so sample 1469
  // still belongs to picture 0.
  EXPECT_EQ(cutscene_frame_due(1469, {15, 1}, 22050), 0u);
  EXPECT_EQ(cutscene_frame_due(1470, {15, 1}, 22050), 1u);
  // One second at 30000/1001 (29.97) frames per second truncates to picture 29.
  EXPECT_EQ(cutscene_frame_due(44100, {30000, 1001}, 44100), 29u);
  // The largest clock and rate do not overflow.
  EXPECT_EQ(cutscene_frame_due(0xffffffffu, {0x7fffffff, 1}, 1), 0xffffffffull * 0x7fffffffull);
  // The clock divided by 0x7fffffff times the rate is below one, so the result is 0.
  EXPECT_EQ(cutscene_frame_due(0xffffffffu, {1, 0x7fffffff}, 0xffffffffu), 0u);
}

}  // namespace
}  // namespace vb
