// Keys queued before a quit that stopped a tick, or gave a frame up, played in process: a stopped
// tick leaves the world half-ticked (the player's part done, the actors' not, the tick not
// counted), so the game ends at once, as after a quit, and none of them is handled: no save of
// that world is written, whether from the menu's save page or the console, nor even tried.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "demo_game.h"
#include "game_files/temp_dir.h"
#include "support_program/in_process_game.h"

namespace vb::test {
namespace {

SDL_Event key_down(SDL_Scancode code) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.scancode = code;
  return event;
}

SDL_Event text_input(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
  return event;
}

// F6 opens the save page on slot 1, Return starts typing its title, Return saves.
const std::vector<SDL_Event> kQuickSave = {key_down(SDL_SCANCODE_F6), key_down(SDL_SCANCODE_RETURN),
                                           key_down(SDL_SCANCODE_RETURN)};

// The session's stop check in place of the game's: the first time it is asked while `armed`
// holds, it puts `queued` and then a quit on SDL's queue, as a player who presses keys just
// before closing the window, and from then on it answers yes. Its copies (the renderer keeps
// one for the frame) share that. `with_start`: keys queued right behind the key that starts a
// level instead, typed together with it.
struct QueuingStop {
  std::vector<SDL_Event> queued;
  std::vector<SDL_Event> with_start;
  ProgramCheck armed;
  // When set: whether the first ask comes from where the case wants it, read as it comes.
  ProgramCheck first_ask_where;
  bool fired = false;
  bool asked = false;
  bool first_ask_as_wanted = true;
};

ProgramAction replace_stop_check(const std::shared_ptr<QueuingStop>& stop) {
  return [stop](GameProgram& program, PlayerInput&) {
    program.session->stop_ticks = [stop, &program] {
      if (!stop->asked) {
        stop->asked = true;
        stop->first_ask_as_wanted = !stop->first_ask_where || stop->first_ask_where(program);
      }
      if (!stop->fired && stop->armed(program)) {
        for (SDL_Event event : stop->queued) SDL_PushEvent(&event);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        stop->fired = true;
      }
      return stop->fired;
    };
  };
}

bool always(GameProgram&) { return true; }

// The warm-up ticks of a level start: the player is hidden meanwhile (the spectator's too, whose
// world runs behind the menu, so the caller tells the start from it).
bool warming_up(const GameProgram& program) {
  return player_of(program) != nullptr && player_of(program)->invisible != 0;
}

MenuPage page_of(const GameProgram& program) { return program.menu ? program.menu->page : MenuPage::closed; }

// Presses the Return that starts a level. Keys typed together with it are pumped in the same
// pass of the frame's events as it is, in front of the pass's end and so of a quit that comes
// during the warm-up; here they are put on SDL's queue right behind it.
void press_start(const QueuingStop& stop, PlayerInput& input) {
  if (stop.with_start.empty()) {
    input.press("Return");
    return;
  }
  SDL_Event start = key_down(SDL_SCANCODE_RETURN);
  SDL_PushEvent(&start);
  for (SDL_Event event : stop.with_start) SDL_PushEvent(&event);
}

// Where a case's keys are queued: by the stop check, in front of its quit, or with the key
// that starts the level, the check then queuing the quit alone.
enum class QueuedBy { the_stop, the_start };

// Steps that bring the game to where the quit comes, the last of which sets the stop check and
// (for a level start) presses the key that starts it.
struct QueuedQuitCase {
  std::string name;
  std::vector<std::string> arguments;
  std::string settings;
  std::vector<PlayStep> (*steps)(const std::shared_ptr<QueuingStop>& stop);
  std::vector<SDL_Event> queued;
  QueuedBy queued_by = QueuedBy::the_stop;
};

void PrintTo(const QueuedQuitCase& c, std::ostream* out) { *out << c.name; }

PlayStep level_runs() {
  return {.name = "map 1 runs", .done = [](GameProgram& p) { return playing(p) && menu_closed(p) && map_of(p) == 1; },
          .seconds = 120};
}

// One tick a frame: the frame after the check is set ticks before it draws, and that tick asks
// before its first actor. The world counts a tick only once its actors have run, so an ask from
// inside the tick sees the count the world had when the check was set; the draw's sees one more.
std::vector<PlayStep> in_the_frames_tick(const std::shared_ptr<QueuingStop>& stop) {
  stop->armed = always;
  return {level_runs(),
          {.name = "set the stop check",
           .action = [stop](GameProgram& p, PlayerInput& input) {
             const std::uint32_t tick = p.session->current_world->tick;
             stop->first_ask_where = [tick](GameProgram& program) {
               return program.session->current_world && program.session->current_world->tick == tick;
             };
             replace_stop_check(stop)(p, input);
           }}};
}

// The menu pauses the ticks: only the frame's drawing asks.
std::vector<PlayStep> in_a_frame_behind_the_menu(const std::shared_ptr<QueuingStop>& stop) {
  stop->armed = always;
  return {level_runs(),
          key_step("the menu", "Escape", [](GameProgram& p) { return page_of(p) == MenuPage::main; }),
          {.name = "set the stop check", .action = replace_stop_check(stop)}};
}

// The console's map command starts the level again and warms it up inside the frame's events;
// the console stays open.
std::vector<PlayStep> in_the_consoles_map_warm_up(const std::shared_ptr<QueuingStop>& stop) {
  // The line is taken from the console before the command runs.
  stop->armed = [](GameProgram& p) { return p.console->line.empty() && warming_up(p); };
  return {level_runs(),
          key_step("open the console", "grave", [](GameProgram& p) { return p.console->open; }),
          {.name = "type \"map 1\"",
           .action = [](GameProgram&, PlayerInput& input) { input.type("map 1"); },
           .done = [](GameProgram& p) { return p.console->line == "map 1"; }},
          {.name = "set the stop check and run the line",
           .action = [stop](GameProgram& p, PlayerInput& input) {
             replace_stop_check(stop)(p, input);
             press_start(*stop, input);
           }}};
}

// The menu's new game over the spectator's level: the menu closes before the level starts.
std::vector<PlayStep> in_the_new_games_warm_up(const std::shared_ptr<QueuingStop>& stop) {
  stop->armed = [](GameProgram& p) { return page_of(p) == MenuPage::closed && warming_up(p); };
  return {{.name = "the menu's main page over map 1",
           .done = [](GameProgram& p) { return page_of(p) == MenuPage::main && p.session->spectator && map_of(p) == 1; },
           .seconds = 120},
          key_step("new game: the skills", "Return", [](GameProgram& p) { return page_of(p) == MenuPage::skill; }),
          {.name = "set the stop check and start it",
           .action = [stop](GameProgram& p, PlayerInput& input) {
             replace_stop_check(stop)(p, input);
             press_start(*stop, input);
           }}};
}

class QueuedQuit : public ::testing::TestWithParam<QueuedQuitCase> {};

TEST_P(QueuedQuit, EndsTheGameWithoutHandlingTheKeysQueuedBeforeIt) {
  const QueuedQuitCase& c = GetParam();
  TempDir demo;
  ASSERT_TRUE(demo::write_demo_game(demo.path()));
  InProcessGame run(demo.path(), c.settings);
  const auto stop = std::make_shared<QueuingStop>();
  (c.queued_by == QueuedBy::the_start ? stop->with_start : stop->queued) = c.queued;
  const PlayResult result = run.play(c.arguments, c.steps(stop), PlayOptions{.quit_after_script = false});
  EXPECT_TRUE(stop->fired) << "the stop check was never asked where the case wants it";
  EXPECT_TRUE(stop->first_ask_as_wanted) << "the stop check was first asked elsewhere than the case wants";
  EXPECT_TRUE(result.passed()) << result.failure;
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(result.logged("Save settings into file \"varnel_brakon.cfg\""));
  EXPECT_FALSE(result.logged("Can't save - the game is quitting")) << "a queued key reached the save";
  std::string saves;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(run.work() / "saves", error)) {
    saves += " " + entry.path().filename().string();
  }
  EXPECT_EQ(saves, "") << "written into saves/";
}

