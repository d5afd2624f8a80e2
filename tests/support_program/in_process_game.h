#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game_files/temp_dir.h"
#include "program/game_program.h"
#include "support/game_process.h"
#include "support_program/saved_game.h"
#include "world_state/player_state.h"

// The game program played inside the test's own process, the way a player plays it.
//
// InProcessGame runs game_main on a game directory and a settings text, in a fresh working
// directory, on an Xvfb server of its own with SDL's x11 video driver (Mesa's software OpenGL)
// and the dummy audio driver. A script of steps runs from game_main's after-frame hook, on the
// main thread, between frames: each step does something once (an action: keys, mouse, or a
// direct change of the running program) and then waits, frame by frame, for a condition on the
// running program, within a deadline. Nothing sleeps a fixed time.
//
// Input goes through the XTest extension of the test's X server, so the game receives it as
// it receives a keyboard and a mouse: a held key stays held in SDL_GetKeyboardState (where the
// main loop reads movement) until it is released, a pressed key is one key-down and one key-up
// event, typed text arrives as text-input events. Key auto-repeat is off on that server. Before
// the first step the game's window is given the keyboard focus (and the pointer), and the
// script waits until SDL reports the focus.
//
// A step that misses its deadline fails the run: the failure names the step and what was seen
// (describe_program, and the step's own `seen`), every held key is let go, and the game is asked
// to end by SDL's quit event. When every step is done the harness asks the game to end the same
// way, unless PlayOptions::quit_after_script is false (the script ends the game itself, e.g.
// through the menu; then the game must end within end_seconds). When no frame comes for
// hang_seconds (a hang inside a frame), the process is aborted with the step's name.
//
// A typical test:
//
//   GameDirectoryBuilder game("");
//   write_short_game(game);
//   InProcessGame run(game.path(), kPlaySettings);
//   const PlayResult result = run.play({"--map", "1"}, {
//       {.name = "walk forward",
//        .action = [](GameProgram&, PlayerInput& input) { input.hold("w"); },
//        .done = [](GameProgram& p) { return player_of(p) && player_of(p)->position[0] > 200; }},
//       {.name = "stop", .action = [](GameProgram&, PlayerInput& input) { input.release("w"); }},
//   });
//   EXPECT_TRUE(result.passed()) << result.failure;
//   EXPECT_EQ(result.status, 0);
//   EXPECT_TRUE(std::filesystem::exists(run.work() / "varnel_brakon.cfg"));
//
// Conditions read the program directly (program.session, program.menu, program.console, ...);
// files are read relative to the working directory, which is run.work() while the game runs.
// Actions may change the session too (move the player, give him things), as a test's way of
// carrying the player somewhere: say so in the step's name.
//
// Tests that use it open windows: their CTest label ends in "_display_tests" (tools/test.sh
// runs those with the leak checker's display suppressions). One InProcessGame plays once.
namespace vb::test {

// Keys are named as X names them (and xdotool): "w", "space", "Return", "Escape", "grave",
// "Up", "F6", "Control_L" ... Buttons: 1 left, 2 middle, 3 right.
class PlayerInput {
 public:
  PlayerInput(const PlayerInput&) = delete;
  PlayerInput& operator=(const PlayerInput&) = delete;
  ~PlayerInput();

  // One key-down and one key-up; the game sees both in its next frame.
  void press(std::string_view key);
  // Down until release() (or the end of the script).
  void hold(std::string_view key);
  void release(std::string_view key);
  // Each character of `text` pressed in turn, with Shift where the US layout needs it; ASCII
  // from the space to '~'.
  void type(std::string_view text);
  void click(int button = 1);
  void hold_button(int button);
  void release_button(int button);
  // The pointer moved by (dx, dy) pixels (mouse look reads this when in_mouse_enabled is 1).
  void move_mouse(int dx, int dy);
  // Lets go of every key and button held.
  void release_all();

  // Gives the game's first window the keyboard focus and puts the pointer on it; false while
  // it has no window that can take it. The harness does this before the first step; a test
  // calls it again when the game has made a new window (a change of r_mode).
  bool focus_game_window();
  // SDL says one of the game's windows has the keyboard focus.
  static bool game_has_focus();

