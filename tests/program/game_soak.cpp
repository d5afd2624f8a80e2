// Random play of the demo in each renderer mode: keys tapped and held, mouse motion and
// clicks, walks through the menu and console commands, for VB_SOAK_SECONDS (60 by default) per
// mode. The game must never crash, abort or hang, must quit with status 0 and must start
// again from the settings it wrote. The seed is printed; VB_SOAK_SEED=<seed> replays the same
// actions (their timing differs from run to run), and VB_SOAK_TRACE=1 prints each action.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "demo_run.h"
#include "game_files/run_command.h"

namespace vb::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The game is taken as hung when a console line gets no answer for this long (a level load
// under the sanitizers takes a few seconds, and CI runs several games at once).
constexpr auto kAnswerDeadline = 120s;
// How often the game is asked to answer when the actions have not asked it anything.
constexpr auto kProbeInterval = 10s;
constexpr char kStarted[] = "VarnelBrakon initialized!";
constexpr char kSettingsWritten[] = "Save settings into file \"test.cfg\"";

std::uint64_t environment_number(const char* name, std::uint64_t otherwise) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return otherwise;
  return std::strtoull(text, nullptr, 10);
}

const std::vector<std::string> kTappedKeys = {
    "w",      "a",     "s",    "d",     "space", "c",     "x",    "e",     "Return",      "1",
    "2",      "3",     "4",    "5",     "6",     "7",     "8",    "9",     "0",           "minus",
    "n",      "i",     "l",    "j",     "Left",  "Right", "Up",   "Down",  "bracketleft", "bracketright",
    "Escape", "y",     "Tab",  "grave", "F1",    "F2",    "F3",   "F4",    "F5",          "F6",
    "F7",     "F8",    "F9",   "F10",   "F11",   "F12",   "BackSpace"};
// Held alone or together, as a player walks, turns, runs, jumps and crouches.
const std::vector<std::string> kHeldKeys = {"w",    "s",     "a",    "d",         "space",  "c",
                                            "Left", "Right", "Up",   "Down",      "w Left", "w Shift_L",
                                            "s d",  "w space"};
const std::vector<std::string> kMenuKeys = {"Up", "Down", "Down", "Left", "Right", "Return", "Return",
                                            "Escape", "y", "n", "BackSpace", "a", "1"};
// The console's commands and some of its settings, as a player might type them.
const std::vector<std::string> kConsoleLines = {
    "map 1",
    "map 2",
    "map 1 3",
    "map 9",
    "new_game 2",
    "save s1",
    "save s2",
    "load s1",
    "load s2",
    "load none",
    "noclip",
    "give_all",
    "invulnerability",
    "invisibility",
    "reset_position",
    "enter_spectator_mode",
    "debug_search_route",
    "debug_set_navigation_target",
    "debug_show_nearby_navigation_graph_nodes",
    "debug_reset_nearby_navigation_graph_nodes_visualization",
    "r_mode Software",
    "r_mode OpenGL",
    "r_mode OpenGLAndSoftware",
    "r_mode Random",
    "r_show_stats 1",
    "r_show_stats 0",
    "r_show_fps 1",
    "snd_show_stats 1",
    "r_gamma 2.5",
    "r_gamma 1",
    "r_vsync 1",
    "r_vsync 0",
    "r_fullbright 1",
    "r_dynamic_lights_enabled 0",
    "r_mirrors_enabled 0",
    "g_game_speed 4",
    "g_debug_show_entity_bounding_boxes 1",
    "g_debug_show_global_navigation_graph 1",
    "g_debug_show_quads_hierarchy 1",
    "r_debug_show_room_clusters_bsp_tree 1",
    "r_debug_software_mode_show_thread_subrect_borders 1",
    // Taken at the next start, which the soak makes at its end.
    "r_antialiasing_method FXAA",
    "r_antialiasing_method SSAA",
    "r_fullscreen 1",
    "r_screen_width 320",
    "r_software_mode_num_threads 1",
    "g_last_played_map_index 2",
    "snd_audio_enabled 0",
};

// The last lines of a text.
std::string last_lines(const std::string& text, std::size_t count) {
  std::size_t at = text.size();
  for (std::size_t lines = 0; at > 0 && lines <= count; --at) {
    if (text[at - 1] == '\n') ++lines;
  }
  return text.substr(at);
}

// The first line of the game's standard error that tells of a sanitizer's finding or a broken
// borrow; empty when there is none.
std::string fault_line(const std::string& error_output) {
  for (const std::string_view marker : {"Sanitizer", "runtime error:", "Borrow rule broken"}) {
    const std::size_t at = error_output.find(marker);
    if (at == std::string::npos) continue;
    const std::size_t start = error_output.rfind('\n', at);
    const std::size_t begin = start == std::string::npos ? 0 : start + 1;
    return error_output.substr(begin, error_output.find('\n', at) - begin);
  }
  return {};
}

