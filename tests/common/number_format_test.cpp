/*
 * Checks the decimal text that the append_*_text functions add to the end of a string, and that
 * every finite f32 text reads back through parse_f32 to the same bits. The example tables pin
 * exact texts: a fixed form with a point for some magnitudes, and otherwise a run of digits and an
 * e exponent with no point. The round-trip tests build text with append_f32_text, parse it back
 * and compare bit patterns. A strided sweep and the ends of every binade run each time. An
 * exhaustive check over all 2^32 patterns carries the gtest DISABLED_ prefix, so it runs only when
 * disabled tests are asked for.
 */
#include "common/number_format.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/number_parse.h"

namespace vb {
namespace {

// Starts from an empty string, so the result holds only the value's own text.
std::string f32_text(float value) {
  std::string text;
  append_f32_text(text, value);
  return text;
}

// Reinterprets the 32 bits unchanged, so NaN payloads and sign bits given as patterns reach the
// formatter as written.
float from_bits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// Starting from "x" shows that each call appends rather than replaces; each width is checked at
// its maximum and at zero.
TEST(AppendIntegerText, AppendsPlainDecimal) {
  std::string text = "x";
  append_u16_text(text, 65535);
  text.push_back(' ');
  append_u32_text(text, 4294967295u);
  text.push_back(' ');
  append_u64_text(text, 0);
  text.push_back(' ');
  append_u64_text(text, 18446744073709551615ull);
  text.push_back(' ');
  append_u16_text(text, 7);
  EXPECT_EQ(text, "x65535 4294967295 0 18446744073709551615 7");
}

TEST(AppendF32Text, Examples) {
  struct Case {
    float value;
    const char* text;
  };
  // The texts are exact and not always the shortest that would read back: 0.3f gives "0.30000002",
  // although "0.3" also rounds to 0.3f. In the exponent form the digits are written as a whole
  // number, so 0.0625f gives "625e-4".
  const Case cases[] = {
      {1.0f, "1"},
      {1.5f, "1.5"},
      {0.5f, "0.5"},
      {0.3f, "0.30000002"},
      {123.456f, "123.456"},
      {0.05f, "5e-2"},
      {0.0625f, "625e-4"},
      {0.001f, "10000001e-10"},
      {0.0001f, "1e-4"},
      {100000000.0f, "100000000"},
      {140000000.0f, "14e7"},
      {1e10f, "1e10"},
      // The digits between the bounds for the largest finite value: a shorter text such as
      // 34e37 would read back as a smaller value.
      {std::numeric_limits<float>::max(), "34028235e31"},
      {std::numeric_limits<float>::denorm_min(), "17e-46"},
      {-2.5f, "-2.5"},
      {16777216.0f, "16777216"},
      {0.09375f, "9375e-5"},
      // Ends of the fixed form.
      {0.1f, "0.1"},
      {std::nextafter(0.1f, 0.0f), "99999997e-9"},
      {134217720.0f, "134217720"},
      {134217728.0f, "13421773e1"},
      {10.0f, "10"},
      {-1000.0f, "-1000"},
  };
  // The streamed text names the case that failed.
  for (const Case& c : cases) EXPECT_EQ(f32_text(c.value), c.text) << c.text;
}

TEST(AppendF32Text, SpecialValues) {
  EXPECT_EQ(f32_text(0.0f), "0");
  EXPECT_EQ(f32_text(-0.0f), "-0");
  EXPECT_EQ(f32_text(std::numeric_limits<float>::infinity()), "inf");
  EXPECT_EQ(f32_text(-std::numeric_limits<float>::infinity()), "-inf");
  // Every NaN pattern prints as "nan", with its payload dropped: the quiet pattern and 0x7F800001
  // give the same text, and only the sign bit shows, as in "-nan" for 0xFFFFFFFF.
  EXPECT_EQ(f32_text(from_bits(0x7FC00000)), "nan");
  EXPECT_EQ(f32_text(from_bits(0x7F800001)), "nan");
  EXPECT_EQ(f32_text(from_bits(0xFFFFFFFF)), "-nan");
}

TEST(AppendF32Text, AppendsToExistingText) {
  std::string text = "x=";
  append_f32_text(text, -0.75f);
  EXPECT_EQ(text, "x=-0.75");
}

// The text of `bits` reads back through parse_f32 as the same bits, consuming it whole.
::testing::AssertionResult reads_back(std::uint32_t bits) {
  std::string text;
  append_f32_text(text, from_bits(bits));
  std::string_view view = text;
  const auto value = parse_f32(view);
  // Comparing bits rather than floats tells -0 from 0. The view must also be empty, so the parser
  // has to consume the whole text.
  if (!value || !view.empty() || std::bit_cast<std::uint32_t>(*value) != bits) {
    return ::testing::AssertionFailure() << "bits " << std::hex << bits << " text " << text;
  }
  return ::testing::AssertionSuccess();
}

// An exponent field of all ones means infinity or NaN; callers skip these patterns.
bool is_finite_bits(std::uint32_t bits) { return (bits & 0x7F800000u) != 0x7F800000u; }

TEST(F32TextRoundTrip, StridedSweepReadsBack) {
  // An odd stride visits every exponent with varied fractions, both signs.
  constexpr std::uint32_t kStride = 8191;
  int failures = 0;
  // The 64-bit counter lets bits step past 0xFFFFFFFF and end the loop instead of wrapping to a
  // small value. After 10 failures the sweep stops.
  for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFull && failures < 10; bits += kStride) {
    const auto pattern = static_cast<std::uint32_t>(bits);
    if (is_finite_bits(pattern) && !reads_back(pattern)) {
      // Calls reads_back again only to get its failure message.
      ADD_FAILURE() << reads_back(pattern).message();
      ++failures;
    }
  }
  // The ends of every binade and of the subnormal range.
  for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
    for (const std::uint32_t fraction : {0u, 1u, 0x7FFFFFu, 0x400000u}) {
      EXPECT_TRUE(reads_back(exponent << 23 | fraction));
      EXPECT_TRUE(reads_back(0x80000000u | exponent << 23 | fraction));
    }
  }
}

