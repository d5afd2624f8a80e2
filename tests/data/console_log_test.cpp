#include "data/console_log.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "game_files/temp_dir.h"
#include "support/capture_output.h"
#include "support/run_program.h"

namespace vb {
namespace {

TEST(ConsoleLog, KeepsTheLast64Lines) {
  test::TempDir dir;
  auto log = create_console_log(dir / "varnel_brakon.log");
  test::CapturedStdout out;
  for (int i = 0; i < 64; ++i) console_log_line(*log, "line " + std::to_string(i));
  EXPECT_EQ(log->first_line, 0u);
  EXPECT_EQ(log->next_line, 64u);
  console_log_line(*log, "line 64");
  EXPECT_EQ(log->first_line, 1u);
  EXPECT_EQ(log->next_line, 65u);
  EXPECT_EQ(log->lines[0], "line 64");
  for (int i = 65; i < 1000; ++i) console_log_line(*log, "line " + std::to_string(i));
  EXPECT_EQ(log->first_line, 936u);
  EXPECT_EQ(log->line(936), "line 936");
  EXPECT_EQ(log->line(999), "line 999");
  const std::string printed = out.take();
  EXPECT_EQ(printed.substr(0, 14), "line 0\nline 1\n");
  EXPECT_EQ(printed, test::read_text_file(dir / "varnel_brakon.log"));
}

TEST(ConsoleLog, EmptyLineAndNoLogFile) {
  test::TempDir dir;
  test::CapturedStderr err;
  auto log = create_console_log(dir / "missing/varnel_brakon.log");
  EXPECT_EQ(err.take(), "Failed to open log file \"" + (dir / "missing/varnel_brakon.log") +
                            "\" for writing! Error: not_found\n");
  test::CapturedStdout out;
  console_log_line(*log, "");
  console_log_line(*log, "two\nlines");
  EXPECT_EQ(out.take(), "\ntwo\nlines\n");
  EXPECT_EQ(log->next_line, 2u);
  EXPECT_EQ(log->line(1), "two\nlines");
}

TEST(ConsoleLog, StartsTheLogFileAnew) {
  test::TempDir dir;
  const std::string path = dir.write("varnel_brakon.log", "from the last run\n");
  auto log = create_console_log(path);
  test::CapturedStdout quiet;
  console_log_line(*log, "new");
  EXPECT_EQ(test::read_text_file(path), "new\n");
}

// Anything but a regular file under the log's name is refused at once, as a failed open: a named
// pipe would otherwise hold the start until some reader came, and one with a reader would take
// the log. Each start runs in a child, which the alarm ends when the open blocks.
TEST(ConsoleLog, OnlyARegularFileBecomesTheLog) {
  struct Case {
    const char* what;
    bool pipe_reader;  // a named pipe with a reader, else one without
    bool link;         // a link to a regular file, else a named pipe
  };
  for (const Case& c : {Case{"a named pipe", false, false}, Case{"a named pipe with a reader", true, false},
                        Case{"a link to a regular file", false, true}}) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const std::string path = dir / "varnel_brakon.log";
    const std::string target = dir.write("notes.txt", "mine\n");
    if (c.link) {
      std::filesystem::create_symlink(target, path);
    } else {
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    }
    FileHandle reader(c.pipe_reader ? ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : kNoFile);
    ASSERT_EQ(reader.is_open(), c.pipe_reader);
    test::CapturedStderr err;
    test::CapturedStdout out;
    const int status = test::run_in_child(
        [&] {
          auto log = create_console_log(path);
          console_log_line(*log, "goes on");
          return log->log_file.is_open() ? 1 : 0;
        },
        {.seconds = 10});
    const std::string printed = out.take();
    const std::string error_output = err.take();
    EXPECT_EQ(status, 0) << "1: the log was opened; -1: the start blocked";
    EXPECT_EQ(error_output, "Failed to open log file \"" + path + "\" for writing! Error: other\n");
    EXPECT_EQ(printed, "goes on\n");
    EXPECT_EQ(test::read_text_file(target), "mine\n");
    EXPECT_EQ(std::filesystem::symlink_status(path).type(),
              c.link ? std::filesystem::file_type::symlink : std::filesystem::file_type::fifo);
  }
}

}  // namespace
}  // namespace vb
