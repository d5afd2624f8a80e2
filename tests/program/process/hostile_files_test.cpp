// Files a hostile user leaves where the game reads or writes one, met by the game started as a
// player starts it: sparse files of 100 GB (no disk space taken) in place of the settings file,
// a loose table, the archive or a save, and named pipes in place of the log and of a save's
// picture. Each start gets past the file with its line and ends on SIGINT with status 0.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "demo_maps.h"
#include "demo_run.h"
#include "game_files/game_archive_writer.h"
#include "game_files/temp_dir.h"
#include "savegame/save_summary.h"
#include "support/game_process.h"
#include "support_program/saved_game.h"

namespace vb::test {
namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t kHugeSize = std::uint64_t{100} << 30;

// `head`, then zeros up to 100 GB.
bool write_huge_file(const std::string& path, const Bytes& head) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  return write_whole_file(path, head) && ::truncate(path.c_str(), static_cast<off_t>(kHugeSize)) == 0;
}

// Whether the text holds the line whole.
bool has_line(const std::string& text, const std::string& line) {
  std::istringstream in(text);
  for (std::string got; std::getline(in, got);) {
    if (got == line) return true;
  }
  return false;
}

// How the game stands, with what it wrote: for the message of a failed wait.
std::string account(GameProcess& game) {
  std::string text;
  if (game.running()) {
    text = "the game still runs";
  } else if (game.end_signal() != 0) {
    text = "the game was ended by signal " + std::to_string(game.end_signal());
  } else {
    text = "the game exited with status " + std::to_string(game.wait_for_exit(0s).value_or(-1));
  }
  return text + "\n--- standard output\n" + game.output() + "--- standard error\n" + game.error_output();
}

// SIGINT, then status 0 within 20 s.
void expect_ends_on_sigint(GameProcess& game) {
  game.signal(SIGINT);
  const std::optional<int> status = game.wait_for_exit(20s);
  EXPECT_EQ(status, 0) << (status ? "" : "no end within 20 s: ") << account(game);
}

