/*
 * Holds the main loop's frame arithmetic: clamping the frame time, a meter that averages 100
 * frames, the fixed-width timing text, the delay for the frame-rate cap, the GUI scale and the
 * clearing of one-shot inputs. The functions share no state; the meter's running totals live in
 * the caller's FpsMeter.
 */
#include "program/frame_timing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vb {
namespace {

// Appends value rounded to hundredths with `digits` integer digits, leading zeros, cut at the
// front.
void append_fixed_hundredths(std::string& out, float value, int digits) {
  // For example, 16.666 ms gives 1667 hundredths, which prints as "0016.67" with four integer
  // digits.
  float hundredths = std::round(value * 100.0f);
  // Anything that cannot be shown keeps the last digits a huge value would have.
  if (!(hundredths >= 0.0f)) hundredths = 0.0f;
  // Capped so the conversion to unsigned long long stays in range; the cap still prints more
  // digits than are kept below.
  if (hundredths > 1.0e15f) hundredths = 1.0e15f;
  const auto whole = static_cast<unsigned long long>(hundredths);
  char text[40];
  const int length = std::snprintf(text, sizeof text, "%0*llu.%02llu", digits, whole / 100, whole % 100);
  const auto all = static_cast<std::size_t>(std::max(length, 0));
  // Keeps the integer digits plus the point and two decimals, counted from the end. For example,
  // 12345.67 with four digits prints "12345.67" and keeps "2345.67".
  const std::size_t keep = std::min(static_cast<std::size_t>(digits) + 3, all);
  out.append(text + (all - keep), keep);
}

}  // namespace

float clamp_frame_time(float raw_seconds) { return std::min(std::max(raw_seconds, 0.0001f), 0.1f); }

void add_frame_time(FpsMeter& meter, float raw_seconds) {
  meter.sum += raw_seconds;
  ++meter.frames;
  // Each average covers exactly 100 frames, and the sum then restarts from zero. Between updates
  // the previous average stays in place.
  if (meter.frames >= 100) {
    meter.average = meter.sum / 100.0f;
    meter.sum = 0;
    meter.frames = 0;
  }
}

void write_fps_text(std::string& out, float average_seconds) {
  out.clear();
  // A zero average would make the rate a division by zero; this branch also covers the meter
  // before its first 100 frames.
  if (average_seconds == 0.0f) {
    out += "0000.00ms\n000.00fps";
    return;
  }
  append_fixed_hundredths(out, average_seconds * 1000.0f, 4);
  out += "ms\n";
  append_fixed_hundredths(out, 1.0f / average_seconds, 3);
  out += "fps";
}

std::string fps_text(float average_seconds) {
  std::string text;
  write_fps_text(text, average_seconds);
  return text;
}

std::uint32_t clamp_max_fps(std::uint32_t max_fps) { return std::min<std::uint32_t>(std::max<std::uint32_t>(max_fps, 10), 500); }

std::uint32_t frame_limit_delay_ms(float elapsed_seconds, std::uint32_t max_fps) {
  const float frame = 1.0f / static_cast<float>(clamp_max_fps(max_fps));
  // Written as a negated comparison so a NaN elapsed time also gives no delay. For example, a cap
  // of 60 and 0.010 s elapsed give floor(6.67) = 6 ms.
  if (!(frame > elapsed_seconds)) return 0;
  return static_cast<std::uint32_t>(std::floor((frame - elapsed_seconds) * 1000.0f));
}

std::uint32_t gui_scale(std::uint32_t width, std::uint32_t height) {
  // For example, 1920x1080 gives min(4, 3) = 3; any size under 400 wide or 300 high gives 1.
  return std::max<std::uint32_t>(1, std::min(width / 400, height / 300));
}

void clear_one_shot_inputs(PlayerCommand& command) {
  command.weapon_choice = 0;
  command.previous_weapon = 0;
  command.next_weapon = 0;
  command.inventory_use = 0;
  command.inventory_previous = 0;
  command.inventory_next = 0;
  command.acid_protection_suit = 0;
  command.night_vision = 0;
  command.infrared_vision = 0;
  command.flashlight = 0;
  command.jetpack = 0;
}

}  // namespace vb
