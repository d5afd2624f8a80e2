#pragma once

#include <string>
#include <vector>

#include "data/console_log.h"

namespace vb::test {

// The lines the console keeps, oldest first.
inline std::vector<std::string> kept_lines(const ConsoleLog& log) {
  std::vector<std::string> lines;
  for (std::uint64_t n = log.first_line; n < log.next_line; ++n) lines.emplace_back(log.line(n));
  return lines;
}

}  // namespace vb::test
