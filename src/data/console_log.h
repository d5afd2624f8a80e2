#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/file_handle.h"

namespace vb {

// The program's one log sink: every line goes to standard output and the log file at once,
// and the last 64 lines stay for the in-game console. Main thread only.
struct ConsoleLog {
  static constexpr std::size_t kKeptLines = 64;

  std::uint64_t first_line = 0;  // number of the oldest line kept
  std::uint64_t next_line = 0;   // number the next line gets; lines logged so far
  std::array<std::string, kKeptLines> lines;  // line n is kept in slot n % 64
  FileHandle log_file;           // not open when it could not be created

  std::string_view line(std::uint64_t number) const { return lines[number % kKeptLines]; }
};

inline constexpr std::string_view kGameLogFileName = "varnel_brakon.log";

// Creates (truncates) the log file, a regular file only and never through a link; when that
// fails, says so on standard error and logs without a file.
std::shared_ptr<ConsoleLog> create_console_log(std::string_view log_path = kGameLogFileName);

void console_log_line(ConsoleLog& log, std::string text);

}  // namespace vb
