#pragma once

// One table of value tokens shared by the tests of the value readers and of the part block
// reader: what each token reads as in a u32 slot and in an i32 slot.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vb::test {

struct ValueToken {
  std::string_view token;
  std::optional<std::uint32_t> as_u32;
  std::optional<std::int32_t> as_i32;
};

inline constexpr ValueToken kValueTokens[] = {
    {"0", 0u, 0},
    {"7", 7u, 7},
    {"1092", 1092u, 1092},
    {"007", std::nullopt, std::nullopt},
    {"00", std::nullopt, std::nullopt},
    {"+5", std::nullopt, std::nullopt},
    {"-0", std::nullopt, 0},
    {"-5", std::nullopt, -5},
    {"-", std::nullopt, std::nullopt},
    {"--5", std::nullopt, std::nullopt},
    {"12x", std::nullopt, std::nullopt},
    {"5;", std::nullopt, std::nullopt},
    {"1.5", std::nullopt, std::nullopt},
    {"0xFF", std::nullopt, std::nullopt},
    {"x", std::nullopt, std::nullopt},
    {"2147483647", 2147483647u, 2147483647},
    {"2147483648", 2147483648u, std::nullopt},
    {"-2147483648", std::nullopt, -2147483647 - 1},
    {"-2147483649", std::nullopt, std::nullopt},
    {"4294967295", 4294967295u, std::nullopt},
    {"4294967296", std::nullopt, std::nullopt},
    {"99999999999999999999", std::nullopt, std::nullopt},
};

}  // namespace vb::test
