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

}  // namespace vb::test
