// Every way the running game starts another level, from inside its main loop: a level exit
// walked into, the end of the game, the console's map and load, the menu's new game, save and
// load, and the autosave after a level exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "savegame/save_slots.h"
#include "support/short_game.h"
#include "support_program/in_process_game.h"

namespace vb::test {
namespace {

float player_y(const GameProgram& program) { return player_of(program) ? player_of(program)->position[1] : -1.0f; }

bool settings_file_has(const InProcessGame& run, const std::string& line) {
  return read_text_file(run.work() / "varnel_brakon.cfg").find("\n" + line + "\n") != std::string::npos;
}

// The player's y in the save file, read back by the game's reader.
bool saved_player_y(const std::string& path, float& y) {
  const SaveFileRead read = read_save_file_at(path);
  if (read.file) y = read.file->world.player.position[1];
  return read.file.has_value();
}

PlayStep hold_step(std::string name, std::string key, ProgramCheck done, double seconds = 60) {
  return {.name = std::move(name),
          .action = [key = std::move(key)](GameProgram&, PlayerInput& input) { input.hold(key); },
          .done = std::move(done),
          .seconds = seconds};
}

PlayStep release_step(std::string key) {
  return {.name = "let go of " + key,
          .action = [key = std::move(key)](GameProgram&, PlayerInput& input) { input.release(key); }};
}

class LevelChange : public ::testing::Test {
 protected:
  LevelChange() { write_short_game(game_); }
  GameDirectoryBuilder game_{""};
};

TEST_F(LevelChange, WalkingIntoTheExitStartsTheNextMapAndWritesTheAutosave) {
  InProcessGame run(game_.path(), kPlaySettings);
  const std::string autosave = run.work() / "saves/game00.vbg";
  const PlayResult result = run.play(
      {"--map", "1"},
      {{.name = "map 1 runs", .done = [](GameProgram& p) { return playing(p) && map_of(p) == 1; }},
       hold_step("walk forward into the exit", "w", [](GameProgram& p) { return map_of(p) == 2; }),
       release_step("w"),
       {.name = "map 2 runs from its start",
        .done = [](GameProgram& p) { return playing(p) && player_y(p) < kShortGameTriggerMinY; }},
       {.name = "the autosave reads back as map 2",
        .done = [&](GameProgram&) {
          const SaveFileRead read = read_save_file_at(autosave);
          return read.file && read.file->map_number == 2;
        }}});
  EXPECT_TRUE(result.passed()) << result.failure;
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(settings_file_has(run, "g_last_played_map_index 2"));
}

TEST_F(LevelChange, TheEndOfTheGameBringsBackTheMenuOverTheLastLevelAsSpectator) {
  InProcessGame run(game_.path(), kPlaySettings);
  const PlayResult result = run.play(
      {"--map", "2"},
      {{.name = "map 2 runs", .done = [](GameProgram& p) { return playing(p) && map_of(p) == 2; }},
       hold_step("walk forward into the end of the game", "w",
                 [](GameProgram& p) { return p.menu->page == MenuPage::main; }),
       release_step("w"),
       {.name = "the last level runs behind the menu",
        .done = [](GameProgram& p) { return p.session->spectator && map_of(p) == 2 && player_of(p) != nullptr; }}});
  EXPECT_TRUE(result.passed()) << result.failure;
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(settings_file_has(run, "g_last_played_map_index 2"));
}

TEST_F(LevelChange, TheConsoleSavesGoesToAnotherMapAndLoadsTheSaveBack) {
  InProcessGame run(game_.path(), kPlaySettings);
  float saved_y = 0;
  std::vector<PlayStep> steps{
      {.name = "map 1 runs", .done = [](GameProgram& p) { return playing(p) && map_of(p) == 1; }},
      hold_step("walk a little", "w", [](GameProgram& p) { return player_y(p) > kShortGameStart[1] + 64; }),
      release_step("w"),
      rest_step(),
  };
  for (PlayStep& step : console_steps("save one", [&](GameProgram&) { return saved_player_y("saves/one.vbg", saved_y); })) {
    steps.push_back(std::move(step));
  }
  for (PlayStep& step : console_steps("map 2", [](GameProgram& p) { return playing(p) && map_of(p) == 2; })) {
    steps.push_back(std::move(step));
  }
  for (PlayStep& step : console_steps("load one", [&](GameProgram& p) {
         return playing(p) && map_of(p) == 1 && player_y(p) == saved_y;
       })) {
    steps.push_back(std::move(step));
  }
  const PlayResult result = run.play({"--map", "1"}, std::move(steps));
  EXPECT_TRUE(result.passed()) << result.failure;
  EXPECT_GT(saved_y, kShortGameStart[1] + 64);
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(settings_file_has(run, "g_last_played_map_index 1"));
}

// A typo at the console names no map: the game it was typed into goes on as it was, on its
// map and where the player stood, and can still be saved.
TEST_F(LevelChange, AConsoleMapThatNamesNoMapLeavesTheGameToPlayAndSave) {
  InProcessGame run(game_.path(), kPlaySettings);
  Vec3 before{};
  Vec3 after{};
  std::uint32_t map_after = 0;
  bool playing_after = false;
  std::vector<PlayStep> steps{
      {.name = "map 1 runs", .done = [](GameProgram& p) { return playing(p) && map_of(p) == 1; }},
      hold_step("walk a little", "w", [](GameProgram& p) { return player_y(p) > kShortGameStart[1] + 64; }),
      release_step("w"),
      rest_step(),
      {.name = "where the player stands", .done = [&](GameProgram& p) {
         before = player_of(p)->position;
         return true;
       }},
  };
  for (PlayStep& step : console_steps("map 999")) steps.push_back(std::move(step));
  steps.push_back({.name = "what \"map 999\" left", .done = [&](GameProgram& p) {
                     map_after = map_of(p);
                     playing_after = playing(p);
                     if (player_of(p) != nullptr) after = player_of(p)->position;
                     return true;
                   }});
  for (PlayStep& step : console_steps("save two")) steps.push_back(std::move(step));
  const PlayResult result = run.play({"--map", "1"}, std::move(steps));
  EXPECT_TRUE(result.passed()) << result.failure;
  EXPECT_EQ(std::count(result.log.begin(), result.log.end(), "Map with index 999 not found!"), 1);
  EXPECT_EQ(map_after, 1u);
  EXPECT_TRUE(playing_after);
  EXPECT_EQ(after, before);
  EXPECT_GT(before[1], kShortGameStart[1] + 64);
  const SaveFileRead saved = read_save_file_at(run.work() / "saves/two.vbg");
  ASSERT_TRUE(saved.file) << saved.failure;
  EXPECT_EQ(saved.file->map_number, 1u);
  EXPECT_EQ(saved.file->world.player.position, before);
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(settings_file_has(run, "g_last_played_map_index 1"));
}

TEST_F(LevelChange, TheMenuStartsANewGameSavesLoadsAndQuits) {
  InProcessGame run(game_.path(), kPlaySettings);
  float saved_y = 0;
  const std::vector<PlayStep> steps{
      {.name = "the menu shows over the start-up level",
       .done = [](GameProgram& p) { return p.menu->page == MenuPage::main && p.session->spectator && map_of(p) == 1; }},
      key_step("choose a new game", "Return", [](GameProgram& p) { return p.menu->page == MenuPage::skill; }),
      key_step("choose the skill", "Return", [](GameProgram& p) { return playing(p) && menu_closed(p) && map_of(p) == 1; },
               60),
      hold_step("walk a little", "w", [](GameProgram& p) { return player_y(p) > kShortGameStart[1] + 64; }),
      release_step("w"),
      rest_step(),
      key_step("open the save page", "F6", [](GameProgram& p) { return p.menu->page == MenuPage::save; }),
      key_step("start typing a title", "Return", [](GameProgram& p) { return p.menu->typing; }),
      {.name = "type the title and save",
       .action = [](GameProgram&, PlayerInput& input) {
         input.type("mine");
         input.press("Return");
       },
       .done = [&](GameProgram& p) { return menu_closed(p) && saved_player_y("saves/game01.vbg", saved_y); }},
      hold_step("walk on", "w", [&](GameProgram& p) { return player_y(p) > saved_y + 32; }),
      release_step("w"),
      key_step("open the load page", "F7", [](GameProgram& p) { return p.menu->page == MenuPage::load; }),
      key_step("load the save", "Return",
               [&](GameProgram& p) { return playing(p) && menu_closed(p) && player_y(p) == saved_y; }, 60),
      key_step("open the quit question", "F10", [](GameProgram& p) { return p.menu->page == MenuPage::confirm_quit; }),
      key_step("answer yes", "y", {}),
  };
  const PlayResult result = run.play({}, steps, {.quit_after_script = false});
  EXPECT_TRUE(result.passed()) << result.failure;
  EXPECT_EQ(result.status, 0);
  const SaveFileRead saved = read_save_file_at(run.work() / "saves/game01.vbg");
  ASSERT_TRUE(saved.file) << saved.failure;
  EXPECT_EQ(saved.file->summary.title, make_save_title("mine"));
  EXPECT_EQ(saved.file->map_number, 1u);
  EXPECT_TRUE(std::filesystem::exists(run.work() / "saves/game01.bmp"));
  EXPECT_TRUE(settings_file_has(run, "g_last_played_map_index 1"));
}

}  // namespace
}  // namespace vb::test
