#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vb {

// Prefix parsers: read a number at the start of the view and advance past what they
// examined, also when they fail; what follows stays in the view. No sign "+", no leading
// blanks. For the integers "0" ends a number at once (007 reads 0 and leaves 07).
std::optional<std::uint32_t> parse_u32(std::string_view& view);
std::optional<std::uint64_t> parse_u64(std::string_view& view);
std::optional<std::int32_t> parse_i32(std::string_view& view);
// Digits, an optional "." and digits, an optional exponent; or "inf", "infinity", "nan" in any
// case; each after an optional "-". Rounded to nearest, ties to even. NaN is 0x7F800001.
std::optional<float> parse_f32(std::string_view& view);

// Whole-token parsers: succeed only when the whole token is the number.
std::optional<std::uint32_t> parse_whole_token_u32(std::string_view token);
std::optional<std::uint64_t> parse_whole_token_u64(std::string_view token);
std::optional<std::int32_t> parse_whole_token_i32(std::string_view token);
// Leading zeros are skipped: 007 gives 7, an all-zero or empty token gives 0.
std::optional<std::uint32_t> parse_zero_padded_u32(std::string_view token);

}  // namespace vb
