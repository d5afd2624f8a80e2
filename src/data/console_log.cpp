/*
 * Creates the program's log and records each line twice: once to the log file, if it opened, and
 * once into a 64-slot ring that keeps the newest lines for the console.
 */
#include "data/console_log.h"

#include "common/file_io.h"
#include "common/log_line.h"

namespace vb {

std::shared_ptr<ConsoleLog> create_console_log(std::string_view log_path) {
  auto log = std::make_shared<ConsoleLog>();
  // A link planted under the log's name must not redirect the truncating write elsewhere.
  IoResult<FileHandle> file = open_regular_file_for_writing(log_path, /*no_follow=*/true);
  if (file) {
    log->log_file = std::move(*file);
  } else {
    std::string message = "Failed to open log file \"";
    message.append(log_path);
    message += "\" for writing! Error: ";
    message.append(io_error_name(file.error()));
    message += '\n';
    write_standard_error(message);
  }
  return log;
}

void console_log_line(ConsoleLog& log, std::string text) {
  write_log_line(log.log_file.fd(), text);
  log.lines[log.next_line % ConsoleLog::kKeptLines] = std::move(text);
  ++log.next_line;
  if (log.next_line - log.first_line > ConsoleLog::kKeptLines) {
    log.first_line = log.next_line - ConsoleLog::kKeptLines;
  }
}

}  // namespace vb
