#pragma once

#include <string>
#include <string_view>

#include "common/io_error.h"

namespace vb::detail {

// The text followed by "! Error: " and the kind's name.
std::string with_error(std::string_view text, IoErrorKind kind);

}  // namespace vb::detail
