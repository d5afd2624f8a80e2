/*
 * Chooses a positive frame rate from a stream's candidates and maps the audio frames played so far
 * to the index of the picture due.
 */
#include "cutscene/cutscene_frame_rate.h"

namespace vb {
namespace {

bool usable(FrameRate rate) { return rate.numerator > 0 && rate.denominator > 0; }

}  // namespace

FrameRate cutscene_frame_rate(FrameRate real_base, FrameRate average, FrameRate time_base) {
  if (usable(real_base)) return real_base;
  if (usable(average)) return average;
  // The time base is seconds per tick, so it is inverted: 1/25 gives 25/1.
  if (usable(time_base)) return {time_base.denominator, time_base.numerator};
  return kFallbackCutsceneFrameRate;
}

// At 44100 Hz and 25/1, 44100 frames give 44100*25 / (44100*1) = 25; the division rounds down.
std::uint64_t cutscene_frame_due(std::uint32_t audio_frames, FrameRate rate, std::uint32_t sample_rate) {
  // Both products stay below 2^63: a u32 times a positive i32.
  return std::uint64_t{audio_frames} * static_cast<std::uint64_t>(rate.numerator) /
         (std::uint64_t{sample_rate} * static_cast<std::uint64_t>(rate.denominator));
}

}  // namespace vb
