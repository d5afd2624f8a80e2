#include "common/number_format.h"

#include <array>
#include <bit>
#include <charconv>

namespace vb {
namespace {

__extension__ using Wide = unsigned __int128;

constexpr Wide power_of_five(int exponent) {
  Wide result = 1;
  for (int i = 0; i < exponent; ++i) result *= 5;
  return result;
}

// floor(2^twos * 5^fives), exact; every use below stays within 128 bits.
constexpr std::uint64_t scaled_floor(int twos, int fives) {
  Wide numerator = 1;
  Wide denominator = 1;
  if (fives >= 0) {
    numerator *= power_of_five(fives);
  } else {
    denominator *= power_of_five(-fives);
  }
  if (twos >= 0) {
    numerator <<= twos;
  } else {
    denominator <<= -twos;
  }
  return static_cast<std::uint64_t>(numerator / denominator);
}

// Floor division, rounding toward minus infinity for negative numerators.
constexpr int floor_divide(int numerator, int denominator) {
  const int quotient = numerator / denominator;
  return (numerator % denominator != 0 && numerator < 0) ? quotient - 1 : quotient;
}

// floor(log10(1.2 * 2^k)), exact: the largest e with 5 * 10^e <= 6 * 2^k, which is
// floor(log10(2^k)) or one more.
constexpr int floor_log10_six_fifths_power_of_two(int k) {
  const auto at_most = [k](int e) {
    // 5^(e+1) * 2^e <= 3 * 2^(k+1), with negative powers moved to the other side.
    Wide left = 1;
    Wide right = 3;
    if (e + 1 >= 0) {
      left *= power_of_five(e + 1);
    } else {
      right *= power_of_five(-(e + 1));
    }
    const int twos = e - (k + 1);
    if (twos >= 0) {
      left <<= twos;
    } else {
      right <<= -twos;
    }
    return left <= right;
  };
  const int estimate = floor_divide(k * 78913, 262144);  // floor(log10(2^k)) for |k| < 1600
  return at_most(estimate + 1) ? estimate + 1 : estimate;
}

// Per biased exponent: E, the decimal exponent of the digits, and U, the 32-bit multiplier
// that turns the scaled significand into those digits.
struct DigitScale {
  std::array<std::int8_t, 256> decimal_exponent{};
  std::array<std::uint32_t, 256> multiplier{};
};

constexpr DigitScale make_digit_scale() {
  DigitScale scale;
  scale.decimal_exponent[0] = -46;
  scale.multiplier[0] = static_cast<std::uint32_t>(scaled_floor(-76, 46));  // 2^-117 10^47 / 320
  for (int i = 1; i < 256; ++i) {
    const int e = floor_log10_six_fifths_power_of_two(i - 127) - 7;
    const int b = 1 - e;
    scale.decimal_exponent[i] = static_cast<std::int8_t>(e);
    // 2^(i-118) * 10^b / 160 = 2^(i-123+b) * 5^(b-1)
    scale.multiplier[i] = static_cast<std::uint32_t>(scaled_floor(i - 123 + b, b - 1));
  }
  return scale;
}

constexpr DigitScale kDigitScale = make_digit_scale();
static_assert(kDigitScale.multiplier[0] == 1880790961u);
static_assert(kDigitScale.decimal_exponent[127] == -7 && kDigitScale.multiplier[127] == 320000000u);
static_assert(kDigitScale.decimal_exponent[1] == -45 && kDigitScale.decimal_exponent[254] == 31);

}  // namespace

void append_u64_text(std::string& text, std::uint64_t value) {
  char digits[20];
  const auto result = std::to_chars(digits, digits + sizeof(digits), value);
  text.append(digits, result.ptr);
}

void append_u32_text(std::string& text, std::uint32_t value) { append_u64_text(text, value); }

void append_u16_text(std::string& text, std::uint16_t value) { append_u64_text(text, value); }

void append_f32_text(std::string& text, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const bool negative = (bits >> 31) != 0;
  const std::uint32_t biased_exponent = (bits >> 23) & 0xFF;
  const std::uint32_t fraction = bits & 0x7FFFFF;
  if (negative) text.push_back('-');
  if (biased_exponent == 0xFF) {
    text.append(fraction != 0 ? "nan" : "inf");
    return;
  }
  if (biased_exponent == 0 && fraction == 0) {
    text.push_back('0');
    return;
  }

  // X is the significand scaled so that a half unit in the last place is 80 (normal) or 160
  // (subnormal); the bounds stay inside that half unit, so any digits between them read back
  // as this value.
  const std::uint64_t scaled =
      biased_exponent == 0 ? 320ull * fraction : 160ull * ((1ull << 23) + fraction);
  const std::uint64_t multiplier = kDigitScale.multiplier[biased_exponent];
  const int e = kDigitScale.decimal_exponent[biased_exponent];
  std::uint64_t low = ((scaled - 35) * multiplier) >> 32;
  std::uint64_t high = ((scaled + 75) * multiplier) >> 32;

  // Keep the high bound's digits down to the first one that differs from the low bound's.
  std::uint64_t unit = 1;
  while (low / 10 != high / 10) {
    low /= 10;
    high /= 10;
    unit *= 10;
  }
  const std::uint64_t digits_value = high * unit;

  char digits[20];
  const int digit_count =
      static_cast<int>(std::to_chars(digits, digits + sizeof(digits), digits_value).ptr - digits);
  int significant = digit_count;
  while (significant > 1 && digits[significant - 1] == '0') --significant;

  const int fraction_digits = 1 - e;
  if (e <= 0 && digit_count >= fraction_digits) {
    const int integer_digits = digit_count - fraction_digits;
    if (integer_digits == 0) {
      text.push_back('0');
    } else {
      text.append(digits, static_cast<std::size_t>(integer_digits));
    }
    if (significant > integer_digits) {
      text.push_back('.');
      text.append(digits + integer_digits, static_cast<std::size_t>(significant - integer_digits));
    }
    return;
  }
  text.append(digits, static_cast<std::size_t>(significant));
  const int exponent = e - 1 + (digit_count - significant);
  if (exponent != 0) {
    text.push_back('e');
    if (exponent < 0) text.push_back('-');
    append_u32_text(text, static_cast<std::uint32_t>(exponent < 0 ? -exponent : exponent));
  }
}

}  // namespace vb