const std::string kOneTickAFrame = play_settings("g_debug_sync_game_logic_steps", "1");

INSTANTIATE_TEST_SUITE_P(
    StoppedTicksAndGivenUpFrames, QueuedQuit,
    ::testing::Values(
        QueuedQuitCase{"QuickSaveAfterAStoppedTickOfTheFrame", {"--map", "1"}, kOneTickAFrame, in_the_frames_tick,
                       kQuickSave},
        QueuedQuitCase{"QuickSaveAfterAnOpenGLFrameGivenUpBehindTheMenu", {"--map", "1"},
                       play_settings("r_mode", "OpenGL"), in_a_frame_behind_the_menu, kQuickSave},
        QueuedQuitCase{"QuickSaveAfterASoftwareFrameDrawnOnOneThreadGivenUpBehindTheMenu", {"--map", "1"},
                       play_settings("r_software_mode_num_threads", "1"), in_a_frame_behind_the_menu, kQuickSave},
        QueuedQuitCase{"QuickSaveAfterAStoppedWarmUpOfTheConsolesMapCommand",
                       {"--map", "1"},
                       kPlaySettings,
                       in_the_consoles_map_warm_up,
                       {key_down(SDL_SCANCODE_GRAVE), kQuickSave[0], kQuickSave[1], kQuickSave[2]}},
        QueuedQuitCase{"ConsoleSaveAfterAStoppedWarmUpOfTheConsolesMapCommand",
                       {"--map", "1"},
                       kPlaySettings,
                       in_the_consoles_map_warm_up,
                       {text_input("save late"), key_down(SDL_SCANCODE_RETURN)}},
        QueuedQuitCase{"QuickSaveAfterAStoppedWarmUpOfTheMenusNewGame", {}, kPlaySettings, in_the_new_games_warm_up,
                       kQuickSave},
        // Keys typed together with the Return that starts the level wait in front of the quit
        // that stops its warm-up: the frame's events must end at the warm-up all the same.
        QueuedQuitCase{"QuickSaveTypedWithTheConsolesMapCommandWhoseWarmUpIsStopped",
                       {"--map", "1"},
                       kPlaySettings,
                       in_the_consoles_map_warm_up,
                       {key_down(SDL_SCANCODE_GRAVE), kQuickSave[0], kQuickSave[1], kQuickSave[2]},
                       QueuedBy::the_start},
        QueuedQuitCase{"ConsoleSaveTypedWithTheConsolesMapCommandWhoseWarmUpIsStopped",
                       {"--map", "1"},
                       kPlaySettings,
                       in_the_consoles_map_warm_up,
                       {text_input("save late"), key_down(SDL_SCANCODE_RETURN)},
                       QueuedBy::the_start},
        QueuedQuitCase{"QuickSaveTypedWithTheMenusNewGameWhoseWarmUpIsStopped", {}, kPlaySettings,
                       in_the_new_games_warm_up, kQuickSave, QueuedBy::the_start}),
    [](const ::testing::TestParamInfo<QueuedQuitCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vb::test
