#pragma once

#include <cstdint>
#include <string>

namespace vb {

void append_u64_text(std::string& text, std::uint64_t value);
void append_u32_text(std::string& text, std::uint32_t value);
void append_u16_text(std::string& text, std::uint16_t value);

// Decimal text, fixed ("0.5", "123.456") or an integer mantissa with an exponent ("625e-4",
// "14e7"), that parse_f32 reads back to the same value; short, though not always the shortest
// (0.3 gives 0.30000002). NaN, infinity and zero give "nan", "inf", "0" with their sign.
void append_f32_text(std::string& text, float value);

}  // namespace vb
