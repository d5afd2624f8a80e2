#pragma once

#include <cstdint>
#include <string>

namespace vb {

void append_u64_text(std::string& text, std::uint64_t value);
void append_u32_text(std::string& text, std::uint32_t value);
void append_u16_text(std::string& text, std::uint16_t value);

// The shortest decimal text, fixed or with an exponent after an integer mantissa, that
// parse_f32 reads back to the same value.
void append_f32_text(std::string& text, float value);

}  // namespace vb
