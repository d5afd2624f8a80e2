#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace vb::test {

// How far a process stands in its open file at `path` (a canonical path), as /proc shows it;
// nothing when it does not have the file open. For a test to see that a program reads past a
// given place, whatever it logs.
std::optional<std::uint64_t> open_file_position(pid_t pid, const std::string& path);

// The size of the largest file a process has open directly in the directory (a canonical path),
// whether the file has a name there or none (an unnamed or removed file); 0 when it has none
// open there. For a test to see that a program is in the middle of writing a file, under
// whatever temporary name.
std::uint64_t largest_open_file_size(pid_t pid, const std::string& directory);

}  // namespace vb::test
