#include "support_program/in_process_game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "support/short_game.h"

namespace vb::test {
namespace {

float player_y(GameProgram& program) { return player_of(program) ? player_of(program)->position[1] : -1.0f; }

// The harness's own promises: a held key reaches the main loop's held keys and walks the
// player until it is let go; a missed deadline fails the run naming the step and what was seen,
// and still ends the game as a quit does (status 0, settings written).
TEST(InProcessGame, AHeldKeyWalksThePlayerUntilLetGoAndAMissedDeadlineNamesItsStep) {
  GameDirectoryBuilder game("");
  write_short_game(game);
  InProcessGame run(game.path(), kPlaySettings);
  float start_y = 0, stop_y = 0;
  const PlayResult result = run.play(
      {"--map", "1"},
      {{.name = "the level runs", .done = [&](GameProgram& p) { return playing(p) && (start_y = player_y(p)) > 0; }},
       {.name = "hold forward",
        .action = [](GameProgram&, PlayerInput& input) { input.hold("w"); },
        .done = [&](GameProgram& p) { return player_y(p) > start_y + 64; }},
       {.name = "let go", .action = [](GameProgram&, PlayerInput& input) { input.release("w"); }},
       rest_step(),
       {.name = "where it stopped", .done = [&](GameProgram& p) { return (stop_y = player_y(p)) > 0; }},
       {.name = "a wish that never comes true",
        .done = [](GameProgram& p) { return map_of(p) == 7; },
        .seconds = 0.5,
        .seen = [](GameProgram&) { return std::string("no map 7 here"); }}});
  EXPECT_EQ(result.steps_done, 5u) << result.failure;
  EXPECT_GT(stop_y, start_y + 64);
  EXPECT_LT(stop_y, kShortGameTriggerMinY);
  EXPECT_NE(result.failure.find("step 6 \"a wish that never comes true\" missed its deadline"), std::string::npos)
      << result.failure;
  EXPECT_NE(result.failure.find("no map 7 here; map 1, playing"), std::string::npos) << result.failure;
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(result.logged("VarnelBrakon initialized!"));
  EXPECT_TRUE(std::filesystem::exists(run.work() / "varnel_brakon.cfg"));
}

// A player who moves a unit a tick with twenty frames to a tick, as at a high frame rate: the
// frames between two ticks show him standing still, and only the ticks can tell that he walks.
// The rest is found ten ticks after his last step, however many frames come between.
TEST(RestStep, CountsWorldTicksWithoutAStepNotFrames) {
  GameProgram program;
  program.session = std::make_unique<GameSession>();
  WorldState& world = program.session->current_world.emplace();
  const PlayStep rest = rest_step();
  constexpr std::uint32_t kFramesPerTick = 20;
  constexpr std::uint32_t kWalkingTicks = 40;
  std::uint32_t ticks = 0;
  std::optional<std::uint32_t> rested_after;
  for (std::uint32_t frame = 0; frame < 100 * kFramesPerTick && !rested_after; ++frame) {
    if (frame % kFramesPerTick == 0) {
      ++world.tick;
      if (++ticks <= kWalkingTicks) world.player.position[1] += 1;
    }
    if (rest.done(program)) rested_after = ticks;
  }
  ASSERT_TRUE(rested_after.has_value());
  EXPECT_EQ(*rested_after, kWalkingTicks + 10);
}

}  // namespace
}  // namespace vb::test
