#pragma once

#include <cstdint>

namespace vb {

// A rate or time base as FFmpeg gives it: numerator / denominator.
struct FrameRate {
  std::int32_t numerator = 0;
  std::int32_t denominator = 0;

  friend bool operator==(const FrameRate&, const FrameRate&) = default;
};

inline constexpr FrameRate kFallbackCutsceneFrameRate{15, 1};

// The rate that paces a cut-scene's pictures: the stream's real base frame rate; when that has
// a numerator or denominator that is not positive, its average frame rate; then the inverse of
// its time base; then 15 per second. The result is always positive.
FrameRate cutscene_frame_rate(FrameRate real_base, FrameRate average, FrameRate time_base);

// The display index of the picture due once `audio_frames` frames at `sample_rate` have played.
// `sample_rate` must not be 0.
std::uint64_t cutscene_frame_due(std::uint32_t audio_frames, FrameRate rate, std::uint32_t sample_rate);

}  // namespace vb
