/*
 * Builds one log line with its line feed so standard output and an open log file get identical
 * bytes.
 */
#include "common/log_line.h"

#include <string>

#include "common/file_io.h"

namespace vb {

void write_log_line(int log_fd, std::string_view text) {
  std::string line;
  line.reserve(text.size() + 1);
  line.append(text);
  line += '\n';
  write_stdout(line);
  if (log_fd != kNoFile) {
    [[maybe_unused]] const IoStatus ignored = write_all(log_fd, line);
  }
}

}  // namespace vb
