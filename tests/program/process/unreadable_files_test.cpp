// Files that are not regular files where the game reads one: a named pipe in place of the
// archive, of a loose table or of a save is skipped as a file that cannot be read, where it
// would otherwise hold the game in its open for good.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "demo_run.h"
#include "game_files/game_directory_builder.h"
#include "game_files/temp_dir.h"
#include "support/game_process.h"

namespace vb::test {
namespace {

using namespace std::chrono_literals;

// What a start on the game directory logged up to `started`, after which the game was ended by
// SIGINT with status 0; nothing when it did not get that far or did not end so.
std::optional<std::string> start_log(const std::string& game_directory, const std::string& started) {
  TempDir work;
  work.write("test.cfg", std::string(kTestSettings));
  VirtualDisplay display;
  if (!display.display()) {
    ADD_FAILURE() << "Xvfb did not start";
    return std::nullopt;
  }
  GameProcess game({kProgram, "--game-directory", game_directory, "--config", "test.cfg"}, work.path(),
                   game_environment(display));
  if (!game.wait_for_output(started, 60s)) {
    ADD_FAILURE() << game_directory << ": the start did not reach \"" << started << "\"\n" << game.output();
    return std::nullopt;
  }
  game.signal(SIGINT);
  if (game.wait_for_exit(30s) != 0) {
    ADD_FAILURE() << game_directory << ": the game did not end with status 0\n" << game.output();
    return std::nullopt;
  }
  return game.output();
}

// The log's lines up to the first that begins with `last`, without those that name where the
// game data was found or why the archive could not be opened.
std::vector<std::string> start_lines(const std::string& log, const std::string& last) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("Found ") || line.starts_with("Error opening game archive file: ")) continue;
    lines.push_back(line);
    if (line.starts_with(last)) break;
  }
  return lines;
}

TEST(GameFilesUnderX, APipeInPlaceOfTheArchiveOrATableStartsAsWithoutThatFile) {
  struct Case {
    const char* what;
    std::function<std::string(const TempDir&)> write_game;  // the game directory
    std::string pipe;                                        // its name there
    std::string started;                                     // the line that shows the start is over
    std::string refusal;                                     // the failed read's line, when it has one
  };
  const Case cases[] = {
      // The three loose tables that mark game data, so that the directory is one without its archive.
      {"main.hal", [](const TempDir& root) {
         const std::string game = root.make_dir("game");
         for (const char* name : {"IC.STD", "ICE.STD", "ZFONT.DAT"}) root.write("game/" + std::string(name), std::string());
         return game;
       },
       "main.hal", "Can't go to map 0!", "Error opening game archive file: other!"},
      {"TEXT.STD beside the demo's archive", [](const TempDir& root) {
         const std::string game = root / "demo";
         EXPECT_TRUE(demo::write_demo_game(game));
         return game;
       },
       "TEXT.STD", "VarnelBrakon initialized!", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir root;
    const std::string game = c.write_game(root);
    const std::optional<std::string> without = start_log(game, c.started);
    ASSERT_TRUE(without);
    const std::string pipe = join_path(game, c.pipe);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const std::optional<std::string> with_pipe = start_log(game, c.started);
    if (!with_pipe) continue;  // start_log has said why
    EXPECT_TRUE(c.refusal.empty() || with_pipe->find(c.refusal + "\n") != std::string::npos) << *with_pipe;
    EXPECT_EQ(start_lines(*with_pipe, c.started), start_lines(*without, c.started));
  }
}

// A main.hal that is a link to the archive kept elsewhere is the archive: the game starts.
TEST(GameFilesUnderX, ALinkedArchiveStartsTheGame) {
  TempDir root;
  const std::string game = root / "demo";
  ASSERT_TRUE(demo::write_demo_game(game));
  const std::string kept = join_path(root.make_dir("kept"), "main.hal");
  std::filesystem::rename(join_path(game, "main.hal"), kept);
  std::filesystem::create_symlink(kept, join_path(game, "main.hal"));
  const std::optional<std::string> log = start_log(game, "VarnelBrakon initialized!");
  ASSERT_TRUE(log);
  EXPECT_NE(log->find("Found archive file \"main.hal\" in directory \"" + game + "\".\n"), std::string::npos) << *log;
}

// The console's load of a save that is a named pipe is refused with the load's line for a file
// that cannot be read; the game goes on as it was, saves, and ends with status 0.
TEST(GameSaveUnderX, TheConsolesLoadOfAPipeIsRefused) {
  DemoRun run({"--map", "1"});
  ASSERT_TRUE(run.display.display()) << "Xvfb did not start";
  ASSERT_TRUE(run.wait_for_level()) << run.game->output();
  ASSERT_TRUE(run.focus_window());
  std::filesystem::create_directories(run.work / "saves");
  ASSERT_EQ(::mkfifo((run.work / "saves/pipe.vbg").c_str(), 0644), 0);

  ASSERT_TRUE(run.open_console()) << "the console does not open";
  run.enter_console_line("load pipe");
  EXPECT_TRUE(run.game->wait_for_output(
      "Loading game from \"saves/pipe.vbg\".\nFailed to load saved game! Error: other\n", 30s))
      << run.game->output();
  // The failed load has left the game that runs.
  EXPECT_TRUE(run.run_console_lines({"save after"}, "Successfully saved game into \"saves/after.vbg\".", 30s))
      << run.game->output();
  EXPECT_TRUE(run.game->running());
  run.game->signal(SIGINT);
  EXPECT_EQ(run.game->wait_for_exit(30s), 0);
}

}  // namespace
}  // namespace vb::test
