#include "common/number_format.h"

#include <charconv>

namespace vb {

void append_u64_text(std::string& text, std::uint64_t value) {
  char digits[20];
  const auto result = std::to_chars(digits, digits + sizeof(digits), value);
  text.append(digits, result.ptr);
}

void append_u32_text(std::string& text, std::uint32_t value) { append_u64_text(text, value); }

void append_u16_text(std::string& text, std::uint16_t value) { append_u64_text(text, value); }

}  // namespace vb