TEST(F32TextExhaustive, DISABLED_EveryFiniteValueReadsBack) {
  const unsigned thread_count = std::max(1u, std::thread::hardware_concurrency());
  constexpr std::uint64_t kPatterns = 1ull << 32;
  std::atomic<std::uint64_t> failures{0};
  std::atomic<std::uint32_t> first_failure{0};
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < thread_count; ++t) {
    threads.emplace_back([&, t] {
      // The 64-bit products split 2^32 evenly. With 4 threads, thread 1 covers [2^30, 2^31), and
      // the last end is exactly 2^32, so each pattern is tested once.
      const std::uint64_t begin = kPatterns * t / thread_count;
      const std::uint64_t end = kPatterns * (t + 1) / thread_count;
      std::string text;
      for (std::uint64_t bits = begin; bits < end; ++bits) {
        const auto pattern = static_cast<std::uint32_t>(bits);
        if (!is_finite_bits(pattern)) continue;
        text.clear();
        append_f32_text(text, from_bits(pattern));
        std::string_view view = text;
        const auto value = parse_f32(view);
        if (!value || !view.empty() || std::bit_cast<std::uint32_t>(*value) != pattern) {
          // fetch_add returns the count before the increment, so only the first failing thread
          // records its pattern.
          if (failures.fetch_add(1) == 0) first_failure = pattern;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Re-runs reads_back on the first failure to show its text.
  EXPECT_EQ(failures.load(), 0u) << "first failing bits " << std::hex << first_failure.load() << ": "
                                 << reads_back(first_failure.load()).message();
}

}  // namespace
}  // namespace vb