TEST(HostileFilesUnderX, AStartPastAnOversizedFileOrAPipeLogRunsOnAndEndsOnSigint) {
  struct Case {
    const char* what;
    // Puts the hostile file in the working directory or the demo's game directory.
    std::function<bool(const TempDir& work, const std::string& game)> plant;
    std::vector<std::string> arguments = {};      // after the game directory's
    std::string reached;                          // in the standard output once the start got past the file
    std::string line = {};                        // the failure's line
    bool on_error_output = false;                 // the line is on standard error
    std::string absent = {};                      // not in the standard output
  };
  const Case cases[] = {
      // The default settings file a player has; a valid first line, so that only its size is hostile.
      {.what = "varnel_brakon.cfg",
       .plant = [](const TempDir& work, const std::string&) {
         return write_huge_file(work / "varnel_brakon.cfg", to_bytes("r_mode Software\n"));
       },
       .reached = "VarnelBrakon initialized!\n",
       .line = "Failed to read settings file \"varnel_brakon.cfg\"! Error: out_of_memory"},
      // The archive's copy serves: the game's parameters are read and the level starts.
      {.what = "IC.STD beside the archive",
       .plant = [](const TempDir&, const std::string& game) { return write_huge_file(join_path(game, "IC.STD"), {}); },
       .arguments = {"--config", "test.cfg", "--map", "1"},
       .reached = "On map 1 with skill ",
       .absent = "Failed to read game params file"},
      // The player's game directory with its archive replaced: the game runs on without it.
      {.what = "main.hal declaring 0x7fffffff entries",
       .plant = [](const TempDir&, const std::string& game) {
         HalArchive header;
         header.count = 0x7fffffff;
         std::filesystem::remove(join_path(game, "main.hal"));
         return write_huge_file(join_path(game, "main.hal"), build_hal_archive(header));
       },
       .arguments = {"--config", "test.cfg"},
       .reached = "VarnelBrakon initialized!\n",
       .line = "Error opening game archive file: out_of_memory!"},
      // The lines still reach the standard output.
      {.what = "a pipe as varnel_brakon.log",
       .plant = [](const TempDir& work, const std::string&) {
         return ::mkfifo((work / "varnel_brakon.log").c_str(), 0644) == 0;
       },
       .arguments = {"--config", "test.cfg"},
       .reached = "VarnelBrakon initialized!\n",
       .line = "Failed to open log file \"varnel_brakon.log\" for writing! Error: other",
       .on_error_output = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir work;
    work.write("test.cfg", std::string(kTestSettings));
    const std::string game_directory = work / "demo";
    ASSERT_TRUE(demo::write_demo_game(game_directory));
    ASSERT_TRUE(c.plant(work, game_directory));
    VirtualDisplay display;
    ASSERT_TRUE(display.display()) << "Xvfb did not start";
    std::vector<std::string> arguments{kProgram, "--game-directory", game_directory};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    GameProcess game(arguments, work.path(), game_environment(display));
    if (!game.wait_for_output(c.reached, 60s)) {
      ADD_FAILURE() << "the start did not reach \"" << c.reached << "\": " << account(game);
      continue;
    }
    if (!c.line.empty()) {
      EXPECT_TRUE(has_line(c.on_error_output ? game.error_output() : game.output(), c.line))
          << "no line \"" << c.line << "\": " << account(game);
    }
    if (!c.absent.empty()) {
      EXPECT_EQ(game.output().find(c.absent), std::string::npos) << account(game);
    }
    expect_ends_on_sigint(game);
  }
}

// The load is refused after the header; the failed load drops the level as any failed load does
// and the console still answers.
TEST(HostileFilesUnderX, TheConsolesLoadOfAnOversizedSaveIsRefusedAndTheGameRunsOn) {
  DemoRun run({"--map", "1"});
  ASSERT_TRUE(run.display.display()) << "Xvfb did not start";
  ASSERT_TRUE(run.wait_for_level()) << account(*run.game);
  ASSERT_TRUE(run.focus_window());
  Bytes header(kSaveHeaderSize);
  write_save_header(std::span<std::uint8_t, kSaveHeaderSize>(header.data(), kSaveHeaderSize));
  ASSERT_TRUE(write_huge_file(run.work / "saves/big.vbg", header));

  ASSERT_TRUE(run.open_console()) << "the console does not open";
  run.enter_console_line("load big");
  ASSERT_TRUE(
      run.game->wait_for_output("Loading game from \"saves/big.vbg\".\nFailed to load saved game! Error: ", 30s))
      << account(*run.game);
  EXPECT_TRUE(has_line(run.game->output(), "Failed to load saved game! Error: out_of_memory")) << account(*run.game);
  EXPECT_TRUE(run.run_console_lines({"save after"}, "Can't save - no game is active", 30s)) << account(*run.game);
  expect_ends_on_sigint(*run.game);
}

// The autosave after a level exit writes the picture of saves/game00.bmp: a pipe there is
// replaced by a picture file and the game plays on. The level exit is reached by loading a save
// of the first map whose player stands in the exit.
TEST(HostileFilesUnderX, TheAutosaveOverAPipeAsItsPictureWritesAPictureFileAndTheGameRunsOn) {
  DemoRun run({"--map", "1"});
  ASSERT_TRUE(run.display.display()) << "Xvfb did not start";
  ASSERT_TRUE(run.wait_for_level()) << account(*run.game);
  ASSERT_TRUE(run.focus_window());
  const std::string picture = run.work / "saves/game00.bmp";
  std::filesystem::create_directories(run.work / "saves");
  ASSERT_EQ(::mkfifo(picture.c_str(), 0644), 0);

  ASSERT_TRUE(run.open_console()) << "the console does not open";
  run.enter_console_line("save start");
  ASSERT_TRUE(run.game->wait_for_output("Successfully saved game into \"saves/start.vbg\".\n", 30s))
      << account(*run.game);
  std::optional<SaveFile> at_exit = read_save(run.work / "saves/start.vbg");
  ASSERT_TRUE(at_exit);
  const demo::Point exit = demo::floor_of(demo::kExitToSecondMap);
  at_exit->world.player.position = {static_cast<float>(exit[0]), static_cast<float>(exit[1]),
                                    static_cast<float>(exit[2])};
  const SaveByteBuffer buffer = write_save_file(*at_exit);
  run.work.write("saves/exit.vbg", Bytes(buffer.bytes().begin(), buffer.bytes().end()));
  run.enter_console_line("load exit");
  ASSERT_TRUE(run.game->wait_for_output("Loading game from \"saves/exit.vbg\".\n", 30s)) << account(*run.game);
  // The open console holds the world; closed, the player is in the exit.
  ASSERT_TRUE(run.close_console()) << "the console does not close";
  ASSERT_TRUE(run.game->wait_for_output("Successfully saved game into \"saves/game00.vbg\".\n", 30s))
      << account(*run.game);

  EXPECT_TRUE(run.run_console_lines({"save after"}, "Successfully saved game into \"saves/after.vbg\".", 30s))
      << "the game does not go on after the autosave: " << account(*run.game);
  // Never opened while it may still be the pipe: that open would wait for the game.
  EXPECT_TRUE(std::filesystem::is_regular_file(picture)) << "saves/game00.bmp is still no regular file";
  if (std::filesystem::is_regular_file(picture)) {
    EXPECT_TRUE(wait_for_whole_bmp(picture, 20s)) << "no whole picture file";
  }
  expect_ends_on_sigint(*run.game);
}

}  // namespace
}  // namespace vb::test
