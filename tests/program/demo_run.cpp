/*
 * Helpers and the DemoRun fixture that run the game program on a virtual X display and judge its
 * window from screenshots. A screenshot is an RGB byte array of the whole screen. window_pixel
 * maps window coordinates into it, and the share and colour tests turn pixels into yes/no checks.
 * DemoRun writes the demo game and a config, then starts the process. Its methods send keys
 * through xdotool, then poll screenshot_when or the process output until a condition holds or a
 * timeout passes. game is emplaced only when the demo was written and the display has a name, and
 * the methods dereference it.
 */
#include "demo_run.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <utility>

#include "common/little_endian.h"
#include "game_files/run_command.h"

namespace vb::test {

using namespace std::chrono_literals;

std::string test_settings_with(const std::string& line, const std::string& replacement) {
  std::string settings = kTestSettings;
  // Searching for line plus "\n" rejects a match that runs on into a longer line. Only line.size()
  // characters are replaced, so the newline stays: "r_mode Software\n" becomes "r_mode OpenGL\n".
  // When no line matches, the settings come back unchanged.
  const std::size_t at = settings.find(line + "\n");
  if (at != std::string::npos) settings.replace(at, line.size(), replacement);
  return settings;
}

std::vector<std::string> complaint_lines(const ConsoleLog& log) {
  std::vector<std::string> found;
  // Line numbers run from first_line up to, but not including, next_line, so lines the log has
  // already dropped are never read.
  for (std::uint64_t n = log.first_line; n < log.next_line; ++n) {
    const std::string_view line = log.line(n);
    // The match is a case-sensitive substring anywhere in the line.
    if (line.find("Failed") != std::string_view::npos || line.find("Unexpected") != std::string_view::npos) {
      found.emplace_back(line);
    }
  }
  return found;
}

std::vector<std::string> file_lines(const std::string& path) {
  std::vector<std::string> lines;
  std::string text = read_text_file(path), line;
  // Only text ended by '\n' becomes a line, so anything after the last newline is left out.
  for (const char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  return lines;
}

bool has_line(const std::vector<std::string>& lines, const std::string& wanted) {
  return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

std::map<std::string, std::string> game_environment(const VirtualDisplay& display) {
  // The display must have a name, because it is dereferenced here.
  return {{"DISPLAY", *display.display()}, {"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"}};
}

bool wait_for_whole_bmp(const std::string& path, std::chrono::seconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const std::string bytes = read_text_file(path);
    // A BMP header holds the file's size in little-endian bytes 2 to 5, and the size check of 6
    // keeps that read inside the string. For a header of 921654, a file read at 4096 bytes is
    // still being written.
    if (bytes.size() >= 6 && bytes.size() == load_u32le(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 2)) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(50ms);
  }
}

Rgb window_pixel(const std::vector<unsigned char>& screen, int x, int y) {
  // Rows are kScreenWidth pixels of 3 bytes each, and window coordinates are shifted by the
  // window's top-left corner on the screen.
  const std::size_t at = (static_cast<std::size_t>(kWindowTop + y) * kScreenWidth + static_cast<std::size_t>(kWindowLeft + x)) * 3;
  // A screenshot too short for the pixel gives black, which fails every colour test below.
  if (at + 3 > screen.size()) return {};
  return {screen[at], screen[at + 1], screen[at + 2]};
}

bool near_rgb(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

bool near_colour(Rgb pixel, std::uint32_t colour, int tolerance) {
  // Alpha is ignored: 0xFF101818 gives r 16, g 24 and b 24.
  const auto channel = [colour](int shift) { return static_cast<int>((colour >> shift) & 0xFFu); };
  return near_rgb(pixel, Rgb{channel(16), channel(8), channel(0)}, tolerance);
}

// For example, (200, 100, 100) counts as brick, but (120, 90, 60) does not, because 120 is not
// above 130.
bool is_brick(int r, int g, int b) { return r > g + 40 && r > b + 40; }

bool is_blue_tile(int r, int, int b) { return b > r + 30; }

double brick_share(const std::vector<unsigned char>& screen) { return window_share(screen, is_brick); }

double blue_tile_share(const std::vector<unsigned char>& screen) { return window_share(screen, is_blue_tile); }

// 640 x 480 gives the status bar the scale 1: icons of 32 x 32 pixels 4 pixels above the
// bottom edge, health at x 161 and armour at x 481.
bool status_bar_icons_shown(const std::vector<unsigned char>& screen) {
  // The point 177, 460 is the centre of the 32-pixel health icon: 161 + 16 across, and 480 - 4 -
  // 16 down. The armour icon's centre is 481 + 16 = 497.
  return near_colour(window_pixel(screen, 177, 460), demo::kHealthIconCentre, 24) &&
         near_colour(window_pixel(screen, 497, 460), demo::kArmourIconCentre, 24);
}

// The demo's console backdrop: dark teal with lighter diagonal lines.
bool console_shown(const std::vector<unsigned char>& screen) {
  const auto backdrop = [&](int x, int y) {
    const Rgb p = window_pixel(screen, x, y);
    // Either backdrop shade counts, so both the lines and the background between them match.
    return near_colour(p, 0xFF101818u, 12) || near_colour(p, 0xFF142020u, 12);
  };
  // Text covers part of it; the world shows below its edge.
  return grid_share(0, 0, kWindowWidth, 330, 4, backdrop) > 0.6 && grid_share(0, 324, kWindowWidth, 334, 2, backdrop) > 0.6 &&
         grid_share(0, 340, kWindowWidth, 400, 4, backdrop) < 0.5;
}

DemoRun::DemoRun(const std::vector<std::string>& extra_arguments, const std::string& settings,
                 const demo::DemoOptions& options, const ProgramLimits& limits, GameOutput output)
    : limits(limits), output(output) {
  // On failure, game stays empty.
  if (!demo::write_demo_game(demo.path(), options) || !display.display()) return;
  work.write("test.cfg", settings);
  arguments = {kProgram, "--game-directory", demo.path(), "--config", "test.cfg"};
  // Extra arguments follow the fixed ones.
  arguments.insert(arguments.end(), extra_arguments.begin(), extra_arguments.end());
  game.emplace(arguments, work.path(), game_environment(display), limits, output);
}

void DemoRun::start_again() {
  // The ended run's output is kept before the process object goes.
  earlier_output += game->output();
  game.reset();
  // The new run's files are new: nothing of the last run may pass for the new one's words.
  std::remove((work / "stdout.txt").c_str());
  std::remove((work / "stderr.txt").c_str());
  game.emplace(arguments, work.path(), game_environment(display), limits, output);
}

bool DemoRun::wait_for_level() {
  // The level counts as shown once more than 5% of the sampled window pixels are brick red.
  return screenshot_when([](const std::vector<unsigned char>& screen) { return brick_share(screen) > 0.05; }, 120s)
      .has_value();
}

std::optional<std::vector<unsigned char>> DemoRun::screenshot_when(
    const std::function<bool(const std::vector<unsigned char>&)>& check, std::chrono::seconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  // When the game exits, the loop stops early and gives nothing, even with time left.
  while (std::chrono::steady_clock::now() < end && game->running()) {
    std::vector<unsigned char> screen = display.screenshot();
    if (check(screen)) return screen;
    std::this_thread::sleep_for(100ms);
  }
  return std::nullopt;
}

namespace {

// The shell text that names the game's window for xdotool.
std::string game_window(const VirtualDisplay& display, pid_t pid) {
  // The $(...) is substituted by the shell when the command runs, and it picks the lowest window
  // id.
  return "$(DISPLAY=" + *display.display() + " xdotool search --pid " + std::to_string(pid) + " | sort -n | head -1)";
}

}  // namespace

std::vector<std::string> DemoRun::window_ids() const {
  // Errors go to /dev/null, so a process without windows gives an empty list.
  const std::string listed =
      run_command("DISPLAY=" + *display.display() + " xdotool search --pid " + std::to_string(game->pid()) +
                  " 2>/dev/null | sort -n")
          .output;
  std::vector<std::string> ids;
  std::string id;
  for (const char c : listed) {
    if (c != '\n') {
      id += c;
    } else if (!id.empty()) {
      ids.push_back(std::exchange(id, std::string()));
    }
  }
  return ids;
}

std::string DemoRun::window_name() const {
  std::string name = run_command("DISPLAY=" + *display.display() + " xdotool getwindowname " +
                                 game_window(display, game->pid()) + " 2>/dev/null")
                         .output;
  // Only one trailing newline is dropped from the title.
  if (!name.empty() && name.back() == '\n') name.pop_back();
  return name;
}

bool focus_game_window(const VirtualDisplay& display, pid_t pid) {
  // --sync waits until the focus has changed, and the result is true only on exit status 0.
  return display.xdotool("windowfocus --sync " + game_window(display, pid)) == 0;
}

bool DemoRun::focus_window() const { return focus_game_window(display, game->pid()); }

void DemoRun::walk_forward(std::chrono::milliseconds duration) const {
  display.xdotool("keydown w");
  std::this_thread::sleep_for(duration);
  display.xdotool("keyup w");
}

bool DemoRun::open_console(std::chrono::seconds timeout) {
  // The same key toggles the console, which is why close_console waits for the backdrop to vanish.
  display.xdotool("key grave");
  return screenshot_when(console_shown, timeout).has_value();
}

bool DemoRun::close_console(std::chrono::seconds timeout) {
  display.xdotool("key grave");
  return screenshot_when([](const std::vector<unsigned char>& screen) { return !console_shown(screen); }, timeout)
      .has_value();
}

void DemoRun::enter_console_line(const std::string& line) const {
  display.xdotool("type --delay 30 '" + line + "'");
  display.xdotool("key Return");
}

namespace {

// Whether the text has a line that is `wanted` after its leading blanks.
bool has_answer_line(std::string_view text, std::string_view wanted) {
  while (!text.empty()) {
    // find gives npos on the last line, and min turns that into the text's end.
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    // The line must end with a newline, so an answer still being written does not count yet: "
    // ok" passes only once its "\n" arrives.
    if (line == wanted && end < text.size()) return true;
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return false;
}

}  // namespace

bool DemoRun::run_console_lines(const std::vector<std::string>& lines, const std::string& answer,
                                std::chrono::seconds timeout) {
  constexpr auto kTry = 5s;
  // Output written before the call is skipped, so only a new answer counts.
  const std::size_t start = game->output().size();
  const auto answered = [&] {
    const std::string output = game->output();
    return has_answer_line(std::string_view(output).substr(std::min(start, output.size())), answer);
  };
  // Escape closes an open console (or opens or leaves a menu page, never quitting); the grave
  // key then opens the console and closes the menu. Text that reaches the game in the frame
  // of the grave key is dropped, and a frame can take long: each try leaves the game more time
  // before the text comes.
  std::string clear_line = "key --delay 5";
  // Fifty backspaces clear what a former try left typed on the line.
  for (int i = 0; i < 50; ++i) clear_line += " BackSpace";
  const auto end = std::chrono::steady_clock::now() + timeout;
  // The wait after opening doubles with each try: 300, 600, 1200, 2400 and 4800 ms, then stays at
  // the 5 s cap.
  auto gap = 300ms;
  for (bool first = true; std::chrono::steady_clock::now() < end && game->running(); first = false, gap *= 2) {
    focus_window();
    display.xdotool("key --delay 30 Escape grave");
    std::this_thread::sleep_for(std::min(gap, std::chrono::milliseconds(5s)));
    // xdotool's type takes every argument after it as text, so each Return starts the next call.
    std::string keys = clear_line;
    // The first try types all lines, and later tries type only the last.
    for (std::size_t i = first ? 0 : lines.size() - 1; i < lines.size(); ++i) {
      // The three leading blanks are what the opening frame may drop, so the command text itself
      // arrives whole.
      display.xdotool(keys + " type --delay 15 " + shell_quote("   " + lines[i]));
      // Each following call begins with Return, which runs the line typed before it.
      keys = "key Return";
    }
    display.xdotool(keys);
    // Each try listens for at most 5 s and never past the overall deadline.
    const auto try_end = std::min(end, std::chrono::steady_clock::now() + kTry);
    while (std::chrono::steady_clock::now() < try_end && game->running()) {
      if (answered()) return true;
      std::this_thread::sleep_for(50ms);
    }
  }
  // A last check catches an answer that arrived as time ran out or the game ended.
  return answered();
}

}  // namespace vb::test
