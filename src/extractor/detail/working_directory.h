#pragma once

#include <functional>
#include <string>

#include "common/io_result.h"

namespace vb::detail {

// The path of the working directory as getcwd gives it.
IoResult<std::string> current_directory();

// Calls visit with the name of each entry of the working directory that is neither a
// directory nor a symbolic link, in listing order. Logs why the listing could not be opened
// (and returns false) or ended early (and returns true with the names seen so far).
bool for_each_working_directory_file(int log_fd, const std::function<void(const std::string&)>& visit);

}  // namespace vb::detail
