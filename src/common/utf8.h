#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vb {

// The next code point of the view, advancing past it. Sequences are not validated; a
// sequence cut short by the end of the view gives 0 and empties the view.
std::uint32_t decode_utf8(std::string_view& view);

// Appends the UTF-8 form of a code point (up to 0x1FFFFF, in one to four bytes).
void append_utf8(std::string& text, std::uint32_t code_point);

}  // namespace vb
