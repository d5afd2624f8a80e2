#pragma once

#include <string_view>

namespace vb::detail {

// Removes from the directory the hidden temporary files (temporary_file_name) that runs which no
// longer run left there, a killed run's partly written or whole file, with a line each. Only
// regular files directly in the directory are looked at, and the directory is not looked into
// when it is a link or missing. A file of a process still running, or of this one, stays.
void remove_files_of_killed_runs(int log_fd, std::string_view directory);

}  // namespace vb::detail
