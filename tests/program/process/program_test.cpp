#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>
#include <cstring>
#include <cmath>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <optional>
#include <thread>
#include <string>
#include <string_view>
#include <vector>

#include "demo_entities.h"
#include "demo_maps.h"
#include "demo_run.h"
#include "window_close_button.h"
#include "window_drawing_watch.h"
#include "game_files/bmp_writer.h"
#include "game_files/game_directory_builder.h"
#include "game_files/map_files_writer.h"
#include "game_files/software_game.h"
#include "game_files/temp_dir.h"
#include "program/command_line.h"
#include "session/settings_file.h"
#include "support/generated_level.h"
#include "support/run_program.h"
#include "support_program/saved_game.h"
#include "world_state/actor_capacity.h"

namespace vb::test {
namespace {

using namespace std::chrono_literals;

// How long a quit may go unanswered before the test calls it a hang. The verdict on how prompt
// the answer was is what the game did after the quit, not how soon the answer came: a busy
// machine stretches the time, not the work.
constexpr auto kQuitHangGuard = 60s;

TEST(GameProgramCommandLine, EachArgumentIsExaminedAndEveryStopEndsWithStatusZero) {
  const std::string help = help_text();
  struct Case {
    std::vector<std::string> arguments;
    std::string standard_output, standard_error;
  };
  const Case cases[] = {
      {{"--help"}, help, ""},
      {{"-h", "-h"}, help + help, ""},
      {{"--help", "--map"}, help, "Expected an argument after \"--map\"!\n"},
      {{"--map", "01"}, "", "Failed to parse map index!\n"},
      {{"--map", "-1"}, "", "Failed to parse map index!\n"},
      {{"--map", "4294967296"}, "", "Failed to parse map index!\n"},
      {{"--map", ""}, "", "Failed to parse map index!\n"},
      {{"--skill", "4"}, "Invalid skill number!\n", ""},
      {{"--skill", "three"}, "", "Failed to parse skill index!\n"},
      {{"--skill"}, "", "Expected an argument after \"--skill\"!\n"},
      {{"--config"}, "", "Expected an argument after \"--config\"!\n"},
      {{"--game-directory"}, "", "Expected an argument after \"--game-directory\"!\n"},
      {{"/some/path"}, "", " Unrecognized command-line option \"/some/path\"!\n"},
      {{"--map=1"}, "", " Unrecognized command-line option \"--map=1\"!\n"},
      // An option's argument is taken whatever it looks like; the rest is still examined.
      {{"--config", "--help", "--skill", "3", "--bogus"}, "", " Unrecognized command-line option \"--bogus\"!\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::vector<std::string> arguments{kProgram};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProgramRun run = run_program(arguments, dir.path());
    const std::string name = c.arguments.empty() ? "" : c.arguments.front() + " ...";
    EXPECT_EQ(run.exit_status, 0) << name;
    EXPECT_EQ(run.standard_output, c.standard_output) << name;
    EXPECT_EQ(run.standard_error, c.standard_error) << name;
    EXPECT_FALSE(std::filesystem::exists(dir / "varnel_brakon.log")) << name;
    EXPECT_FALSE(std::filesystem::exists(dir / "varnel_brakon.cfg")) << name;
  }
}

TEST(GameProgramStartUp, FatalExitsLeaveTheSettingsFileUntouched) {
  TempDir demo;
  ASSERT_TRUE(demo::write_demo_game(demo.path()));
  struct Case {
    std::string game_directory;
    std::string last_line;
  };
  const Case cases[] = {
      {"/nonexistent/game", "Failed to create game filesystem! Game data is missing?"},
      {demo.path(), "Failed to create drawers. No graphics display is available?"},
  };
  // No display: once with SDL's X11 driver named, once with SDL left to choose, where it would
  // fall back to a window nobody sees and the game would run on unseen.
  for (const std::string driver : {"SDL_VIDEODRIVER=x11", "-uSDL_VIDEODRIVER"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(driver + " " + c.game_directory);
      TempDir dir;
      dir.write("test.cfg", std::string(kTestSettings));
      const ProgramRun run = run_program({"/usr/bin/timeout", "60", "/usr/bin/env", "-u", "DISPLAY", "-u",
                                          "WAYLAND_DISPLAY", driver, "SDL_AUDIODRIVER=dummy", kProgram, "--config",
                                          "test.cfg", "--game-directory", c.game_directory, "--map", "1"},
                                         dir.path());
      EXPECT_EQ(run.exit_status, 255);
      EXPECT_EQ(read_text_file(dir / "test.cfg"), kTestSettings);
      const std::vector<std::string> log = file_lines(dir / "varnel_brakon.log");
      ASSERT_FALSE(log.empty());
      EXPECT_EQ(log.back(), c.last_line);
    }
  }
}

TEST(GameProgramStartUp, TheLogFileIsNotWrittenThroughALink) {
  TempDir dir;
  dir.write("target.txt", std::string("keep me"));
  std::filesystem::create_symlink(dir / "target.txt", dir / "varnel_brakon.log");
  const ProgramRun run = run_program({"/usr/bin/env", "-u", "DISPLAY", "SDL_VIDEODRIVER=x11", kProgram,
                                      "--game-directory", "/nonexistent/game"},
                                     dir.path());
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_EQ(read_text_file(dir / "target.txt"), "keep me");
  EXPECT_NE(run.standard_error.find("Failed to open log file \"varnel_brakon.log\" for writing! Error: "),
            std::string::npos);
  // Every line still reaches standard output.
  EXPECT_NE(run.standard_output.find("Can't find game data!"), std::string::npos);
}

// The settings file the game wrote at its end holds every setting once and nothing else: read
// back, it is written again to the same text.
void expect_whole_settings_file(const std::string& path) {
  ConsoleLog log;
  const SettingsFileRead read = read_settings_file(path, log);
  ASSERT_EQ(read.state, SettingsFileState::read);
  EXPECT_EQ(read_text_file(path), settings_file_text(*read.settings->borrow()));
}

TEST(GameProgramUnderX, StartsOnTheDemoAndEndsOnSigintWritingItsSettings) {
  DemoRun run({"--map", "1"});
  ASSERT_TRUE(run.display.display()) << "Xvfb did not start";
  ASSERT_TRUE(run.game->wait_for_output("VarnelBrakon initialized!\n", 60s)) << run.game->output();
  const std::vector<std::string> startup = {
      "VarnelBrakon version " + std::string(kProgramVersion), "Initializing...",
      "Loading settings from file \"test.cfg\"", "Creating a window with size 640x480.",
      "English version detected.", "VarnelBrakon initialized!"};
  const std::string output = run.game->output();
  std::size_t at = 0;
  for (const std::string& line : startup) {
    const std::size_t found = output.find(line + "\n", at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << output;
    at = found + line.size();
  }
  ASSERT_TRUE(run.wait_for_level()) << run.game->output();
  // The renderer has taken the map's models.
  EXPECT_EQ(run.game->output().find("Failed to load model file"), std::string::npos) << run.game->output();
  EXPECT_TRUE(status_bar_icons_shown(run.display.screenshot()));
  run.game->signal(SIGINT);
  EXPECT_EQ(run.game->wait_for_exit(30s), 0);
  const std::vector<std::string> settings = file_lines(run.work / "test.cfg");
  expect_whole_settings_file(run.work / "test.cfg");
  EXPECT_TRUE(has_line(settings, "r_mode Software"));
  EXPECT_TRUE(has_line(settings, "r_max_fps 500"));
  EXPECT_TRUE(has_line(settings, "g_last_played_map_index 1"));
}

// A hang-up (the terminal closed under the game) and SIGTERM end the game as a quit does:
// status 0 and the settings written.
TEST(GameProgramUnderX, HangUpAndTerminateEndTheGameWritingItsSettings) {
  for (const int signal_number : {SIGHUP, SIGTERM}) {
    DemoRun run({"--map", "1"});
    ASSERT_TRUE(run.display.display()) << "Xvfb did not start";
    ASSERT_TRUE(run.wait_for_level()) << run.game->output();
    run.game->signal(signal_number);
    EXPECT_EQ(run.game->wait_for_exit(30s), 0) << strsignal(signal_number);
    EXPECT_NE(run.game->output().find("Save settings into file \"test.cfg\""), std::string::npos)
        << strsignal(signal_number) << "\n" << run.game->output();
    expect_whole_settings_file(run.work / "test.cfg");
    EXPECT_TRUE(has_line(file_lines(run.work / "test.cfg"), "g_last_played_map_index 1")) << strsignal(signal_number);
  }
}

// Run as `varnel_brakon | tee log` in a terminal that is then closed: the hang-up ends tee
// before the game sees it. The lines the game writes to its standard output from then on are
// lost; it still writes its settings, ends with status 0, and its log file keeps every line.
TEST(GameProgramUnderX, AStandardOutputClosedUnderTheGameLosesItsLinesNotTheSettings) {
  for (const int signal_number : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal_number));
    DemoRun run({"--map", "1"}, kTestSettings, {}, {}, GameOutput::tee_pipe);
    ASSERT_TRUE(run.display.display()) << "Xvfb did not start";
    ASSERT_TRUE(run.game->wait_for_output("On map 1 with skill 1", 60s)) << run.game->output();
    run.game->end_output_reader();
    run.game->signal(signal_number);
    EXPECT_EQ(run.game->wait_for_exit(30s), 0) << "ended by signal " << run.game->end_signal();
    expect_whole_settings_file(run.work / "test.cfg");
    EXPECT_TRUE(has_line(file_lines(run.work / "test.cfg"), "g_last_played_map_index 1"));
    EXPECT_TRUE(has_line(file_lines(run.work / "varnel_brakon.log"), "Save settings into file \"test.cfg\""));
    EXPECT_EQ(run.game->output().find("Save settings into file"), std::string::npos) << run.game->output();
  }
}

// Mesa's software OpenGL under the test's X server: the OpenGL back end starts, reports its
// driver, opens the game's window, draws the level with the status bar over it, and is kept as
// the mode.
TEST(GameProgramUnderX, StartsInOpenGlModeAndDrawsTheLevelAndStatusBar) {
  DemoRun run({"--map", "1"}, test_settings_with("r_mode Software", "r_mode OpenGL"));
  ASSERT_TRUE(run.display.display()) << "Xvfb did not start";
  ASSERT_TRUE(run.game->wait_for_output("On map 1 with skill 1", 60s)) << run.game->output();
  const std::string output = run.game->output();
  EXPECT_EQ(output.find("Falling-back to software mode."), std::string::npos) << output;
  std::size_t at = output.find("Creating a window with size 640x480.\nOpenGL configuration:\n");
  ASSERT_NE(at, std::string::npos) << output;
  for (const std::string_view part : {"\n vendor: ", "\n renderer: ", "\n version: "}) {
    at = output.find(part, at);
    ASSERT_NE(at, std::string::npos) << part << "\n" << output;
    at += part.size();
    EXPECT_NE(output[at], '\n') << part << "is empty";
  }
  EXPECT_EQ(run.window_name(), "VarnelBrakon");

  ASSERT_TRUE(run.wait_for_level()) << run.game->output();
  EXPECT_TRUE(run.screenshot_when(status_bar_icons_shown, 20s)) << "no status bar in the window";
  EXPECT_GT(blue_tile_share(run.display.screenshot()), 0.02);
  run.game->signal(SIGINT);
  EXPECT_EQ(run.game->wait_for_exit(30s), 0);
  EXPECT_TRUE(has_line(file_lines(run.work / "test.cfg"), "r_mode OpenGL"));
}

// Each half of the pair draws in its own window: both show the level, and both follow the
// player's walk. The mode is kept at quit.
TEST(GameProgramUnderX, TheOpenGlAndSoftwarePairShowsTheLevelInBothWindowsAndKeepsItsMode) {
  constexpr int kWidth = 400;
  constexpr int kHeight = 300;
  std::string settings = test_settings_with("r_mode Software", "r_mode OpenGLAndSoftware");
  settings.replace(settings.find("r_screen_width 640"), 18, "r_screen_width " + std::to_string(kWidth));
  settings.replace(settings.find("r_screen_height 480"), 19, "r_screen_height " + std::to_string(kHeight));
  DemoRun run({"--map", "1"}, settings);
  ASSERT_TRUE(run.display.display()) << "Xvfb did not start";
  ASSERT_TRUE(run.game->wait_for_output("On map 1 with skill 1", 60s)) << run.game->output();
  const std::vector<std::string> windows = run.window_ids();
  ASSERT_EQ(windows.size(), 2u) << run.game->output();
  // Both open centred: side by side, each shows all of itself.
  run.display.xdotool("windowmove --sync " + windows[0] + " 0 0");
  run.display.xdotool("windowmove --sync " + windows[1] + " " + std::to_string(kWidth + 100) + " 0");

  struct Shares {
    double bricks, tiles;
  };
  std::vector<Shares> shares;
  // Waits until the check holds in both windows and their shares agree (the marked room's
  // pulse changes them between two screenshots); each window's shares are kept in `shares`.
  const auto both_windows = [&](const std::function<bool(const Shares&)>& check) {
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < end && run.game->running()) {
      shares.clear();
      for (const std::string& window : windows) {
        const std::vector<unsigned char> image = run.display.window_screenshot(window);
        shares.push_back(
            {image_share(image, kWidth, kHeight, is_brick), image_share(image, kWidth, kHeight, is_blue_tile)});
      }
      const bool agree = std::abs(shares[0].bricks - shares[1].bricks) < 0.05 &&
                         std::abs(shares[0].tiles - shares[1].tiles) < 0.05;
      if (agree && check(shares[0]) && check(shares[1])) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  };
  const auto trace = [&] {
    std::string text;
    for (const Shares& s : shares) text += " bricks " + std::to_string(s.bricks) + " tiles " + std::to_string(s.tiles);
    return text;
  };
  // The hall: its brick walls over the tiled floor, alike in both windows.
  EXPECT_TRUE(both_windows([](const Shares& s) { return s.bricks > 0.1 && s.tiles > 0.05; })) << trace();
  const Shares first = shares.empty() ? Shares{} : shares[0];

  // W held moves the player (read back from a save), and both windows show the new view alike.
  // W stays down until they do: a loaded machine draws few frames a second.
  run.display.xdotool("windowfocus --sync " + windows[0]);
  run.display.xdotool("keydown w");
  const bool views_followed = both_windows([&](const Shares& s) {
    return std::abs(s.bricks - first.bricks) > 0.1 || std::abs(s.tiles - first.tiles) > 0.1;
  });
  run.display.xdotool("keyup w");
  EXPECT_TRUE(views_followed) << trace();
  ASSERT_TRUE(run.run_console_lines({"save pair"}, "Successfully saved game into \"saves/pair.vbg\".", 60s))
      << run.game->output();
  const std::optional<SaveFile> walked = read_save(run.work / "saves/pair.vbg");
  ASSERT_TRUE(walked);
  EXPECT_NE(walked->world.player.position[0], static_cast<float>(demo::kPlayerStart[0]));

  EXPECT_TRUE(run.run_console_lines({"quit"}, "Save settings into file \"test.cfg\"", 60s)) << run.game->output();
  EXPECT_EQ(run.game->wait_for_exit(30s), 0) << run.game->output();
  EXPECT_TRUE(has_line(file_lines(run.work / "test.cfg"), "r_mode OpenGLAndSoftware"));
}

TEST(GameProgramUnderX, PlaysAsAPlayerWould) {
  DemoRun run({"--map", "1"});
  ASSERT_TRUE(run.display.display()) << "Xvfb did not start";
  ASSERT_TRUE(run.wait_for_level()) << run.game->output();
  const std::vector<unsigned char> first = run.display.screenshot();
  EXPECT_GT(brick_share(first), 0.1);
  EXPECT_GT(blue_tile_share(first), 0.02);

  // W held walks the player away from the start: read back from a console save after each
  // stretch, since a loaded machine draws few frames a second.
  ASSERT_TRUE(run.focus_window());
  const std::string saved = "Successfully saved game into \"saves/walk.vbg\".";
  std::optional<SaveFile> walked;
  const auto moved = [&] {
    return walked && walked->world.player.position[0] != static_cast<float>(demo::kPlayerStart[0]);
  };
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!moved() && std::chrono::steady_clock::now() < deadline && run.game->running()) {
    run.walk_forward(500ms);
    ASSERT_TRUE(run.run_console_lines({"save walk"}, saved, 60s)) << run.game->output();
    walked = read_save(run.work / "saves/walk.vbg");
    run.display.xdotool("key Escape");
  }
  EXPECT_TRUE(moved()) << "W held did not move the player";

