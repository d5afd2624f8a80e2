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
#include "support/game_process.h"
#include "support/temp_dir.h"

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

// Brick red and the blue floor tiles of the demo's first room.
double brick_share(const std::vector<unsigned char>& screen);
double blue_tile_share(const std::vector<unsigned char>& screen);

// The demo's health and armour icons at their places on the status bar.
bool status_bar_icons_shown(const std::vector<unsigned char>& screen);

// The demo game (cut-scene when asked) under its own X server with the given settings.
struct DemoRun {
  TempDir demo;
  TempDir work;
  VirtualDisplay display;
  std::optional<GameProcess> game;

  explicit DemoRun(const std::vector<std::string>& extra_arguments, const std::string& settings = kTestSettings,
                   const demo::DemoOptions& options = {});

  // Waits until the level shows in the window.
  bool wait_for_level();
  // Takes screenshots until one passes the check and returns it; nothing after the timeout.
  std::optional<std::vector<unsigned char>> screenshot_when(
      const std::function<bool(const std::vector<unsigned char>&)>& check, std::chrono::seconds timeout);
  // The title of the game's window; empty when it has none.
  std::string window_name() const;
  // Gives the game's window the keyboard focus; false when it has no window.
  bool focus_window() const;
  // Holds the key that walks forward for a while (the window must have the focus).
  void walk_forward(std::chrono::milliseconds duration) const;
  // Types a line into the console and runs it (the console must be open).
  void enter_console_line(const std::string& line) const;
};

}  // namespace vb::test
