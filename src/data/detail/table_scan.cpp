/*
 * Parses the text tables' tokens: record numbers must be whole tokens no larger than 65535, and
 * next_token_is consumes a token while comparing it.
 */
#include "data/detail/table_scan.h"

#include "common/number_parse.h"

namespace vb::detail {

std::optional<std::size_t> parse_record_number(std::string_view token) {
  const auto number = parse_u64(token);
  // Nothing is returned unless the parse left no text in the token and the value is at most 65535;
  // "70000" gives nothing.
  if (!number || !token.empty() || *number > kMaxTableRecordNumber) return std::nullopt;
  return static_cast<std::size_t>(*number);
}

bool next_token_is(std::string_view& rest, std::string_view expected) {
  const auto token = next_text_token(rest);
  return token && *token == expected;
}

}  // namespace vb::detail