  // The console takes a command.
  ASSERT_TRUE(run.open_console()) << "the console does not open";
  run.enter_console_line("map 2");
  EXPECT_TRUE(run.game->wait_for_output("On map 2 with skill 1", 60s)) << run.game->output();
  ASSERT_TRUE(run.close_console()) << "the console does not close";

  // Escape opens the menu; its last row asks to quit, and y confirms. The game takes the keys
  // one by one in their order.
  run.display.xdotool("key Escape Down Down Down Down Down Return y");
  EXPECT_EQ(run.game->wait_for_exit(30s), 0) << run.game->output();
  expect_whole_settings_file(run.work / "test.cfg");
}

TEST(GameProgramUnderX, GameDataWithoutItsMapTablesShowsTheNoLevelScreen) {
  GameDirectoryBuilder game("");
  game.archived(HalEntry{"BGR.BMP", rgba_bmp_file(64, 64, [](std::uint32_t, std::uint32_t) { return 0xFF10E010u; }),
                         {}, {}});
  game.write_archive();
  TempDir work;
  work.write("test.cfg", std::string(kTestSettings));
  VirtualDisplay display;
  ASSERT_TRUE(display.display()) << "Xvfb did not start";
  GameProcess process({kProgram, "--game-directory", game.path(), "--config", "test.cfg"}, work.path(),
                      game_environment(display));
  ASSERT_TRUE(process.wait_for_output("Can't go to map 0!", 60s)) << process.output();
  bool green = false;
  for (int i = 0; i < 100 && !green; ++i) {
    std::this_thread::sleep_for(100ms);
    green = window_share(display.screenshot(), [](int r, int g, int b) { return g > 200 && r < 60 && b < 60; }) > 0.3;
  }
  EXPECT_TRUE(green) << "BGR.BMP is not on screen";
  EXPECT_TRUE(process.running());
  process.signal(SIGINT);
  EXPECT_EQ(process.wait_for_exit(30s), 0);
}

// A map whose navigation graph takes seconds to build (a grid of 32 x 32 furnished rooms, some
// 17,000 nodes) in place of map 1: SIGINT as its load begins ends the game with status 0. The
// build is given up where it is (no graph counts are logged, no map is played) and the quit is
// answered as one from the menu: the settings are written.
TEST(GameProgramUnderX, SigintDuringALongLevelLoadEndsTheGamePromptly) {
  DemoRun run({"--help"});
  ASSERT_TRUE(run.display.display()) << "Xvfb did not start";
  ASSERT_EQ(run.game->wait_for_exit(30s), 0);
  const LevelBuilder large = generated_level(32, 32);
  run.demo.write("ZMAP01.ANT", write_zmap_ant(large.zmap()));
  run.demo.write("ZVOX01.ANT", write_zvox_ant(large.zvox()));
  run.demo.write("ZMAP01.LAM", write_zmap_lam(large.lam()));
  run.demo.write("ZMAP01.LEM", write_zmap_lem(large.lem()));
  run.arguments.back() = "--map";
  run.arguments.push_back("1");
  run.start_again();
  ASSERT_TRUE(run.game->wait_for_output("VarnelBrakon initialized!\n", 60s)) << run.game->output();
  run.game->signal(SIGINT);
  const std::optional<int> status = run.game->wait_for_exit(kQuitHangGuard);
  const std::string output = run.game->output();
  EXPECT_EQ(status, 0) << (status ? "" : "no end: the game hangs\n") << output;
  EXPECT_NE(output.find("Quit is requested - abort level loading\n"), std::string::npos) << output;
  EXPECT_EQ(output.find("edges in global navigation graph"), std::string::npos) << output;
  EXPECT_EQ(output.find("On map 1"), std::string::npos) << output;
  EXPECT_NE(output.find("Save settings into file \"test.cfg\""), std::string::npos) << output;
}

// The placements of a crowded map 1: the player where he starts, facing as he does.
LevelBuilder crowd_with_player() {
  LevelBuilder crowd;
  const auto at = [](std::int32_t v) { return static_cast<std::int16_t>(v); };
  crowd.place(demo::kPlayerActor, {at(demo::kPlayerStart[0]), at(demo::kPlayerStart[1]), at(demo::kPlayerStart[2])},
              demo::kPlayerStartAngle);
  return crowd;
}

// Map 1 with as many placements as the world holds: the player where he starts, 1,000 troopers
// 32 units apart in the hall, the arena and the yard, and the other 15,383 36 units apart in the
// open east of the map, where they fall. Once the level shows, SIGINT is answered within a
// second, as a quit from the menu is (the settings are written), and the game ends with
// status 0.
TEST(GameProgramUnderX, AMapHoldingAsManyActorsAsTheWorldAnswersSigintWithinASecond) {
  DemoRun run({"--help"});
  ASSERT_TRUE(run.display.display()) << "Xvfb did not start";
  ASSERT_EQ(run.game->wait_for_exit(30s), 0);
  LevelBuilder crowd = crowd_with_player();
  std::size_t placed = 1;
  for (std::int16_t y = 32; y < 512; y += 32) {
    for (std::int16_t x = 32; x < 2304 && placed < 1001; x += 32, ++placed) crowd.place(demo::kTrooper, {x, y, 256});
  }
  for (std::int16_t y = 0; placed < kActorCapacity; y += 36) {
    for (std::int16_t x = 3000; x < 7600 && placed < kActorCapacity; x += 36, ++placed) {
      crowd.place(demo::kTrooper, {x, y, 256});
    }
  }
  ASSERT_EQ(crowd.zpoz().placements.size(), kActorCapacity);
  run.demo.write("ZPOZ01.ANT", write_zpoz_ant(crowd.zpoz()));
  run.arguments.back() = "--map";
  run.arguments.push_back("1");
  run.start_again();
  ASSERT_TRUE(run.game->wait_for_output("On map 1 with skill 1", 60s)) << run.game->output();
  ASSERT_TRUE(run.wait_for_level()) << run.game->output();
  const std::string quit_line = "Save settings into file \"test.cfg\"";
  ASSERT_EQ(run.game->output().find(quit_line), std::string::npos);
  const auto signalled = std::chrono::steady_clock::now();
  run.game->signal(SIGINT);
  while (run.game->output().find(quit_line) == std::string::npos && run.game->running() &&
         std::chrono::steady_clock::now() - signalled < 5s) {
    std::this_thread::sleep_for(5ms);
  }
  const auto answered = std::chrono::steady_clock::now() - signalled;
  EXPECT_NE(run.game->output().find(quit_line), std::string::npos) << run.game->output();
  EXPECT_LT(answered, 1s) << std::chrono::duration<double>(answered).count() << " s";
  // The sanitizer build's shutdown may take longer than the answer.
  EXPECT_EQ(run.game->wait_for_exit(30s), 0);
}

// The CPU time (clock ticks) the threads of a process other than its main one have used.
std::uint64_t helper_threads_cpu(pid_t pid) {
  std::uint64_t sum = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    if (task.path().filename() == std::to_string(pid)) continue;
    const std::string stat = read_text_file((task.path() / "stat").string());
    // The fields after the parenthesised name: state is the 3rd, utime and stime the 14th and 15th.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i >= 14) sum += std::strtoull(field.c_str(), nullptr, 10);
    }
  }
  return sum;
}

