#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vb::test {

struct ProgramRun {
  // The exit status as the shell sees it (0..255); -1 when the program did not exit normally.
  int exit_status = -1;
  std::string standard_output;
  std::string standard_error;
};

// Limits the program runs under.
struct ProgramLimits {
  std::optional<std::uint64_t> file_size = {};  // the largest file it may write, in bytes
  std::optional<unsigned> seconds = {};          // the longest it may run: then SIGALRM ends it
  std::vector<int> closed_descriptors = {};      // closed at its start, as the shell's `1>&-` does
};

// In a child between fork and exec: applies the limits; false when one cannot be set.
bool apply_program_limits(const ProgramLimits& limits);
// In a child just before exec, once its standard descriptors are in place: closes those the
// limits name.
void close_descriptors(const ProgramLimits& limits);

// Runs the function in a forked child under the limits and waits for it: the status the function
// returned (0..255), -1 when the child did not exit normally (e.g. it was still blocked past
// limits.seconds). For calls that could block for good; the child's test assertions are lost.
int run_in_child(const std::function<int()>& body, const ProgramLimits& limits);

// Runs a program (arguments[0] is its path, or a name looked up in PATH) in the given working directory and waits for it.
ProgramRun run_program(const std::vector<std::string>& arguments, const std::string& working_directory,
                       const ProgramLimits& limits = {});

}  // namespace vb::test
