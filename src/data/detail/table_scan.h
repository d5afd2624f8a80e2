#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/text_scan.h"

namespace vb::detail {

// Numbered records (materials, billboards) above this number are ignored: the number comes
// from the file and would otherwise size the list.
inline constexpr std::uint64_t kMaxTableRecordNumber = 65535;

// A whole-token unsigned decimal number ("0", or 1-9 then digits) of at most
// kMaxTableRecordNumber.
std::optional<std::size_t> parse_record_number(std::string_view token);

// Consumes the next token; true when it is exactly `expected`.
bool next_token_is(std::string_view& rest, std::string_view expected);

// Consumes the next token and stores parse(token) in `field` when the token exists and
// parses; otherwise the field keeps its value.
template <class Field, class Parse>
void read_token_into(std::string_view& rest, Field& field, Parse parse) {
  const auto token = next_text_token(rest);
  if (!token) return;
  if (const auto value = parse(*token)) field = static_cast<Field>(*value);
}

// Calls visit(keyword, rest of the line) for each non-empty line of a table's text.
template <class Visit>
void for_each_keyword_line(std::string_view text, Visit visit) {
  while (auto line = next_text_line(text)) {
    std::string_view rest = *line;
    if (const auto keyword = next_text_token(rest)) visit(*keyword, rest);
  }
}

}  // namespace vb::detail