// Waits until the process's other threads have used a tenth of a second of CPU in all since it
// began; false after the timeout or once it has ended. Counted from the start, not from the
// first look, so that drawing done before the look counts.
bool wait_for_helper_threads_cpu(pid_t pid, std::chrono::seconds timeout) {
  const std::uint64_t ticks_per_second = static_cast<std::uint64_t>(sysconf(_SC_CLK_TCK));
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end && kill(pid, 0) == 0) {
    if (helper_threads_cpu(pid) >= ticks_per_second / 10) return true;
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

// How a test asks the game to end.
enum class QuitBy { sigint, sighup, sigterm, close_button };

// The close button of the game's first window; false when it has none.
bool press_close_button(const DemoRun& run) {
  const std::vector<std::string> windows = run.window_ids();
  return !windows.empty() && press_window_close_button(*run.display.display(), windows.front());
}

// Map 1 filled to the world's capacity with troopers standing on as few spots as the case says
// (the player where he starts), and the moment and the way the quit comes.
struct CrowdQuitCase {
  std::string name;
  std::vector<demo::Point> spots;  // the troopers are shared out among them in turn
  bool behind_menu = false;        // the map runs behind the menu (no warm-up) instead of from --map
  QuitBy quit = QuitBy::sigint;
  // The quit comes while the first frame is drawn (behind the menu, in a window filling the
  // screen) rather than in the ticks.
  bool in_the_first_frame = false;
  bool opengl = false;  // drawn by OpenGL instead of the software renderer
};

void PrintTo(const CrowdQuitCase& c, std::ostream* out) { *out << c.name; }

class CrowdQuit : public ::testing::TestWithParam<CrowdQuitCase> {};

// Every trooper's box overlaps every other on its spot: one tick of such a crowd takes minutes.
// Once the warm-up has begun (the map's line is out), or behind the menu once the first frame
// shows (the ticks of the next have begun) or while it is drawn, the quit is answered as a quit
// from the menu is (the settings written), the game ends with status 0, and nothing more is
// shown: the tick or the frame under way is given up where it is, not finished.
TEST_P(CrowdQuit, IsAnsweredPromptlyHoweverTheTroopersCrowd) {
  const CrowdQuitCase& c = GetParam();
  // A window as large as the screen, drawn by two threads, makes the first frame of the crowd
  // last long past the moment the test sees it begun.
  std::string settings = kTestSettings;
  if (c.in_the_first_frame) {
    settings = test_settings_with("r_screen_height 480", "r_screen_height 768");
    settings.replace(settings.find("r_screen_width 640"), 18, "r_screen_width 1024");
    settings += "r_software_mode_num_threads 2\n";
  }
  if (c.opengl) settings.replace(settings.find("r_mode Software"), 15, "r_mode OpenGL");
  // Mesa's rasterizer then draws on threads of its own, which show when the frame is drawn.
  if (c.opengl) setenv("LP_NUM_THREADS", "2", 1);
  DemoRun run({"--help"}, settings);
  ASSERT_TRUE(run.display.display()) << "Xvfb did not start";
  ASSERT_EQ(run.game->wait_for_exit(30s), 0);
  LevelBuilder crowd = crowd_with_player();
  for (std::size_t i = 1; i < kActorCapacity; ++i) {
    const demo::Point& spot = c.spots[i % c.spots.size()];
    crowd.place(demo::kTrooper, {static_cast<std::int16_t>(spot[0]), static_cast<std::int16_t>(spot[1]),
                                 static_cast<std::int16_t>(spot[2])});
  }
  run.demo.write("ZPOZ01.ANT", write_zpoz_ant(crowd.zpoz()));
  run.arguments.pop_back();
  if (!c.behind_menu) run.arguments.insert(run.arguments.end(), {"--map", "1"});
  run.start_again();
  ASSERT_TRUE(run.game->wait_for_output("On map 1 with skill", 60s)) << run.game->output();
  // The level has loaded; the loading screen, if any, was shown before.
  const std::vector<std::string> windows = run.window_ids();
  ASSERT_FALSE(windows.empty()) << "the game has no window";
  WindowDrawingWatch drawing(*run.display.display(), windows.front());
  ASSERT_TRUE(drawing.watching()) << "the X server does not report what is drawn into the game's window";
  drawing.mark();
  if (c.in_the_first_frame) {
    // The first frame comes before any tick, and only its drawing keeps threads other than
    // the main one busy: until then they have used next to nothing, and the frame lasts long
    // past the look.
    ASSERT_TRUE(wait_for_helper_threads_cpu(run.game->pid(), 60s)) << run.game->output();
    ASSERT_EQ(drawing.drawn_since_mark(), 0) << "the first frame was shown before the quit: nothing to give up";
  } else if (c.behind_menu) {
    // The first frame, drawn before any tick, shows the hall's bricks around the menu and stays
    // until the next: the next frame's ticks are under way once it shows.
    ASSERT_TRUE(run.wait_for_level()) << run.game->output();
  }
  const std::string quit_line = "Save settings into file \"test.cfg\"";
  ASSERT_EQ(run.game->output().find(quit_line), std::string::npos);
  drawing.mark();
  switch (c.quit) {
    case QuitBy::sigint: run.game->signal(SIGINT); break;
    case QuitBy::sighup: run.game->signal(SIGHUP); break;
    case QuitBy::sigterm: run.game->signal(SIGTERM); break;
    case QuitBy::close_button: ASSERT_TRUE(press_close_button(run)) << "the game has no window"; break;
  }
  EXPECT_TRUE(run.game->wait_for_output(quit_line, kQuitHangGuard)) << run.game->output();
  // The game is killed at the end of the test when it has not ended by then.
  EXPECT_EQ(run.game->wait_for_exit(30s), 0);
  // Read once the game has ended: all it drew has reached the server by then.
  EXPECT_EQ(drawing.drawn_since_mark(), 0) << "drawn into the window after the quit: a frame was finished and shown";
}

constexpr demo::Point kArenaSpot = demo::floor_of(demo::kArena);

// Every 8 units of the hall in front of the player: each spot holds four or five troopers, all
// of them in view.
std::vector<demo::Point> hall_grid_in_view() {
  std::vector<demo::Point> spots;
  for (std::int32_t x = 220; x < 740; x += 8) {
    for (std::int32_t y = 24; y < 496; y += 8) spots.push_back({x, y, demo::kFloor});
  }
  return spots;
}

INSTANTIATE_TEST_SUITE_P(
    OneSpotOrFour, CrowdQuit,
    ::testing::Values(
        CrowdQuitCase{"SigintInTheWarmUp", {kArenaSpot}},
        CrowdQuitCase{"SigintInTheTicksBehindTheMenu", {kArenaSpot}, true},
        CrowdQuitCase{"HangUpInTheTicksBehindTheMenu", {kArenaSpot}, true, QuitBy::sighup},
        CrowdQuitCase{"CloseButtonInTheWarmUp", {kArenaSpot}, false, QuitBy::close_button},
        CrowdQuitCase{"FourSpotsSigintInTheWarmUp",
                      {demo::floor_of(demo::kHall), kArenaSpot, {1920, 200, demo::kFloor}, {2200, 600, demo::kFloor}}},
        CrowdQuitCase{"SigintWhileTheFirstFrameOfAHallFullInViewIsDrawn", hall_grid_in_view(), true, QuitBy::sigint,
                      true},
        CrowdQuitCase{"CloseButtonWhileTheFirstFrameOfAHallFullInViewIsDrawn", hall_grid_in_view(), true,
                      QuitBy::close_button, true},
        CrowdQuitCase{"SigintWhileTheFirstOpenGLFrameOfAHallFullInViewIsDrawn", hall_grid_in_view(), true,
                      QuitBy::sigint, true, true},
        CrowdQuitCase{"SigtermWhileTheFirstOpenGLFrameOfACrowdOnOneSpotIsDrawn", {{448, 256, demo::kFloor}}, true,
                      QuitBy::sigterm, true, true}),
    [](const ::testing::TestParamInfo<CrowdQuitCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vb::test
