/*
 * Advances the fractional tick clock by each frame's time, scaled by game speed, and counts the
 * whole ticks that frame crossed.
 */
#include "session/logic_clock.h"

#include <algorithm>

#include "common/f32_convert.h"
#include "common/f32_math.h"

namespace vb {

namespace {

constexpr float kTicksPerSecond = 30;
// A power of two: subtracting multiples of it is exact and keeps every fraction.
constexpr float kClockPeriod = 1024;

}  // namespace

std::uint32_t advance_logic_clock(float& clock, float frame_time, float game_speed, bool one_tick_per_frame) {
  const float speed = std::max(std::min(game_speed, 10.0f), 0.1f);
  const float old_clock = clock;
  const float new_clock = old_clock + frame_time * kTicksPerSecond * speed;
  std::uint32_t ticks = 1;
  if (!one_tick_per_frame) {
    // The count uses the clock before it is wrapped. For example, 1023.6 plus 0.5 gives 1024.1,
    // and trunc 1024 minus 1023 is one tick; only afterwards does the clock drop to about 0.1.
    const std::int32_t crossed = saturating_f32_to_i32(f32_trunc(new_clock) - f32_trunc(old_clock));
    ticks = crossed <= 0 ? 0 : std::min(static_cast<std::uint32_t>(crossed), kMaxTicksPerFrame);
  }
  clock = new_clock >= kClockPeriod ? f32_fmod(new_clock, kClockPeriod) : new_clock;
  return ticks;
}

float logic_clock_fraction(float clock) { return f32_fmod(clock, 1.0f); }

}  // namespace vb
