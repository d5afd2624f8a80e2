#include "session/logic_clock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vb {
namespace {

TEST(LogicClock, TicksOfAFrame) {
  struct Case {
    float clock;
    float frame_time;
    float game_speed;
    bool one_tick_per_frame;
    std::uint32_t ticks;
    float clock_after;
  };
  const Case cases[] = {
      {0, 1.0f / 30, 1, false, 1, 1.0f / 30 * 30},
      {0.5f, 1.0f / 64, 1, false, 0, 0.96875f},
      {0.75f, 1.0f / 64, 1, false, 1, 1.21875f},
      {0, 0.1f, 1, false, 3, 0.1f * 30},
      {0, 0.1f, 10, false, 5, 0.1f * 30 * 10},  // 30 due, 5 run, the clock keeps the full advance
      {0, 0.1f, 50, false, 5, 0.1f * 30 * 10},  // speed used as 10
      {0, 0.1f, 0.01f, false, 0, 0.1f * 30 * 0.1f},  // speed used as 0.1
      {0, 0.0001f, 1, true, 1, 0.0001f * 30},
      {5.5f, 0.1f, 10, true, 1, 5.5f + 0.1f * 30 * 10},
      {0, 0.2f, 1, false, 5, 6},  // 6 due: 5 run
  };
  for (const Case& c : cases) {
    float clock = c.clock;
    EXPECT_EQ(advance_logic_clock(clock, c.frame_time, c.game_speed, c.one_tick_per_frame), c.ticks)
        << c.clock << " " << c.frame_time << " " << c.game_speed;
    EXPECT_EQ(clock, c.clock_after) << c.clock << " " << c.frame_time << " " << c.game_speed;
  }
}

TEST(LogicClock, StaysBelow1024WithTicksAndFractionUnchanged) {
  float clock = 1023.9f;
  const float unreduced = clock + 0.01f * 30;
  EXPECT_EQ(advance_logic_clock(clock, 0.01f, 1, false), 1u);
  EXPECT_LT(clock, 1024.0f);
  EXPECT_EQ(clock, unreduced - 1024);
  EXPECT_EQ(logic_clock_fraction(clock), std::fmod(unreduced, 1.0f));

  // Landing exactly on the period.
  clock = 1023.5f;
  EXPECT_EQ(advance_logic_clock(clock, 1.0f / 60, 1, false), 1u);
  EXPECT_EQ(clock, 0.0f);
}

TEST(LogicClock, KeepsCountingOverTenMillionFrames) {
  // 1/256 s at speed 1 is 0.1171875 ticks, exact in f32 while the clock stays small: the tick
  // total is exact, where an unreduced f32 clock would fall behind and then stand still.
  float clock = 0;
  std::uint64_t ticks = 0;
  constexpr std::uint64_t kFrames = 10'000'000;
  for (std::uint64_t frame = 0; frame < kFrames; ++frame) ticks += advance_logic_clock(clock, 1.0f / 256, 1, false);
  EXPECT_EQ(ticks, kFrames * 15 / 128);
  EXPECT_EQ(clock, static_cast<float>(kFrames * 15 % (1024 * 128)) / 128);

  // A frame time that is not exact still gives ticks at the rate of game time.
  clock = 0;
  ticks = 0;
  for (std::uint64_t frame = 0; frame < kFrames; ++frame) ticks += advance_logic_clock(clock, 1.0f / 144, 1, false);
  const double expected = static_cast<double>(kFrames) * 30 / 144;
  EXPECT_NEAR(static_cast<double>(ticks), expected, expected * 1e-4);
  EXPECT_LT(clock, 1024.0f);
}

}  // namespace
}  // namespace vb
