#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "demo_run.h"
#include "support/run_program.h"

// The game started with standard descriptors closed (`1>&-`, `2>&-`), as a launcher or a shell
// may start it: the files and the X connection it opens must not take their places.
namespace vb::test {
namespace {

using namespace std::chrono_literals;

// Waits for the level in the window (the log may not be there to tell), then ends the game
// with SIGINT; its status.
std::optional<int> play_until_level_then_sigint(DemoRun& run) {
  EXPECT_TRUE(run.wait_for_level()) << "no level in the window";
  run.game->signal(SIGINT);
  return run.game->wait_for_exit(30s);
}

std::map<std::string, int> line_counts(const std::vector<std::string>& lines) {
  std::map<std::string, int> counts;
  for (const std::string& line : lines) ++counts[line];
  return counts;
}

// No line the log of a run with all three open holds once is in the log twice, whichever of
// standard output and error is closed.
TEST(GameProgramUnderX, ClosedStandardDescriptorsAtTheStartLeaveEachLogLineOnce) {
  DemoRun run({"--map", "1"});
  ASSERT_TRUE(run.display.display()) << "Xvfb did not start";
  ASSERT_EQ(play_until_level_then_sigint(run), 0);
  const std::map<std::string, int> all_open = line_counts(file_lines(run.work / "varnel_brakon.log"));
  ASSERT_EQ(all_open.count("VarnelBrakon initialized!"), 1u);
  for (const std::vector<int>& closed : {std::vector<int>{1}, {2}, {1, 2}}) {
    SCOPED_TRACE(::testing::PrintToString(closed) + " closed");
    run.limits.closed_descriptors = closed;
    run.start_again();
    EXPECT_EQ(play_until_level_then_sigint(run), 0);
    // Lines with timings differ from run to run; the start's last line is in each.
    std::map<std::string, int> counts = line_counts(file_lines(run.work / "varnel_brakon.log"));
    EXPECT_EQ(counts["VarnelBrakon initialized!"], 1);
    for (const auto& [line, count] : all_open) {
      if (count == 1) {
        EXPECT_LE(counts[line], 1) << line;
      }
    }
  }
}

// Standard output and error closed and the log unwritable (a directory in its place): the music
// thread's line about a damaged track, written to standard error after the X connection is
// open, must not reach the X server. The game still answers in its window, SIGINT ends it with
// status 0 and the settings are written.
TEST(GameProgramUnderX, WithoutStandardOutputErrorOrLogADamagedMusicTrackCostsNothingButItsLine) {
  DemoRun run({"--help"});
  ASSERT_TRUE(run.display.display()) << "Xvfb did not start";
  ASSERT_EQ(run.game->wait_for_exit(30s), 0);
  // The music of map 1 starts with its level, before the level's first frame.
  run.demo.write("track2.wav", std::string(64, 'x'));
  std::filesystem::remove(run.work / "varnel_brakon.log");
  ASSERT_TRUE(std::filesystem::create_directory(run.work / "varnel_brakon.log"));
  run.arguments.back() = "--map";
  run.arguments.push_back("1");
  run.limits.closed_descriptors = {1, 2};
  run.start_again();
  const bool level_shown = run.wait_for_level();
  EXPECT_TRUE(level_shown) << "no level in the window";
  if (level_shown) {
    EXPECT_TRUE(run.open_console()) << "the console did not open";
  }
  run.game->signal(SIGINT);
  const std::optional<int> status = run.game->wait_for_exit(30s);
  EXPECT_EQ(status, 0) << (status ? "ended by signal " + std::to_string(run.game->end_signal()) : "no end within 30 s");
  EXPECT_TRUE(has_line(file_lines(run.work / "test.cfg"), "g_last_played_map_index 1"));
}

}  // namespace
}  // namespace vb::test
