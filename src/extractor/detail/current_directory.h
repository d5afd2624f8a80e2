#pragma once

#include <string>

#include "common/io_result.h"

namespace vb::detail {

// The path of the working directory as getcwd gives it.
IoResult<std::string> current_directory();

}  // namespace vb::detail
