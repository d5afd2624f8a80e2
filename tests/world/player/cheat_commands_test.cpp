/*
 * Drives the cheat commands against a fresh level world state and reads back the console log they
 * write. The tests check the lines each command adds and the player and inventory fields it
 * changes. They also check the targets for which every command must leave both the world and the
 * log untouched. A CheatTarget carries three flags, the world and the entities description. The
 * toggles run here with no entities, while the item command reads tool maxima through the
 * entities' per-type first-tool table.
 */
#include "world/player/cheat_commands.h"

#include <gtest/gtest.h>

#include "support/capture_output.h"

namespace vb {
namespace {

std::vector<std::string> lines(const ConsoleLog& log) {
  std::vector<std::string> out;
  // Walks the log's kept window from first_line up to but not including next_line, so a log nobody
  // wrote to gives an empty list.
  for (std::uint64_t n = log.first_line; n < log.next_line; ++n) out.emplace_back(log.line(n));
  return out;
}

TEST(CheatCommands, TogglesSayWhichWayTheyWent) {
  WorldState world = make_level_world_state(0);
  ConsoleLog log;
  test::CapturedStdout quiet;
  const CheatTarget target{false, true, true, &world, nullptr};
  // Two calls in a row flip noclip on and back off, which is why it ends at 0 while the other two,
  // toggled once, end at 1.
  toggle_noclip(target, log);
  toggle_noclip(target, log);
  toggle_invisibility(target, log);
  toggle_invulnerability(target, log);
  EXPECT_EQ(lines(log), (std::vector<std::string>{"noclip on", "noclip off", "invisibility on", "invulnerability on"}));
  EXPECT_EQ(world.player.noclip, 0);
  EXPECT_EQ(world.player.invisible, 1);
  EXPECT_EQ(world.player.invulnerable, 1);
  toggle_invisibility(target, log);
  EXPECT_EQ(world.player.invisible, 0);
  EXPECT_EQ(lines(log).back(), "invisibility off");
}

TEST(CheatCommands, NothingHappensInSpectatorModeOrWithoutAGame) {
  WorldState world = make_level_world_state(0);
  EntitiesDescription entities;
  entities.tools.resize(1);
  entities.tools[0].bohater_ma_max = 50;
  entities.first_tool_by_type[2] = 0;
  ConsoleLog log;
  const CheatTarget targets[] = {
      {true, true, true, &world, &entities},
      {false, false, true, &world, &entities},
      {false, true, true, nullptr, &entities},
  };
  for (const CheatTarget& target : targets) {
    toggle_noclip(target, log);
    toggle_invisibility(target, log);
    toggle_invulnerability(target, log);
    give_all_items(target, log);
  }
  give_all_items(CheatTarget{false, true, false, &world, &entities}, log);  // no level
  // next_line still at 0 shows that not one line was written by any of the thirteen calls above:
  // four per target plus the level-less one.
  EXPECT_EQ(log.next_line, 0u);
  EXPECT_EQ(world, make_level_world_state(0));
}

TEST(CheatCommands, GiveAllFillsEveryTypeWithATool) {
  WorldState world = make_level_world_state(0);
  world.player.inventory[2] = 80;   // more than the maximum: lowered to it
  world.player.inventory[15] = 3;   // the type's tool index is out of range: kept
  world.player.inventory[30] = 4;   // no tool of the type: kept
  EntitiesDescription entities;
  entities.tools.resize(2);
  entities.tools[0].bohater_ma_max = 50;
  entities.tools[1].bohater_ma_max = 200;
  entities.first_tool_by_type[2] = 0;
  entities.first_tool_by_type[16] = 1;
  entities.first_tool_by_type[15] = 2;
  ConsoleLog log;
  test::CapturedStdout quiet;
  give_all_items(CheatTarget{false, true, true, &world, &entities}, log);
  EXPECT_EQ(world.player.inventory[2], 50);
  // Type 16 maps to tool 1, so it takes that tool's maximum of 200 rather than tool 0's 50.
  EXPECT_EQ(world.player.inventory[16], 200);
  EXPECT_EQ(world.player.inventory[15], 3);
  EXPECT_EQ(world.player.inventory[30], 4);
  // Type 0 was left out of the table, so like type 30 it is not filled.
  EXPECT_EQ(world.player.inventory[0], 0);
  EXPECT_EQ(lines(log), (std::vector<std::string>{"Giving maximum amount of all items"}));
}

}  // namespace
}  // namespace vb
