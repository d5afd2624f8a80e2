#pragma once

#include <string>
#include <string_view>

#include "common/io_error.h"

namespace vb::detail {

// The text in double-quote characters. Control bytes, which a crafted name may hold, are shown
// rather than sent to the terminal: a zero byte as \0, the others below 0x20 and 0x7F as \x and
// two hexadecimal digits.
std::string quoted(std::string_view text);

// The text followed by "! Error: " and the kind's name.
std::string with_error(std::string_view text, IoErrorKind kind);

}  // namespace vb::detail
