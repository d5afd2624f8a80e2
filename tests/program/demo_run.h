#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/console_log.h"
#include "demo_game.h"
#include "game_files/temp_dir.h"
#include "support/game_process.h"

// The game program on the demo game directory under its own X server, and what a test reads
// of its window.
namespace vb::test {

inline const std::string kProgram = VARNEL_BRAKON_PATH;

// Software, windowed 640 x 480, no cut-scenes; r_max_fps outside its range.
inline constexpr char kTestSettings[] =
    "r_mode Software\nr_fullscreen 0\nr_screen_width 640\nr_screen_height 480\n"
    "r_startup_cinematics_enabled 0\nr_max_fps 1000\nin_mouse_enabled 0\n";

// The test settings with one line replaced by another ("r_mode Software" by "r_mode OpenGL").
std::string test_settings_with(const std::string& line, const std::string& replacement);

std::vector<std::string> file_lines(const std::string& path);
bool has_line(const std::vector<std::string>& lines, const std::string& wanted);
// The lines a log still holds that report a failure or an unexpected file.
std::vector<std::string> complaint_lines(const ConsoleLog& log);

// The game's environment under the test's X server. Leak checks stay with the in-process
// tests: the X11 and session-bus libraries SDL loads here keep allocations the checker cannot
// attribute.
std::map<std::string, std::string> game_environment(const VirtualDisplay& display);

// The game window (640 x 480) is centred on the screen.
inline constexpr int kWindowWidth = 640;
inline constexpr int kWindowHeight = 480;
inline constexpr int kWindowLeft = (kScreenWidth - kWindowWidth) / 2;
inline constexpr int kWindowTop = (kScreenHeight - kWindowHeight) / 2;

struct Rgb {
  int r = 0, g = 0, b = 0;
};
// The screenshot's pixel at window column x and row y counted from the window's top; black
// when the screenshot is short.
Rgb window_pixel(const std::vector<unsigned char>& screen, int x, int y);
// Every channel within `tolerance`.
bool near_rgb(Rgb a, Rgb b, int tolerance);
// Every channel within `tolerance` of 0xAARRGGBB's.
bool near_colour(Rgb pixel, std::uint32_t colour, int tolerance);

// The share of the points of a grid (columns left, left + step, ... below right; rows likewise)
// for which holds(x, y) is true.
template <typename Holds>
double grid_share(int left, int top, int right, int bottom, int step, Holds holds) {
  std::size_t hits = 0, all = 0;
  for (int y = top; y < bottom; y += step) {
    for (int x = left; x < right; x += step, ++all) hits += holds(x, y) ? 1 : 0;
  }
  return all == 0 ? 0.0 : static_cast<double>(hits) / static_cast<double>(all);
}

// The share of the game window's pixels, every fourth in each direction, for which
// test(r, g, b) holds.
template <typename Test>
double window_share(const std::vector<unsigned char>& screen, Test test) {
  return grid_share(0, 0, kWindowWidth, kWindowHeight, 4, [&](int x, int y) {
    const Rgb p = window_pixel(screen, x, y);
    return test(p.r, p.g, p.b);
  });
}

// Gives the keyboard focus to the first window of the game with that process id; false when it
// has no window.
bool focus_game_window(const VirtualDisplay& display, pid_t pid);

// Brick red and the blue floor tiles of the demo's first room.
bool is_brick(int r, int g, int b);
bool is_blue_tile(int r, int g, int b);
double brick_share(const std::vector<unsigned char>& screen);
double blue_tile_share(const std::vector<unsigned char>& screen);

// The share of the pixels of an RGB image (rows top first), every fourth in each direction,
// for which test(r, g, b) holds; 0 when the image is short.
template <typename Test>
double image_share(const std::vector<unsigned char>& image, int width, int height, Test test) {
  if (image.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) return 0.0;
  return grid_share(0, 0, width, height, 4, [&](int x, int y) {
    const std::size_t at = 3 * static_cast<std::size_t>(y * width + x);
    return test(image[at], image[at + 1], image[at + 2]);
  });
}

// Waits until the file at `path` is a BMP as long as its header says, the game being done
// writing it; false after the timeout. The path must not name a pipe.
bool wait_for_whole_bmp(const std::string& path, std::chrono::seconds timeout);

// The demo's health and armour icons at their places on the status bar.
bool status_bar_icons_shown(const std::vector<unsigned char>& screen);

// The console fully open over the window: its backdrop down to its lower edge (row 336).
bool console_shown(const std::vector<unsigned char>& screen);

// The demo game (cut-scene when asked) under its own X server with the given settings.
struct DemoRun {
  TempDir demo;
  TempDir work;
  VirtualDisplay display;
  std::optional<GameProcess> game;
  std::vector<std::string> arguments;  // the game's command line
  ProgramLimits limits;                // every start of the game runs under them
  GameOutput output = GameOutput::file;  // and writes its standard output there
  std::string earlier_output;          // what the runs before this one wrote to standard output

  explicit DemoRun(const std::vector<std::string>& extra_arguments, const std::string& settings = kTestSettings,
                   const demo::DemoOptions& options = {}, const ProgramLimits& limits = {},
                   GameOutput output = GameOutput::file);

  // Starts the game once more, in the same directory with the same arguments and limits (the
  // run before must have ended).
  void start_again();

  // Waits until the level shows in the window.
  bool wait_for_level();
  // Takes screenshots until one passes the check and returns it; nothing after the timeout.
  std::optional<std::vector<unsigned char>> screenshot_when(
      const std::function<bool(const std::vector<unsigned char>&)>& check, std::chrono::seconds timeout);
  // The X ids of the game's windows in the order they were opened.
  std::vector<std::string> window_ids() const;
  // The title of the game's window; empty when it has none.
  std::string window_name() const;
  // Gives the game's window the keyboard focus; false when it has no window.
  bool focus_window() const;
  // Holds the key that walks forward for a while (the window must have the focus).
  void walk_forward(std::chrono::milliseconds duration) const;
  // Presses the grave key and waits until the console shows fully open, or until it is gone;
  // false when that did not come within the timeout. Once the open console shows, the frame
  // that opened it is over, and the text typed next reaches the console.
  bool open_console(std::chrono::seconds timeout = std::chrono::seconds(20));
  bool close_console(std::chrono::seconds timeout = std::chrono::seconds(20));
  // Types a line into the console and runs it (the console must be open).
  void enter_console_line(const std::string& line) const;
  // Runs the lines in the console, whatever state the console and the menu are in: each try
  // closes the console when it is open, opens it, clears the typed line and types the lines
  // behind blanks (the text typed in the frame that opens the console is dropped), until the
  // game's output has a new line `answer` (leading blanks aside). Tries after the first type
  // the last line only, so that the others run once at most. False when no answer came within
  // the timeout or the game ended.
  bool run_console_lines(const std::vector<std::string>& lines, const std::string& answer,
                         std::chrono::seconds timeout);
};

}  // namespace vb::test
