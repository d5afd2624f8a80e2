/*
 * Blending maths for drawing between ticks: wrapping angle differences, the flicker curve of
 * fires, and merging two animation poses into one.
 */
#include "scene/frame_interpolation.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "common/f32_math.h"

namespace vb {

namespace {
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;
}  // namespace

float wrap_angle(float difference) {
  // fmod keeps the dividend's sign, so adding 2pi and taking fmod again lands in [0, 2pi) before
  // the upper half is shifted down: -4 gives 2.283, and 4 gives -2.283.
  const float r = f32_fmod(f32_fmod(difference, kTwoPi) + kTwoPi, kTwoPi);
  return r < kPi ? r : r - kTwoPi;
}

float flicker(float t) {
  // The amplitudes add up to 0.455, so the result stays within about 0.545 to 1.455 and never
  // reaches 0.
  return 1.0f + 0.25f * f32_sin(0.5f * t) + 0.125f * f32_sin(0.70710677f * t) + 0.08f * f32_sin(0.8660254f * t);
}

FrameBlend blend_animation_frames(const FrameBlend& previous, const FrameBlend& current, float f) {
  struct Entry {
    std::uint32_t frame;
    float weight;
  };
  // The four weights sum to 1 whenever f and both mixes lie in [0, 1].
  const std::array<Entry, 4> weighted{{{previous.a, (1.0f - f) * (1.0f - previous.mix)},
                                       {previous.b, (1.0f - f) * previous.mix},
                                       {current.a, f * (1.0f - current.mix)},
                                       {current.b, f * current.mix}}};
  std::array<Entry, 4> list{};
  std::size_t count = 0;
  for (const Entry& entry : weighted) {
    const auto same = std::find_if(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count),
                                   [&](const Entry& e) { return e.frame == entry.frame; });
    if (same != list.begin() + static_cast<std::ptrdiff_t>(count)) {
      same->weight += entry.weight;
    } else {
      list[count++] = entry;
    }
  }
  // All four frames are equal here, so any of them with an even mix gives the same pose.
  if (count == 1) return FrameBlend{previous.a, previous.a, 0.5f};
  // Selection sort, swapping only on a strictly larger weight.
  for (std::size_t i = 0; i + 1 < count; ++i) {
    std::size_t largest = i;
    for (std::size_t j = i + 1; j < count; ++j) {
      if (list[j].weight > list[largest].weight) largest = j;
    }
    if (largest != i) std::swap(list[i], list[largest]);
  }
  const float w0 = list[0].weight;
  const float w1 = list[1].weight;
  // The floor on the divisor avoids dividing by a zero total. Example: previous {3, 4, 0.5},
  // current {4, 5, 0} and f = 0.5 give weights 3: 0.25, 4: 0.75 and 5: 0, so the result is {4, 3,
  // 0.25}.
  return FrameBlend{list[0].frame, list[1].frame, w1 / std::max(w0 + w1, 1.0f / 1024.0f)};
}

}  // namespace vb
