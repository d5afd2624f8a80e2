/*
 * Drives the demo in process through a list of steps, each pressing or holding input and then
 * waiting for a check on the game's state. menu_key turns a key, an expected page and a row into
 * such a step. It reads the row through a pointer to a MenuState member, so each move is confirmed
 * before the next key goes in. The script ends at the quit confirmation and the harness does not
 * quit for it, so the exit status and the log come from the game's own quit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "demo_game.h"
#include "demo_tables.h"
#include "game_files/temp_dir.h"
#include "support_program/in_process_game.h"

namespace vb::test {
namespace {

// A program with no menu object counts as closed, so the checks never dereference a null menu.
MenuPage page_of(const GameProgram& program) { return program.menu ? program.menu->page : MenuPage::closed; }

// Done only when the page matches and the chosen row equals `value`; for example,
// &MenuState::main_row with 4 waits for the fifth row of the main page.
PlayStep menu_key(std::string name, std::string key, MenuPage page, std::uint32_t MenuState::*row, std::uint32_t value) {
  return key_step(std::move(name), std::move(key),
                  [=](GameProgram& p) { return page_of(p) == page && (*p.menu).*row == value; });
}

// The demo as a new player meets it: its level runs behind the menu; the arrows and Enter walk
// the menu's pages, a new game starts on the first map at the chosen skill and the player walks
// in it; Escape brings the menu back and its last row quits the program once confirmed. No
// line of the log reports a failure.
TEST(DemoMenuPlay, ANewGameFromTheMenuThenQuitThroughIt) {
  TempDir demo;
  ASSERT_TRUE(demo::write_demo_game(demo.path()));
  InProcessGame run(demo.path(), kPlaySettings);
  // Set by the walk step's action when it starts, so `moved` measures the ground distance from
  // where the walk began, needing more than 48 units.
  Vec3 start{};
  const auto moved = [&](GameProgram& p) {
    const PlayerState* player = player_of(p);
    return player && std::hypot(player->position[0] - start[0], player->position[1] - start[1]) > 48.0f;
  };
  std::vector<PlayStep> steps = {
      {.name = "the menu's main page over the demo's level",
       .done = [](GameProgram& p) { return page_of(p) == MenuPage::main && p.session->spectator && map_of(p) != 0; },
       .seconds = 120},
  };
  // Four Down presses take the main row from 0 to 4, one checked step each; Return on row 4 opens
  // the options page.
  for (std::uint32_t row = 1; row <= 4; ++row) steps.push_back(menu_key("down", "Down", MenuPage::main, &MenuState::main_row, row));
  steps.push_back(menu_key("open the options", "Return", MenuPage::options, &MenuState::options_row, 0));
  steps.push_back(menu_key("open the controls", "Return", MenuPage::controls, &MenuState::controls_row, 0));
  steps.push_back(menu_key("back to the options", "Escape", MenuPage::options, &MenuState::options_row, 0));
  steps.push_back(menu_key("back to the main page", "Escape", MenuPage::main, &MenuState::main_row, 4));
  // Counts rows 3, 2, 1 and 0; `row + 1 > 0` ends the loop once the unsigned row wraps below zero.
  for (std::uint32_t row = 3; row + 1 > 0; --row) steps.push_back(menu_key("up", "Up", MenuPage::main, &MenuState::main_row, row));
  steps.push_back(menu_key("new game: the skills", "Return", MenuPage::skill, &MenuState::skill_row, 0));
  steps.push_back(menu_key("the second skill", "Down", MenuPage::skill, &MenuState::skill_row, 1));
  steps.push_back(key_step("start it", "Return", [](GameProgram& p) {
    return playing(p) && menu_closed(p) && map_of(p) == demo::kStartMap && p.session->current_world->skill == 1;
  }, 120));
  steps.push_back(rest_step());
  steps.push_back({.name = "walk forward",
                   .action = [&](GameProgram& p, PlayerInput& input) {
                     start = player_of(p)->position;
                     input.hold("w");
                   },
                   .done = moved});
  steps.push_back({.name = "stop", .action = [](GameProgram&, PlayerInput& input) { input.release("w"); }});
  // Escape during play reopens the main page on row 0, and one Up from there wraps to row 5.
  steps.push_back(menu_key("the menu again", "Escape", MenuPage::main, &MenuState::main_row, 0));
  steps.push_back(menu_key("up to its last row", "Up", MenuPage::main, &MenuState::main_row, 5));
  steps.push_back(key_step("quit?", "Return", [](GameProgram& p) { return page_of(p) == MenuPage::confirm_quit; }));
  steps.push_back({.name = "yes", .action = [](GameProgram&, PlayerInput& input) { input.press("y"); }});
  // With `quit_after_script` false, only the confirmed quit ends the game.
  const PlayResult result = run.play({}, std::move(steps), PlayOptions{.quit_after_script = false});
  EXPECT_TRUE(result.passed()) << result.failure;
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(result.logged("English version detected."));
  // Any log line holding "Failed" fails the test and names that line.
  for (const std::string& line : result.log) EXPECT_EQ(line.find("Failed"), std::string::npos) << line;
}

}  // namespace
}  // namespace vb::test
