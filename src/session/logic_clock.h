#pragma once

#include <cstdint>

namespace vb {

// The logic clock is the session's f32 count of game time in ticks of 1/30 s; its fraction,
// fmod(clock, 1), is where the frame lies between two ticks.

// Ticks of one frame can be at most this many; later ones are dropped, not postponed.
inline constexpr std::uint32_t kMaxTicksPerFrame = 5;

// Advances the clock by one frame of `frame_time` seconds (already clamped by the caller) at
// the game speed (used clamped to 0.1..10) and returns the number of ticks due: 1 when
// `one_tick_per_frame`, else the whole ticks crossed, at most kMaxTicksPerFrame. The clock is
// then brought below 1024 by whole multiples of 1024, which changes neither tick counts nor
// the fraction but keeps the f32 fine enough to go on advancing in long sessions.
std::uint32_t advance_logic_clock(float& clock, float frame_time, float game_speed, bool one_tick_per_frame);

// fmod(clock, 1): the interpolation fraction every reader of the clock uses.
float logic_clock_fraction(float clock);

}  // namespace vb
