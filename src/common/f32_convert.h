#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Float-to-integer conversions with a defined result for every input: a plain cast of a value
// that is NaN or out of range is undefined behaviour in C++.
namespace vb {

// Truncates towards zero and clamps to the type's range; NaN gives 0.
template <class Int>
constexpr Int saturating_cast(float x) {
  if (x != x) return 0;
  constexpr float lo = static_cast<float>(std::numeric_limits<Int>::min());
  // The maximum of a 32- or 64-bit type rounds up to a power of two in f32: compare with >=.
  constexpr float hi = static_cast<float>(std::numeric_limits<Int>::max());
  if (x <= lo) return std::numeric_limits<Int>::min();
  if (x >= hi) return std::numeric_limits<Int>::max();
  return static_cast<Int>(x);
}

inline std::int32_t saturating_f32_to_i32(float x) { return saturating_cast<std::int32_t>(x); }
inline std::uint32_t saturating_f32_to_u32(float x) { return saturating_cast<std::uint32_t>(x); }

// The x86 truncating conversion (cvttss2si): towards zero, and INT_MIN for NaN or any value
// outside the i32 range. Renderers use it where the original arithmetic relied on that result.
constexpr std::int32_t x86_truncate_f32_to_i32(float x) {
  if (!(x > -2147483904.0f && x < 2147483648.0f)) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(x);
}

// Floor with the same defined result outside the range.
inline std::int32_t x86_floor_f32_to_i32(float x) { return x86_truncate_f32_to_i32(::floorf(x)); }

// The nearest integer, halves away from zero, with the same defined result outside the range.
inline std::int32_t x86_round_f32_to_i32(float x) { return x86_truncate_f32_to_i32(::roundf(x)); }

// The 64-bit x86 truncating conversion: INT64_MIN for NaN or any value outside the i64 range.
constexpr std::int64_t x86_truncate_f32_to_i64(float x) {
  if (!(x > -9223373136366403584.0f && x < 9223372036854775808.0f)) {
    return std::numeric_limits<std::int64_t>::min();
  }
  return static_cast<std::int64_t>(x);
}

}  // namespace vb
