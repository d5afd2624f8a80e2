// The demo played from outside: the program in a process of its own under its own X server,
// keys sent by xdotool, what the player did read back from a save the console writes.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "demo_maps.h"
#include "demo_run.h"
#include "support_program/saved_game.h"

namespace vb::test {
namespace {

using namespace std::chrono_literals;

// How often the walk is checked: each check pauses the game in its console for a save.
constexpr auto kCheckInterval = 1s;

// A new game from the menu; W held walks the player over the rifle into the door, which opens
// and lets him through (seen in the saves the console writes); the menu quits with status 0.
TEST(DemoOutsidePlay, ANewGameFromTheMenuWalksThroughTheDoorThenQuits) {
  DemoRun run({});
  ASSERT_TRUE(run.game.has_value());
  ASSERT_TRUE(run.game->wait_for_output("On map 1 with skill 3 has ", 120s)) << run.game->output();
  ASSERT_TRUE(run.focus_window());
  run.display.xdotool("key --delay 100 Return Return");  // new game, the first skill
  ASSERT_TRUE(run.game->wait_for_output("On map 1 with skill 0 has ", 120s)) << run.game->output();

  const std::string saved = "Successfully saved game into \"saves/door.vbg\".";
  const std::string path = run.work / "saves/door.vbg";
  ASSERT_TRUE(run.run_console_lines({"save door"}, saved, 60s)) << run.game->output();
  const std::optional<SaveFile> start = read_save(path);
  ASSERT_TRUE(start.has_value());
  ASSERT_EQ(start->map_number, demo::kFirstMap);
  EXPECT_EQ(start->world.moving_objects.at(demo::kHallDoor).state, MovingObjectPhase::closed);
  EXPECT_EQ(start->world.player.position[0], static_cast<float>(demo::kPlayerStart[0]));

  run.display.xdotool("key Escape");  // the console closes
  run.display.xdotool("keydown w");
  std::optional<SaveFile> last;
  const auto through = [&] {
    return last && last->world.moving_objects.at(demo::kHallDoor).state == MovingObjectPhase::open &&
           last->world.player.position[0] > static_cast<float>(demo::kHallDoorSlab.max[0]);
  };
  const auto deadline = std::chrono::steady_clock::now() + 120s;
  while (!through() && std::chrono::steady_clock::now() < deadline && run.game->running()) {
    std::this_thread::sleep_for(kCheckInterval);
    ASSERT_TRUE(run.run_console_lines({"save door"}, saved, 60s)) << run.game->output();
    last = read_save(path);
    run.display.xdotool("key Escape");
  }
  run.display.xdotool("keyup w");
  ASSERT_TRUE(last.has_value());
  EXPECT_TRUE(through()) << "the door " << static_cast<int>(last->world.moving_objects.at(demo::kHallDoor).state)
                         << ", the player at x " << last->world.player.position[0];
  // On the way he took the rifle.
  EXPECT_EQ(last->world.player.inventory[static_cast<std::size_t>(ToolType::bron_a)], 1);

  run.display.xdotool("key --delay 100 Escape Up Return y");  // the menu, its last row, quit, yes
  EXPECT_EQ(run.game->wait_for_exit(60s), std::optional<int>(0)) << run.game->output();
  EXPECT_TRUE(has_line(file_lines(run.work.path() + "/varnel_brakon.log"), "Successfully saved game into \"saves/door.vbg\"."));
}

}  // namespace
}  // namespace vb::test
