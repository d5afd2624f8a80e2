/*
 * Checks the helpers that turn a measured frame into game ticks and display values. A frame's raw
 * duration goes through clamp_frame_time, then advance_logic_clock adds it, times the clamped game
 * speed, times 30 to a running clock and returns how many ticks to run, at most five. The other
 * tests cover the FPS readout text, the frame-limit sleep, the GUI scale and two ways a
 * PlayerCommand is trimmed: for predicted ticks, and after a frame's first tick.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "program/frame_timing.h"
#include "session/logic_clock.h"

namespace vb {
namespace {

TEST(FrameTiming, TickCountsFollowTheGameSpeed) {
  struct Case {
    float raw_frame, speed;
    bool one_per_frame;
    std::uint32_t ticks;
    float clock_after;
  };
  // Each case starts the clock at 0. For example, 0.1 s at speed 10 adds 0.1 × 10 × 30 = 30, but
  // only 5 ticks run; 0.5 s is cut to 0.1 s, which gives 3 ticks at speed 1.
  const Case cases[] = {
      {0.1f, 10.0f, false, 5, 30.0f},   // 30 due, 5 run, the clock keeps the whole advance
      {0.5f, 1.0f, false, 3, 3.0f},     // a long frame counts as 0.1 s
      {0.1f, 0.01f, false, 0, 0.3f},    // below 0.1 acts as 0.1
      {0.1f, 50.0f, false, 5, 30.0f},   // above 10 acts as 10
      {1.0f / 30, 1.0f, false, 1, 1.0f},
      {0.00001f, 1.0f, false, 0, 0.003f},  // a frame counts at least 0.1 ms
      {0.1f, 10.0f, true, 1, 30.0f},    // one tick per frame whatever the time
      {0.00001f, 1.0f, true, 1, 0.003f},
  };
  for (const Case& c : cases) {
    float clock = 0;
    EXPECT_EQ(advance_logic_clock(clock, clamp_frame_time(c.raw_frame), c.speed, c.one_per_frame), c.ticks)
        << c.raw_frame << " s at " << c.speed;
    EXPECT_NEAR(clock, c.clock_after, 1e-4f) << c.raw_frame << " s at " << c.speed;
  }
}

TEST(FrameTiming, TicksBeyondTheFifthAreDroppedNotPostponed) {
  // 0.5 plus 0.1 × 3 × 30 gives 9.5: nine whole ticks are crossed, five run, the other four are
  // lost, and the fraction stays 0.5.
  float clock = 0.5f;
  EXPECT_EQ(advance_logic_clock(clock, 0.1f, 3.0f, false), 5u);  // 9 crossed
  EXPECT_NEAR(logic_clock_fraction(clock), 0.5f, 1e-5f);
  EXPECT_EQ(advance_logic_clock(clock, 1.0f / 30, 1.0f, false), 1u);  // the next frame runs its own only
}

TEST(FrameTiming, FpsTextBeforeAndAfterTheFirstHundredFrames) {
  FpsMeter meter;
  // The average stays zero until the hundredth frame, which sets it and restarts the frame count.
  for (int i = 0; i < 99; ++i) add_frame_time(meter, 1.0f / 60);
  EXPECT_EQ(fps_text(meter.average), "0000.00ms\n000.00fps");
  add_frame_time(meter, 1.0f / 60);
  EXPECT_EQ(meter.frames, 0u);
  EXPECT_EQ(fps_text(meter.average), "0016.67ms\n060.00fps");
  EXPECT_EQ(fps_text(0.25f), "0250.00ms\n004.00fps");
  EXPECT_EQ(fps_text(12.5f), "2500.00ms\n000.08fps");  // 12500 ms keeps its last four digits
  EXPECT_EQ(fps_text(0.0001f), "0000.10ms\n000.00fps");  // 10000 fps cut at the front
  std::string reused = "the longer text of another diagnostic line";
  write_fps_text(reused, 0.25f);
  EXPECT_EQ(reused, "0250.00ms\n004.00fps");
}

TEST(FrameTiming, FrameLimitSleepsWholeMillisecondsAndClampsTheRate) {
  struct Case {
    float elapsed;
    std::uint32_t max_fps, delay;
  };
  // The delay is the frame's budget of 1000 / fps ms minus the elapsed time, cut to whole
  // milliseconds. At 60 fps, 16.67 − 10 = 6.67 gives 6, and an elapsed 17 ms, past the budget,
  // gives 0.
  const Case cases[] = {
      {0.0f, 60, 16}, {0.010f, 60, 6}, {0.017f, 60, 0}, {0.0f, 240, 4},
      {0.0f, 0, 100},  // 0 acts as 10
      {0.0f, 1000, 2},  // 1000 acts as 500
      {0.5f, 10, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frame_limit_delay_ms(c.elapsed, c.max_fps), c.delay) << c.elapsed << " at " << c.max_fps;
  }
  EXPECT_EQ(clamp_max_fps(0), 10u);
  EXPECT_EQ(clamp_max_fps(1000), 500u);
  EXPECT_EQ(clamp_max_fps(144), 144u);
}

TEST(FrameTiming, GuiScaleIsNeverZero) {
  EXPECT_EQ(gui_scale(1280, 720), 2u);
  EXPECT_EQ(gui_scale(640, 480), 1u);
  // A width of 399 still gives a scale of 1.
  EXPECT_EQ(gui_scale(399, 2000), 1u);
  EXPECT_EQ(gui_scale(1920, 1080), 3u);
}

TEST(FrameTiming, ExtrapolationCommandKeepsTheViewAndHeldButtonsOnly) {
  PlayerCommand command;
  command.yaw = 1.5f;
  command.pitch = -0.25f;
  command.forward = 1;
  command.strafe = -1;
  command.vertical = -1;
  command.move_up = 1;
  command.move_down = 1;
  command.run = 1;
  command.attack = 1;
  command.kick = 1;
  command.weapon_choice = 3;
  command.next_weapon = 1;
  command.jetpack = 1;
  // Only the view angles and the held buttons move_down, run, attack and kick carry into a
  // predicted tick.
  PlayerCommand expected;
  expected.yaw = 1.5f;
  expected.pitch = -0.25f;
  expected.move_down = 1;
  expected.run = 1;
  expected.attack = 1;
  expected.kick = 1;
  const PlayerCommand result = extrapolation_command(command);
  EXPECT_EQ(std::memcmp(&result, &expected, sizeof result), 0);
}

TEST(FrameTiming, OneShotInputsActInTheFirstTickOnly) {
  PlayerCommand command;
  command.forward = 1;
  command.attack = 1;
  command.weapon_choice = 2;
  command.previous_weapon = command.next_weapon = command.inventory_use = command.inventory_previous = 1;
  command.inventory_next = command.acid_protection_suit = command.night_vision = command.infrared_vision = 1;
  command.flashlight = command.jetpack = 1;
  clear_one_shot_inputs(command);
  PlayerCommand expected;
  expected.forward = 1;
  expected.attack = 1;
  EXPECT_EQ(std::memcmp(&command, &expected, sizeof command), 0);
}

}  // namespace
}  // namespace vb
