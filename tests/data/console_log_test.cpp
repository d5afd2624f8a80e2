#include "data/console_log.h"

#include <gtest/gtest.h>

#include "game_files/temp_dir.h"
#include "support/capture_output.h"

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

}  // namespace
}  // namespace vb
