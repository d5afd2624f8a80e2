#pragma once

#include <string>
#include <string_view>

#include "common/io_error.h"

namespace vb::detail {

// The text in double-quote characters; a zero byte, which a crafted name may hold, shows as \0.
std::string quoted(std::string_view text);

// The text followed by "! Error: " and the kind's name.
std::string with_error(std::string_view text, IoErrorKind kind);

}  // namespace vb::detail
