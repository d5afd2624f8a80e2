#include "common/number_parse.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <iterator>
#include <limits>

namespace vb {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// "0", or a digit 1-9 followed by digits, at most `limit`; the range is checked digit by
// digit so an overflow fails as soon as it would happen.
std::optional<std::uint64_t> parse_unsigned_prefix(std::string_view& view, std::uint64_t limit) {
  if (view.empty() || !is_digit(view.front())) return std::nullopt;
  if (view.front() == '0') {
    view.remove_prefix(1);
    return 0;
  }
  std::uint64_t value = 0;
  while (!view.empty() && is_digit(view.front())) {
    const auto digit = static_cast<std::uint64_t>(view.front() - '0');
    view.remove_prefix(1);
    if (value > (limit - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// The view starts with `word` in any letter case (`word` is lower-case letters).
bool starts_with_ignoring_case(std::string_view view, std::string_view word) {
  if (view.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if ((view[i] | 0x20) != word[i]) return false;
  }
  return true;
}

// Digits kept for the conversion: every f32 rounding boundary has fewer significant digits,
// so a nonzero tail beyond them only needs to be known as nonzero.
constexpr std::size_t kKeptDigits = 128;
constexpr std::int64_t kExponentLimit = 65536;
constexpr std::uint32_t kSignBit = 0x80000000u;
constexpr std::uint32_t kInfinityBits = 0x7F800000u;
constexpr std::uint32_t kNanBits = 0x7F800001u;

// The significant digits of a decimal number and the power of ten of the first one.
struct DecimalDigits {
  // Room for one more digit and an exponent: the text handed to the conversion.
  char digits[kKeptDigits + 8];
  std::size_t count = 0;
  bool nonzero_tail = false;
  std::int64_t first_exponent = 0;

  // Adds the digit whose power of ten is `exponent` (digits come in falling order).
  void add(char digit, std::int64_t exponent) {
    if (count == 0) {
      if (digit == '0') return;
      first_exponent = exponent;
    }
    if (count < kKeptDigits) {
      digits[count++] = digit;
    } else if (digit != '0') {
      nonzero_tail = true;
    }
  }
};

// The nearest f32 to the digits times 10^exponent, ties to even, as bits without sign.
std::uint32_t nearest_f32_bits(DecimalDigits& number, std::int64_t exponent) {
  if (number.count == 0) return 0;
  const std::int64_t first = number.first_exponent + exponent;
  if (first >= 41) return kInfinityBits;
  if (first <= -47) return 0;
  // A nonzero tail becomes one more nonzero digit: it lies strictly between the same two
  // rounding boundaries as the full number.
  if (number.nonzero_tail) number.digits[number.count++] = '1';
  char* const text = number.digits;
  const auto last_exponent = first - static_cast<std::int64_t>(number.count - 1);
  text[number.count] = 'e';
  const auto written = std::to_chars(text + number.count + 1, std::end(number.digits), last_exponent);
  float value = 0;
  const auto result = std::from_chars(text, written.ptr, value, std::chars_format::scientific);
  if (result.ec == std::errc::result_out_of_range) return first >= 0 ? kInfinityBits : 0;
  return std::bit_cast<std::uint32_t>(value);
}

}  // namespace

std::optional<std::uint32_t> parse_u32(std::string_view& view) {
  const auto value = parse_unsigned_prefix(view, std::numeric_limits<std::uint32_t>::max());
  if (!value) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

std::optional<std::uint64_t> parse_u64(std::string_view& view) {
  return parse_unsigned_prefix(view, std::numeric_limits<std::uint64_t>::max());
}

std::optional<std::int32_t> parse_i32(std::string_view& view) {
  const bool negative = !view.empty() && view.front() == '-';
  if (negative) view.remove_prefix(1);
  const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
  const auto magnitude = parse_unsigned_prefix(view, limit);
  if (!magnitude) return std::nullopt;
  if (negative) return static_cast<std::int32_t>(-static_cast<std::int64_t>(*magnitude));
  return static_cast<std::int32_t>(*magnitude);
}

std::optional<float> parse_f32(std::string_view& view) {
  std::uint32_t sign = 0;
  if (!view.empty() && view.front() == '-') {
    sign = kSignBit;
    view.remove_prefix(1);
  }
  if (starts_with_ignoring_case(view, "inf")) {
    view.remove_prefix(3);
    if (starts_with_ignoring_case(view, "inity")) view.remove_prefix(5);
    return std::bit_cast<float>(sign | kInfinityBits);
  }
  if (starts_with_ignoring_case(view, "nan")) {
    view.remove_prefix(3);
    return std::bit_cast<float>(sign | kNanBits);
  }
  if (view.empty() || !is_digit(view.front())) return std::nullopt;

  const std::size_t size = view.size();
  std::size_t pos = 0;
  const auto fail = [&]() -> std::optional<float> {
    view.remove_prefix(pos);
    return std::nullopt;
  };
  std::size_t integer_end = 0;
  while (integer_end < size && is_digit(view[integer_end])) ++integer_end;
  DecimalDigits number;
  for (; pos < integer_end; ++pos) {
    number.add(view[pos], static_cast<std::int64_t>(integer_end - pos) - 1);
  }
  if (pos < size && view[pos] == '.') {
    ++pos;
    if (pos == size) return fail();
    for (std::int64_t exponent = -1; pos < size && is_digit(view[pos]); ++pos, --exponent) {
      number.add(view[pos], exponent);
    }
  }
  std::int64_t exponent = 0;
  if (pos < size && (view[pos] == 'e' || view[pos] == 'E')) {
    ++pos;
    if (pos == size) return fail();
    bool negative_exponent = false;
    if (view[pos] == '+' || view[pos] == '-') {
      negative_exponent = view[pos] == '-';
      ++pos;
      if (pos == size) return fail();
    }
    for (; pos < size && is_digit(view[pos]); ++pos) {
      exponent = std::min(exponent * 10 + (view[pos] - '0'), kExponentLimit);
    }
    if (negative_exponent) exponent = -exponent;
  }
  view.remove_prefix(pos);
  return std::bit_cast<float>(sign | nearest_f32_bits(number, exponent));
}

std::optional<std::uint32_t> parse_whole_token_u32(std::string_view token) {
  const auto value = parse_u32(token);
  if (!value || !token.empty()) return std::nullopt;
  return value;
}

std::optional<std::uint64_t> parse_whole_token_u64(std::string_view token) {
  const auto value = parse_u64(token);
  if (!value || !token.empty()) return std::nullopt;
  return value;
}

std::optional<std::int32_t> parse_whole_token_i32(std::string_view token) {
  const auto value = parse_i32(token);
  if (!value || !token.empty()) return std::nullopt;
  return value;
}

std::optional<std::uint32_t> parse_zero_padded_u32(std::string_view token) {
  while (!token.empty() && token.front() == '0') token.remove_prefix(1);
  if (token.empty()) return 0;
  return parse_whole_token_u32(token);
}

}  // namespace vb
