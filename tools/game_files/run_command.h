#pragma once

#include <string>

namespace vb::test {

struct CommandResult {
  int status = -1;     // exit status, -1 when the command could not run
  std::string output;  // standard output
};

// Runs a shell command and collects its standard output.
CommandResult run_command(const std::string& command);

// The text quoted for a shell.
std::string shell_quote(const std::string& text);

}  // namespace vb::test
