#pragma once

#include <cstdint>
#include <string>

#include "world_state/player_command.h"

namespace vb {

// The arithmetic of one frame of the main loop, kept free of SDL so it can be checked alone.

// The frame time the world sees: within 0.0001..0.1 s, so below 10 frames per second the game
// runs slower instead of taking ever longer steps.
float clamp_frame_time(float raw_seconds);

// The frame-rate meter: raw frame times summed over 100 frames give one average.
struct FpsMeter {
  std::uint64_t frames = 0;
  float sum = 0;      // seconds since the last average
  float average = 0;  // seconds per frame; 0 until the first 100 frames
};
void add_frame_time(FpsMeter& meter, float raw_seconds);

// "0016.67ms\n060.00fps": four and three integer digits (cut at the front), two decimals;
// "0000.00ms\n000.00fps" before the first average.
std::string fps_text(float average_seconds);
// The same text written over `out`, reusing its buffer (no allocation once it is large enough).
void write_fps_text(std::string& out, float average_seconds);

// r_max_fps as the loop uses and stores it: within 10..500.
std::uint32_t clamp_max_fps(std::uint32_t max_fps);
// Whole milliseconds to sleep after a frame that took `elapsed` seconds; 0 when it took longer
// than a frame may.
std::uint32_t frame_limit_delay_ms(float elapsed_seconds, std::uint32_t max_fps);

// max(1, min(w / 400, h / 300)).
std::uint32_t gui_scale(std::uint32_t width, std::uint32_t height);

// The command after the first tick of a frame: the weapon choice and the presses act once.
void clear_one_shot_inputs(PlayerCommand& command);

}  // namespace vb