class Soak {
 public:
  Soak(DemoRun& run, std::uint64_t seed) : run_(run), seed_(seed), random_(seed) {}

  // Random play until the time is up; the fault found, or nothing.
  std::optional<std::string> play(Clock::duration duration) {
    if (std::optional<std::string> fault = wait_for_start()) return fault;
    const auto end = Clock::now() + duration;
    while (Clock::now() < end) {
      if (std::optional<std::string> fault = check_still_running()) return fault;
      if (Clock::now() - last_answer_ > kProbeInterval) {
        if (std::optional<std::string> fault = console("probe")) return fault;
        continue;
      }
      if (std::optional<std::string> fault = act()) return fault;
    }
    return check_still_running();
  }

  // Quits through the console, then starts the game again on the settings it wrote and quits
  // once more; the fault found, or nothing.
  std::optional<std::string> quit_and_start_again() {
    if (std::optional<std::string> fault = quit("at the end")) return fault;
    run_.start_again();
    note("started again on the settings written at quit");
    if (std::optional<std::string> fault = wait_for_start()) return fault;
    if (std::optional<std::string> fault = console("probe after the new start")) return fault;
    return quit("after the new start");
  }

  // What the soak did.
  std::string summary() const {
    return std::to_string(actions_) + " actions, " + std::to_string(pings_) + " console answers asked, " +
           std::to_string(menu_quits_) + " quits through the menu";
  }

  // What a failure message adds: the seed, the last actions and the game's last words.
  std::string report() const {
    std::string text = "seed " + std::to_string(seed_) + " (VB_SOAK_SEED=" + std::to_string(seed_) +
                       " replays the actions); " + summary() + "\nlast actions:\n";
    for (const std::string& action : recent_) text += "  " + action + "\n";
    text += "--- standard output, last lines:\n" + last_lines(run_.earlier_output + run_.game->output(), 40);
    text += "--- standard error, last lines:\n" + last_lines(run_.game->error_output(), 60);
    return text;
  }

