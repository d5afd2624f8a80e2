#include "common/number_parse.h"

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

std::optional<std::uint32_t> parse_whole_token_u32(std::string_view token) {
  const auto value = parse_u32(token);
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
