#pragma once

#include <cstdint>

// Scalar forms of the vector minimum and maximum, so that the plain loops and the vector loops
// treat NaN alike: both return the second operand when either operand is NaN.
namespace vb::raster_detail {

inline float min_ps(float a, float b) { return a < b ? a : b; }
inline float max_ps(float a, float b) { return a > b ? a : b; }

// A colour channel limited to 0..255 (upper bound first, so NaN gives 255) and truncated.
inline std::uint32_t channel_byte(float value) {
  const float limited = max_ps(min_ps(value, 255.0f), 0.0f);
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(limited));
}

inline float byte_of(std::uint32_t word, int channel) {
  return static_cast<float>((word >> (8 * channel)) & 0xFFu);
}

// The f32 nearest 1/255.
inline constexpr float kInverse255 = 0.003921569f;

}  // namespace vb::raster_detail
