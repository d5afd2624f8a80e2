/*
 * Runs a shell command through popen, reading its standard output until end of file, then takes
 * its exit status from pclose. shell_quote wraps text in single quotes so it can be placed safely
 * in such a command.
 */
#include "game_files/run_command.h"

#include <sys/wait.h>

#include <cstdio>

namespace vb::test {

CommandResult run_command(const std::string& command) {
  CommandResult result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, got);
  const int status = ::pclose(pipe);
  // A command ended by a signal also reports -1.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string shell_quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      // Close the quote, add an escaped quote, and reopen, so it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace vb::test
