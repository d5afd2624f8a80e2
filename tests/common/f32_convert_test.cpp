/*
 * Pins the float-to-integer conversions: the saturating ones truncate toward zero, clamp to the
 * target's range and give 0 for NaN, while the x86 ones give the integer minimum for any value out
 * of range, NaN and infinities included.
 */
#include "common/f32_convert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace vb {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(F32Convert, SaturatingConversionTruncatesClampsAndMapsNaNToZero) {
  struct Case {
    float in;
    std::int32_t i32;
    std::uint32_t u32;
  };
  // Each row gives an input and its int32 and uint32 results; 2147483520.0f is 2^31 - 128, the
  // largest float below 2^31, and 4294967040.0f is 2^32 - 256, the largest below 2^32, so both
  // convert exactly while 2^31 and 5e9f reach the clamps.
  const Case cases[] = {
      {0.0f, 0, 0},
      {-0.0f, 0, 0},
      {1.99f, 1, 1},
      {-1.99f, -1, 0},
      {2147483520.0f, 2147483520, 2147483520u},
      {2147483648.0f, std::numeric_limits<std::int32_t>::max(), 2147483648u},
      {-2147483648.0f, std::numeric_limits<std::int32_t>::min(), 0},
      {-3e9f, std::numeric_limits<std::int32_t>::min(), 0},
      {4294967040.0f, std::numeric_limits<std::int32_t>::max(), 4294967040u},
      {5e9f, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::uint32_t>::max()},
      {kInf, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::uint32_t>::max()},
      {-kInf, std::numeric_limits<std::int32_t>::min(), 0},
      {kNaN, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(saturating_f32_to_i32(c.in), c.i32) << c.in;
    EXPECT_EQ(saturating_f32_to_u32(c.in), c.u32) << c.in;
  }
  EXPECT_EQ(saturating_cast<std::int16_t>(40000.0f), 32767);
  EXPECT_EQ(saturating_cast<std::uint8_t>(-3.0f), 0);
}

TEST(F32Convert, X86TruncationGivesIntMinOutsideTheRange) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(x86_truncate_f32_to_i32(-1.5f), -1);
  EXPECT_EQ(x86_truncate_f32_to_i32(2147483520.0f), 2147483520);
  // 2^31 is one past the int32 maximum; -2^31 gives kMin because it is kMin, and -2147483904.0f is
  // -(2^31 + 256), the next float below it.
  EXPECT_EQ(x86_truncate_f32_to_i32(2147483648.0f), kMin);
  EXPECT_EQ(x86_truncate_f32_to_i32(-2147483648.0f), kMin);
  EXPECT_EQ(x86_truncate_f32_to_i32(-2147483904.0f), kMin);
  EXPECT_EQ(x86_truncate_f32_to_i32(kNaN), kMin);
  EXPECT_EQ(x86_truncate_f32_to_i32(-kInf), kMin);
  // Floor goes down where truncation goes toward zero: -1.5 gives -2 here and -1 above.
  EXPECT_EQ(x86_floor_f32_to_i32(-1.5f), -2);
}

TEST(F32Convert, X86RoundingAndWideTruncationKeepTheIntMinResult) {
  constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
  EXPECT_EQ(x86_round_f32_to_i32(2.5f), 3);  // halves away from zero
  EXPECT_EQ(x86_round_f32_to_i32(-2.5f), -3);
  EXPECT_EQ(x86_round_f32_to_i32(-0.4f), 0);
  EXPECT_EQ(x86_round_f32_to_i32(3e9f), kMin32);
  EXPECT_EQ(x86_round_f32_to_i32(kNaN), kMin32);
  EXPECT_EQ(x86_truncate_f32_to_i64(-1.5f), -1);
  EXPECT_EQ(x86_truncate_f32_to_i64(3e9f), 3000000000);
  // The same edges at 64 bits: -2^63 is exact, 2^63 and -(2^63 + 2^40) are out of range, and 2^63
  // - 2^39 is the largest float below 2^63.
  EXPECT_EQ(x86_truncate_f32_to_i64(-9223372036854775808.0f), kMin64);
  EXPECT_EQ(x86_truncate_f32_to_i64(9223372036854775808.0f), kMin64);
  EXPECT_EQ(x86_truncate_f32_to_i64(-9223373136366403584.0f), kMin64);
  EXPECT_EQ(x86_truncate_f32_to_i64(9223371487098961920.0f), 9223371487098961920);
  EXPECT_EQ(x86_truncate_f32_to_i64(kNaN), kMin64);
  EXPECT_EQ(x86_truncate_f32_to_i64(kInf), kMin64);
}

}  // namespace
}  // namespace vb
