// A save that goes over the file-size limit of the game's process (ulimit -f): the game takes
// it as a failed write and plays on.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "demo_run.h"

namespace vb::test {
namespace {

using namespace std::chrono_literals;

// How often `text` stands in the game's standard output.
std::size_t occurrences(const std::string& output, const std::string& text) {
  std::size_t count = 0;
  for (std::size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) ++count;
  return count;
}

// Types `line` and Return into the console and waits for `answer` to stand in the output once
// more than before; false when it does not within the timeout.
bool console_answers(DemoRun& run, const std::string& line, const std::string& answer, std::chrono::seconds timeout) {
  const std::size_t before = occurrences(run.game->output(), answer);
  run.enter_console_line(line);
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end && run.game->running()) {
    if (occurrences(run.game->output(), answer) > before) return true;
    run.game->wait_for_output(answer, 1s);
  }
  return occurrences(run.game->output(), answer) > before;
}

// Opens the console: Grave, then a query typed until the console answers it (text typed in the
// frame that opens the console is not taken).
bool open_console(DemoRun& run) {
  run.display.xdotool("key grave");
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (console_answers(run, "r_max_fps", "r_max_fps is ", 3s)) return true;
  }
  return false;
}

TEST(GameSaveUnderAFileSizeLimit, TheSaveFailsWithItsMessageLeavesNoTemporaryFileAndTheGamePlaysOn) {
  // Room for the log, the output and the settings file, not for a save of the demo's map.
  constexpr std::uint64_t kLimit = 16384;
  DemoRun run({"--map", "1"}, kTestSettings, {}, ProgramLimits{.file_size = kLimit});
  ASSERT_TRUE(run.display.display()) << "Xvfb did not start";
  ASSERT_TRUE(run.game->wait_for_output("VarnelBrakon initialized!", 60s)) << run.game->output();
  ASSERT_TRUE(run.game->wait_for_output("On map 1 with skill", 60s)) << run.game->output();
  ASSERT_TRUE(run.focus_window());
  ASSERT_TRUE(open_console(run)) << run.game->output();

  ASSERT_TRUE(console_answers(run, "save big", "Failed to save game! Error: file_too_large", 30s)) << run.game->output();
  EXPECT_TRUE(std::filesystem::exists(run.work / "saves"));
  for (const auto& entry : std::filesystem::directory_iterator(run.work / "saves")) {
    ADD_FAILURE() << "left behind: " << entry.path();
  }
  EXPECT_TRUE(console_answers(run, "g_game_speed", "g_game_speed is ", 10s)) << run.game->output();

  run.enter_console_line("quit");
  EXPECT_EQ(run.game->wait_for_exit(60s), 0) << run.game->output();
  const std::vector<std::string> settings = file_lines(run.work / "test.cfg");
  EXPECT_TRUE(has_line(settings, "g_last_played_map_index 1")) << "the settings file was not written";
}

}  // namespace
}  // namespace vb::test