 private:
  void note(std::string action) {
    action = std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_).count()) +
             " ms: " + action;
    if (std::getenv("VB_SOAK_TRACE") != nullptr) std::cout << action << std::endl;
    recent_.push_back(std::move(action));
    if (recent_.size() > 40) recent_.pop_front();
  }

  std::size_t pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_); }
  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  const std::string& any_of(const std::vector<std::string>& list) { return list[pick(list.size())]; }

  void xdotool(const std::string& arguments) {
    note(arguments);
    run_.display.xdotool(arguments);
  }

  void hold(const std::string& down, const std::string& up, std::chrono::milliseconds time) {
    xdotool(down);
    std::this_thread::sleep_for(time);  // how long the player holds it
    xdotool(up);
  }

  // The lines in the console followed by a unique one it answers "not found" to, so that its
  // answer tells that the lines before it have run. The fault when the game runs on without
  // answering.
  std::optional<std::string> console(const std::string& what, const std::vector<std::string>& lines = {}) {
    const std::string ping = "soak_ping_" + std::to_string(++pings_);
    std::vector<std::string> typed = lines;
    typed.push_back(ping);
    note("console: " + what + (lines.empty() ? "" : " " + lines.front()));
    if (!run_.run_console_lines(typed, "Command '" + ping + "', not found", kAnswerDeadline)) {
      if (!run_.game->running()) return std::nullopt;  // the caller looks at how it ended
      return "no answer to a console line within " + std::to_string(kAnswerDeadline.count()) + " s: hung";
    }
    last_answer_ = Clock::now();
    // Leaves the console so that the next keys reach the game.
    run_.display.xdotool("key Escape");
    return std::nullopt;
  }

  // One random action; the fault when the game did not answer.
  std::optional<std::string> act() {
    ++actions_;
    const int roll = between(0, 99);
    if (roll < 30) {
      xdotool("key " + any_of(kTappedKeys));
    } else if (roll < 45) {
      const std::string keys = any_of(kHeldKeys);
      hold("keydown " + keys, "keyup " + keys, std::chrono::milliseconds(between(100, 1500)));
    } else if (roll < 57) {
      for (int i = between(1, 5); i > 0; --i) {
        xdotool("mousemove_relative -- " + std::to_string(between(-200, 200)) + " " +
                std::to_string(between(-120, 120)));
      }
    } else if (roll < 65) {
      static const char* const kButtons[] = {"1", "1", "3", "4", "5"};
      xdotool(std::string("click ") + kButtons[pick(std::size(kButtons))]);
    } else if (roll < 70) {
      hold("mousedown 1", "mouseup 1", std::chrono::milliseconds(between(200, 1000)));
    } else if (roll < 80) {
      std::string keys = "key --delay 80 Escape";
      for (int i = between(2, 8); i > 0; --i) keys += " " + any_of(kMenuKeys);
      xdotool(keys);
    } else if (roll < 92) {
      return console("command", {any_of(kConsoleLines)});
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(between(100, 1000)));  // the player waits
      note("pause");
    }
    return std::nullopt;
  }

  std::optional<std::string> wait_for_start() {
    if (run_.game->wait_for_output(kStarted, kAnswerDeadline)) {
      last_answer_ = Clock::now();
      run_.focus_window();
      return std::nullopt;
    }
    if (std::optional<std::string> fault = check_still_running()) return fault;
    return std::string("the game did not start within ") + std::to_string(kAnswerDeadline.count()) + " s";
  }

  // Nothing while the game runs; after a quit through the menu (status 0, nothing on standard
  // error) the game is started again on the settings it wrote. Otherwise the fault.
  std::optional<std::string> check_still_running() {
    if (run_.game->running()) return std::nullopt;
    if (std::optional<std::string> fault = ended_badly(*run_.game->wait_for_exit(0s))) return fault;
    ++menu_quits_;
    run_.start_again();
    note("started again after a quit through the menu");
    return wait_for_start();
  }

  std::optional<std::string> ended_badly(int status) {
    if (run_.game->end_signal() != 0) return "the game was ended by signal " + std::to_string(run_.game->end_signal());
    if (status != 0) return "the game ended with status " + std::to_string(status);
    if (const std::string fault = fault_line(run_.game->error_output()); !fault.empty()) {
      return "the game reported: " + fault;
    }
    return std::nullopt;
  }

  std::optional<std::string> quit(const std::string& when) {
    if (!run_.run_console_lines({"quit"}, kSettingsWritten, kAnswerDeadline) && run_.game->running()) {
      return "no answer to the console's quit " + when + ": hung";
    }
    note("console: quit " + when);
    const std::optional<int> status = run_.game->wait_for_exit(60s);
    if (!status) return "the game did not end within 60 s of the quit " + when;
    if (std::optional<std::string> fault = ended_badly(*status)) return *fault + " (quit " + when + ")";
    return std::nullopt;
  }

  DemoRun& run_;
  const Clock::time_point started_ = Clock::now();
  Clock::time_point last_answer_ = Clock::now();
  std::uint64_t seed_;
  std::mt19937_64 random_;
  std::deque<std::string> recent_;
  int actions_ = 0;
  int pings_ = 0;
  int menu_quits_ = 0;
};

std::string soak_settings(const std::string& mode) {
  return "r_mode " + mode +
         "\nr_fullscreen 0\nr_screen_width 640\nr_screen_height 480\nr_startup_cinematics_enabled 0\n"
         "r_max_fps 60\nin_mouse_enabled 1\nr_software_mode_num_threads 2\n";
}

class GameSoak : public ::testing::TestWithParam<const char*> {};

TEST_P(GameSoak, RandomPlayNeverCrashesAbortsOrHangsAndEndsWithStatusZero) {
  const std::chrono::seconds duration(environment_number("VB_SOAK_SECONDS", 60));
  const std::uint64_t seed = environment_number("VB_SOAK_SEED", std::random_device{}());
  std::cout << "Soak in " << GetParam() << " for " << duration.count() << " s, seed " << seed << " (VB_SOAK_SEED="
            << seed << " replays the actions)" << std::endl;
  RecordProperty("seed", std::to_string(seed));

  // Behind the menu, as a player starts the game.
  DemoRun run({}, soak_settings(GetParam()));
  ASSERT_TRUE(run.display.display()) << "Xvfb did not start";
  ASSERT_TRUE(run.game.has_value()) << "the demo game could not be written";
  Soak soak(run, seed);
  if (std::optional<std::string> fault = soak.play(duration)) FAIL() << *fault << "\n" << soak.report();
  if (std::optional<std::string> fault = soak.quit_and_start_again()) FAIL() << *fault << "\n" << soak.report();
  std::cout << "Soak in " << GetParam() << ": " << soak.summary() << std::endl;
}

INSTANTIATE_TEST_SUITE_P(EveryRendererMode, GameSoak, ::testing::Values("Software", "OpenGL", "OpenGLAndSoftware"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace vb::test
