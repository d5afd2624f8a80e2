// Files a hostile user leaves where the game reads or writes one, met by the game started as a
// player starts it: sparse files of 100 GB (no disk space taken) in place of the settings file,
// a loose table, the archive, a save or the intro cut-scene, and named pipes in place of the
// log and of a save's picture. Each start gets past the file with its line and ends on SIGINT
// with status 0.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/file_io.h"
#include "demo_maps.h"
#include "demo_run.h"
#include "game_files/avi_clip.h"
#include "game_files/game_archive_writer.h"
#include "game_files/raw_avi_writer.h"
#include "game_files/temp_dir.h"
#include "savegame/save_summary.h"
#include "support/game_process.h"
#include "support/open_file_position.h"
#include "support_program/saved_game.h"

namespace vb::test {
namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t kHugeSize = std::uint64_t{100} << 30;

// `head`, then zeros up to `size` bytes (100 GB unless said otherwise).
bool write_huge_file(const std::string& path, const Bytes& head, std::uint64_t size = kHugeSize) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  return write_whole_file(path, head) && ::truncate(path.c_str(), static_cast<off_t>(size)) == 0;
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

// The load is refused after the header; the game that runs goes on as after any failed load,
// and saves.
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
  EXPECT_TRUE(run.run_console_lines({"save after"}, "Successfully saved game into \"saves/after.vbg\".", 30s))
      << account(*run.game);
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

// Waits until the game has read its open file at `path` past `offset`; false after the timeout
// or when the game ended.
bool wait_for_reading_past(GameProcess& game, const std::string& path, std::uint64_t offset,
                           std::chrono::seconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end && game.running()) {
    if (open_file_position(game.pid(), path).value_or(0) > offset) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

// The most memory the game has had resident so far, in bytes (VmHWM).
std::uint64_t peak_resident_bytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string key; status >> key;) {
    std::uint64_t kib = 0;
    if (key == "VmHWM:" && status >> kib) return kib * 1024;
  }
  return 0;
}

// The game on a game directory, its intro cut-scenes on, in a working directory and on an X
// server of its own.
struct CutsceneRun {
  TempDir work;
  VirtualDisplay display;
  std::optional<GameProcess> game;