 private:
  friend class InProcessGame;
  struct Connection;
  explicit PlayerInput(std::unique_ptr<Connection> connection);
  void key_event(std::string_view key, bool down);
  std::unique_ptr<Connection> x_;
};

using ProgramAction = std::function<void(GameProgram&, PlayerInput&)>;
using ProgramCheck = std::function<bool(GameProgram&)>;
using ProgramView = std::function<std::string(GameProgram&)>;

struct PlayStep {
  std::string name = {};      // names the step in a failure
  ProgramAction action = {};  // once, when the step begins; may be empty
  // Checked after every frame from the one after the action on; the step is done when it
  // holds. Empty: done at once (the next step begins in the same frame).
  ProgramCheck done = {};
  double seconds = 30;   // deadline from the step's beginning, wall-clock
  ProgramView seen = {};  // more of what a failure reports; may be empty
};

struct PlayOptions {
  // After the last step: push SDL's quit event (true) or wait for the game to end by itself.
  bool quit_after_script = true;
  double end_seconds = 30;    // how long the game may take to end by itself
  double focus_seconds = 30;  // how long the window may take to get the keyboard focus
  double hang_seconds = 300;  // no frame for this long aborts the process
  std::string audio_driver = "dummy";
};

struct PlayResult {
  std::int32_t status = -1;  // game_main's
  std::size_t steps_done = 0;
  std::uint64_t frames = 0;
  // Empty when every step was done in time and the game then ended; else the step that
  // failed and what was seen.
  std::string failure;
  std::vector<std::string> log;  // the game's log file, line by line

  bool passed() const { return failure.empty(); }
  bool logged(std::string_view line) const;  // a log line equal to `line`
};

class InProcessGame {
 public:
  // Makes the working directory, writes `settings` there as varnel_brakon.cfg (the settings
  // file the game reads and writes at its end) and starts the X server.
  InProcessGame(std::string game_directory, std::string_view settings);
  InProcessGame(const InProcessGame&) = delete;
  InProcessGame& operator=(const InProcessGame&) = delete;
  ~InProcessGame();

  const TempDir& work() const { return work_; }
  const VirtualDisplay& display() const { return display_; }

  // Runs the game with "--game-directory <dir>" and `arguments` (e.g. {"--map", "1"}) and the
  // script; returns when game_main has returned (SDL shut down after it).
  PlayResult play(const std::vector<std::string>& arguments, std::vector<PlayStep> steps, const PlayOptions& options = {});

 private:
  std::string game_directory_;
  TempDir work_;
  VirtualDisplay display_;
};

// ---- What conditions read ----

// The map being played (the loaded level's number); 0 without a level.
std::uint32_t map_of(const GameProgram& program);
// The player of the running world; null without a game.
const PlayerState* player_of(const GameProgram& program);
// A level and a game are present and the player plays it (not a spectator).
bool playing(const GameProgram& program);
bool menu_closed(const GameProgram& program);
// One line: map, spectator, player position, health, armour, weapon and ammunition, actors
// (living of all), menu page, console state and its last line.
std::string describe_program(const GameProgram& program);

// ---- Steps for common doings ----

// Opens the console, types `line` and Return, waits until the console has run it (its previous
// line), and closes the console. `done` (when given) is then awaited as a fourth step.
std::vector<PlayStep> console_steps(const std::string& line, ProgramCheck done = {}, double seconds = 60);

// Presses `key` and waits for `done`.
PlayStep key_step(std::string name, std::string key, ProgramCheck done, double seconds = 30);

// Waits until the player's position has stayed the same over ten world ticks running (frames
// in which no tick ran do not count).
PlayStep rest_step(double seconds = 30);

// Settings for play: the software renderer in a 640 x 480 window, no start-up cut-scenes, no
// mouse look, no frame limit worth speaking of.
inline constexpr char kPlaySettings[] =
    "r_mode Software\nr_fullscreen 0\nr_screen_width 640\nr_screen_height 480\n"
    "r_startup_cinematics_enabled 0\nr_max_fps 1000\nin_mouse_enabled 0\n";

// The settings text with the line starting with `key` replaced by "key value" (added when
// missing): play_settings("r_mode", "OpenGL").
std::string play_settings(std::string_view key, std::string_view value, std::string settings = kPlaySettings);

}  // namespace vb::test
