#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/number_parse.h"
#include "common/text_scan.h"

namespace vb {

// Values of the description files: one token per value, and a token that does not read as
// its slot's type leaves the slot as it was. A byte slot is a flag: an i32, stored as 1 when
// it is not 0.
inline void read_token_into(std::uint32_t& slot, std::string_view token) {
  if (const auto value = parse_whole_token_u32(token)) slot = *value;
}
inline void read_token_into(std::int32_t& slot, std::string_view token) {
  if (const auto value = parse_whole_token_i32(token)) slot = *value;
}
inline void read_token_into(std::uint8_t& flag, std::string_view token) {
  if (const auto value = parse_whole_token_i32(token)) flag = *value != 0 ? 1 : 0;
}

// Each slot takes the next token of `tokens`, in order; when the tokens run out the rest of
// the slots keep their values. Tokens after the last slot stay in the view.
template <class... Slots>
void read_positional(std::string_view& tokens, Slots&... slots) {
  (void)((
      [&] {
        const auto token = next_text_token(tokens);
        if (token) read_token_into(slots, *token);
        return token.has_value();
      }() &&
      ...));
}

template <class T, std::size_t N>
void read_values(std::array<T, N>& slots, std::string_view& tokens) {
  for (T& slot : slots) {
    const auto token = next_text_token(tokens);
    if (!token) return;
    read_token_into(slot, *token);
  }
}

inline void read_u32_value(std::uint32_t& slot, std::string_view& tokens) { read_positional(tokens, slot); }
inline void read_i32_value(std::int32_t& slot, std::string_view& tokens) { read_positional(tokens, slot); }
inline void read_flag_value(std::uint8_t& slot, std::string_view& tokens) { read_positional(tokens, slot); }
inline void read_u32_pair(std::array<std::uint32_t, 2>& slots, std::string_view& tokens) { read_values(slots, tokens); }
inline void read_i32_triple(std::array<std::int32_t, 3>& slots, std::string_view& tokens) { read_values(slots, tokens); }
inline void read_i32_seven(std::array<std::int32_t, 7>& slots, std::string_view& tokens) { read_values(slots, tokens); }
inline void read_i32_eight(std::array<std::int32_t, 8>& slots, std::string_view& tokens) { read_values(slots, tokens); }

}  // namespace vb