  CutsceneRun(const std::string& game_directory, const std::vector<std::string>& arguments) {
    work.write("test.cfg", test_settings_with("r_startup_cinematics_enabled 0", "r_startup_cinematics_enabled 1"));
    if (!display.display()) return;
    std::vector<std::string> command{kProgram, "--game-directory", game_directory, "--config", "test.cfg"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    game.emplace(command, work.path(), game_environment(display));
  }
};

// The demo game with its cut-scene, in "demo" below a directory.
struct DemoCutscene {
  std::string game_directory;
  std::string cutscene;  // its path, canonical
  Bytes clip;            // its bytes; none when the demo could not be written
};

DemoCutscene write_demo_with_cutscene(const TempDir& files) {
  DemoCutscene made{files / "demo", {}, {}};
  if (!demo::write_demo_game(made.game_directory, demo::DemoOptions{.cutscene = true})) return made;
  std::error_code error;
  made.cutscene = std::filesystem::canonical(join_path(made.game_directory, demo::kCutsceneName), error);
  if (error) return made;
  IoResult<Bytes> clip = read_whole_file(made.cutscene, kTestFileSizeLimit);
  if (clip) made.clip = std::move(clip.value());
  return made;
}

// Whether the text holds a line that a level load logs, from its navigation graph's build to its
// world's start.
bool logs_a_level_load(const std::string& text) {
  return text.find(" initial nodes in global navigation graph\n") != std::string::npos ||
         text.find("On map ") != std::string::npos;
}

// SIGINT during the intro or during the new game's cut-scene ends the game as a quit from the
// menu does, and at once: status 0, the settings written as they were, and no level loaded for a
// game that is over. The cut-scene is the demo's followed by zeros up to 1000 MiB, which FFmpeg
// scans for many seconds: only the SIGINT ends it.
TEST(HostileFilesUnderX, SigintInACutsceneEndsTheGameWithoutLoadingALevel) {
  TempDir files;
  const DemoCutscene made = write_demo_with_cutscene(files);
  ASSERT_FALSE(made.clip.empty()) << "the demo has no cut-scene";
  ASSERT_TRUE(write_huge_file(made.cutscene, made.clip, std::uint64_t{1000} << 20));
  struct Start {
    const char* what;
    std::vector<std::string> arguments;  // the game's
  };
  const Start starts[] = {{"the intro", {}}, {"the new game's cut-scene", {"--new-game"}}};
  for (const Start& start : starts) {
    SCOPED_TRACE(start.what);
    CutsceneRun run(made.game_directory, start.arguments);
    ASSERT_TRUE(run.game) << "Xvfb did not start";
    GameProcess& game = *run.game;
    ASSERT_TRUE(wait_for_reading_past(game, made.cutscene, made.clip.size() + (1 << 20), 60s))
        << "the game does not read the zeros: " << account(game);
    game.signal(SIGINT);
    const std::optional<int> status = game.wait_for_exit(5s);
    EXPECT_EQ(status, 0) << (status ? "" : "no end within 5 s: ") << account(game);
    const std::string output = game.output();
    const std::size_t quit = output.find("Quit is requested - abort video playback\n");
    ASSERT_NE(quit, std::string::npos) << account(game);
    const std::string after_quit = output.substr(quit);
    EXPECT_FALSE(logs_a_level_load(after_quit)) << after_quit;
    EXPECT_TRUE(has_line(after_quit, "Save settings into file \"test.cfg\"")) << after_quit;
    EXPECT_TRUE(has_line(read_text_file(run.work / "test.cfg"), "g_last_played_map_index 0"));
  }
}

// Cut-scenes in place of the demo's intro: its real file followed by zeros up to 1000 MiB, just
// under the limit of a game file, which FFmpeg scans for a next chunk for many seconds; the
// same up to 100 GB, or just past that limit, refused unread; and a clip whose pictures are
// larger than a cut-scene's may be, refused at the start. Wherever the game is in the cut-scene,
// SIGINT ends it with status 0 at once, and Escape skips it: the level behind the menu starts.
// No such cut-scene makes the game keep more than 256 MB beyond what the demo's own does. The
// new-game cut-scene (and the end-of-game one) play through the same playback.
TEST(HostileFilesUnderX, AHostileCutsceneEndsOnSigintOrEscapeAtOnceAndTakesNoMoreMemory) {
  TempDir files;
  const DemoCutscene made = write_demo_with_cutscene(files);
  ASSERT_FALSE(made.clip.empty()) << "the demo has no cut-scene";
  const std::string& game_directory = made.game_directory;
  const std::string& cutscene = made.cutscene;
  const Bytes& demo_clip = made.clip;
  const std::string large_path = files / "LARGE.AVI";
  ASSERT_TRUE(write_avi_clip(large_path, ClipSpec{.seconds = 1, .fps = 12, .size = "4104x4104",
                                                  .video_codec = "mjpeg", .video_source = "color"}));
  const Bytes large_clip = read_whole_file(large_path, kTestFileSizeLimit).value();
  constexpr char kLevel[] = "On map 1 with skill 3";
  constexpr std::uint64_t kMoreMemory = std::uint64_t{256} << 20;

  std::uint64_t demo_peak = 0;  // with the demo's own cut-scene, once the level is loaded
  {
    CutsceneRun run(game_directory, {});
    ASSERT_TRUE(run.game) << "Xvfb did not start";
    GameProcess& game = *run.game;
    ASSERT_TRUE(game.wait_for_output(kLevel, 60s)) << account(game);
    demo_peak = peak_resident_bytes(game.pid());
    expect_ends_on_sigint(game);
  }

  struct Case {
    const char* what;
    const Bytes& head;
    std::uint64_t size;     // the file: head, then zeros up to here
    std::string line = {};  // its refusal; none: the game is caught reading the zeros
  };
  const Case cases[] = {
      {"zeros up to 1000 MiB", demo_clip, std::uint64_t{1000} << 20},
      {"zeros up to 100 GB", demo_clip, kHugeSize, "Failed to open a video! Error: File too large"},
      {"zeros up to 1 GiB and a byte", demo_clip, (std::uint64_t{1} << 30) + 1,
       "Failed to open a video! Error: File too large"},
      {"pictures of 4104 x 4104", large_clip, large_clip.size(), "Failed to get video scale context!"},
  };
  struct Ending {
    const char* what;
    std::vector<std::string> arguments;  // the game's
    bool escape = false;
  };
  const std::vector<Ending> endings = {{"SIGINT in the intro", {}},
                                       {"Escape in the intro", {}, true},
                                       {"SIGINT in the new game's cut-scene", {"--new-game"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(write_huge_file(cutscene, c.head, c.size));
    // A refused cut-scene leaves nothing to skip.
    for (const Ending& ending : c.line.empty() ? endings : std::vector{endings.front()}) {
      SCOPED_TRACE(ending.what);
      const bool escape = ending.escape;
      CutsceneRun run(game_directory, ending.arguments);
      ASSERT_TRUE(run.game) << "Xvfb did not start";
      GameProcess& game = *run.game;
      if (c.line.empty()) {
        // Past its buffer's reach into the zeros: FFmpeg is scanning them.
        if (!wait_for_reading_past(game, cutscene, c.head.size() + (1 << 20), 60s)) {
          ADD_FAILURE() << "the game does not read the zeros: " << account(game);
          continue;
        }
      } else {
        if (!game.wait_for_output(kLevel, 60s)) {
          ADD_FAILURE() << "the level does not start: " << account(game);
          continue;
        }
        EXPECT_TRUE(has_line(game.output(), c.line)) << "no line \"" << c.line << "\": " << account(game);
      }
      if (escape) {
        EXPECT_TRUE(focus_game_window(run.display, game.pid()));
        run.display.xdotool("key Escape");
        EXPECT_TRUE(game.wait_for_output("A key was pressed - abort video playback\n", 2s))
            << "Escape does not skip the cut-scene: " << account(game);
        EXPECT_TRUE(game.wait_for_output(kLevel, 60s)) << account(game);
      }
      EXPECT_LE(peak_resident_bytes(game.pid()), demo_peak + kMoreMemory) << "the demo's own: " << demo_peak;
      // The read is abandoned at once; the shutdown after it (a sanitizer's exit checks on a busy
      // machine) gets a little longer.
      game.signal(SIGINT);
      if (c.line.empty() && !escape) {
        EXPECT_TRUE(game.wait_for_output("Quit is requested - abort video playback\n", 2s))
            << "SIGINT does not end the cut-scene: " << account(game);
      }
      const std::optional<int> status = game.wait_for_exit(5s);
      EXPECT_EQ(status, 0) << (status ? "" : "no end within 5 s: ") << account(game);
    }
    EXPECT_EQ(std::filesystem::file_size(cutscene), c.size);
  }
}

}  // namespace
}  // namespace vb::test

namespace vb::test {
namespace {

constexpr char kLevelBehindTheMenu[] = "On map 1 with skill 3";
constexpr std::uint64_t kMoreCutsceneMemory = std::uint64_t{256} << 20;

// The game's peak resident memory with the demo's own cut-scene, once the level is loaded.
std::uint64_t demo_cutscene_peak(const std::string& game_directory) {
  CutsceneRun run(game_directory, {});
  if (!run.game) {
    ADD_FAILURE() << "Xvfb did not start";
    return 0;
  }
  GameProcess& game = *run.game;
  EXPECT_TRUE(game.wait_for_output(kLevelBehindTheMenu, 60s)) << account(game);
  const std::uint64_t peak = peak_resident_bytes(game.pid());
  expect_ends_on_sigint(game);
  return peak;
}

// An intro whose audio is one chunk of 500 MiB (a hole in a file well under 1 GiB), which
// FFmpeg would read whole and decode into further copies: refused unread, the level behind the
// menu starts with no more memory than the demo's own cut-scene takes, plus 256 MB. SIGINT once
// the game has met the chunk ends it at once.
TEST(HostileFilesUnderX, ACutsceneOfOneHugeAudioChunkIsCutShortAndTakesNoMoreMemory) {
  TempDir files;
  const std::string game_directory = files / "demo";
  ASSERT_TRUE(demo::write_demo_game(game_directory, demo::DemoOptions{.cutscene = true}));
  const std::uint64_t demo_peak = demo_cutscene_peak(game_directory);
  ASSERT_GT(demo_peak, 0u);
  const std::string cutscene = join_path(game_directory, demo::kCutsceneName);
  ASSERT_TRUE(write_raw_avi(cutscene, {.pictures = 30, .leading_audio_bytes = 500u << 20}));
  const std::string canonical = std::filesystem::canonical(cutscene);
  constexpr std::uint64_t kChunkAt = 4096;  // past the headers
  constexpr char kRefusal[] = "Failed to read a packet! Error: Cannot allocate memory";

  for (const bool sigint : {false, true}) {
    SCOPED_TRACE(sigint ? "SIGINT at the chunk" : "played on");
    CutsceneRun run(game_directory, {});
    ASSERT_TRUE(run.game) << "Xvfb did not start";
    GameProcess& game = *run.game;
    if (sigint) {
      // Once the game has read into the chunk, or refused it.
      const auto met = [&] {
        return has_line(game.output(), kRefusal) ||
               open_file_position(game.pid(), canonical).value_or(0) > kChunkAt + (1 << 20);
      };
      const auto end = std::chrono::steady_clock::now() + 60s;
      while (std::chrono::steady_clock::now() < end && game.running() && !met()) std::this_thread::sleep_for(20ms);
      ASSERT_TRUE(met()) << "the game does not reach the chunk: " << account(game);
    } else {
      ASSERT_TRUE(game.wait_for_output(kLevelBehindTheMenu, 60s)) << account(game);
      EXPECT_TRUE(has_line(game.output(), kRefusal)) << account(game);
    }
    EXPECT_LE(peak_resident_bytes(game.pid()), demo_peak + kMoreCutsceneMemory) << "the demo's own: " << demo_peak;
    game.signal(SIGINT);
    const std::optional<int> status = game.wait_for_exit(5s);
    EXPECT_EQ(status, 0) << (status ? "" : "no end within 5 s: ") << account(game);
  }
}

// Lists in place of the intro that FFmpeg's other demuxers would follow to a named pipe, whose
// open waits for a writer: only an AVI file is read, so each is refused with its line and the
// level behind the menu starts.
TEST(HostileFilesUnderX, APlaylistAsTheCutsceneIsRefusedAndTheGameGoesOnToTheMenu) {
  TempDir files;
  const std::string game_directory = files / "demo";
  ASSERT_TRUE(demo::write_demo_game(game_directory, demo::DemoOptions{.cutscene = true}));
  ASSERT_EQ(mkfifo(join_path(game_directory, "SEG.AVI").c_str(), 0644), 0);
  const std::pair<const char*, const char*> lists[] = {
      {"concat list", "ffconcat version 1.0\nfile SEG.AVI\n"},
      {"HLS playlist", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nSEG.AVI\n#EXT-X-ENDLIST\n"},
  };
  for (const auto& [what, text] : lists) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(write_whole_file(join_path(game_directory, demo::kCutsceneName), to_bytes(text)));
    CutsceneRun run(game_directory, {});
    ASSERT_TRUE(run.game) << "Xvfb did not start";
    GameProcess& game = *run.game;
    EXPECT_TRUE(game.wait_for_output(kLevelBehindTheMenu, 60s)) << account(game);
    EXPECT_TRUE(has_line(game.output(), "Failed to open a video! Error: Invalid data found when processing input"))
        << account(game);
    expect_ends_on_sigint(game);
  }
}

}  // namespace
}  // namespace vb::test
