#include "program/frame_ticks.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level_start/level_start.h"
#include "level_start/level_start_audio.h"
#include "support/capture_output.h"
#include "support/world/test_game.h"
#include "world/movers/level_triggers.h"

namespace vb {
namespace {

// Starts the asked level as the main loop does (without its loading screen) and notes what
// was asked.
class RecordingActions final : public FrameTickActions {
 public:
  explicit RecordingActions(GameSession& session) : session_(session) {}
  void change_level(std::uint32_t map, std::uint32_t skill, const PlayerState& carried) override {
    calls.push_back("change to " + std::to_string(map) + " at skill " + std::to_string(skill));
    carried_position = carried.position;
    SilentLevelStartAudio audio;
    go_to_map(session_, map, skill, &carried, audio);
  }
  void end_game() override {
    calls.push_back("end");
    session_.level.reset();
    session_.current_world.reset();
  }
  std::vector<std::string> calls;
  Vec3 carried_position{};

 private:
  GameSession& session_;
};

test::LevelBuilder room_with_triggers(bool exit, bool end, std::uint32_t exit_map = 2) {
  test::LevelBuilder level;
  level.room({0, 0, 0}, {256, 256, 128});
  level.place(0, {128, 128, 128});
  if (exit) level.trigger_box({96, 96, 0}, {160, 160, 128}, kExitTrigger, exit_map);
  if (end) level.trigger_box({96, 96, 0}, {160, 160, 128}, kGameEndTrigger);
  return level;
}

// Map 1 is the room with the asked triggers around the player's start, map 2 a plain room.
struct TicksCase {
  TicksCase(bool exit, bool end, std::uint32_t exit_map = 2)
      : game([&] {
          test::TestGameSetup setup;
          test::LevelBuilder plain = room_with_triggers(false, false);
          setup.maps = {{plain, ""}, {room_with_triggers(exit, end, exit_map), ""}, {plain, ""}};
          return setup;
        }()) {
    session.settings = std::make_shared<SharedSettings>();
    session.loader = game.shared_loader();
    session.log = session.loader->log;
    session.resources = game.resources();
    SilentLevelStartAudio audio;
    go_to_map(session, 1, 2, nullptr, audio);
  }
  test::TestGame game;
  GameSession session;
  RecordingActions actions{session};
  test::CapturedStdout quiet;
};

struct TriggerCase {
  const char* name;
  bool exit;
  bool end;
  std::vector<std::string> calls;
  bool autosave;
  bool game_ended;
};

TEST(FrameTicks, ALevelChangeIsAutosavedUnlessTheGameEndsInTheSameTick) {
  const TriggerCase cases[] = {
      {"no trigger", false, false, {}, false, false},
      {"exit", true, false, {"change to 2 at skill 2"}, true, false},
      {"end of the game", false, true, {"end"}, false, true},
      {"exit and end in one tick", true, true, {"change to 2 at skill 2", "end"}, false, true},
  };
  for (const TriggerCase& c : cases) {
    SCOPED_TRACE(c.name);
    TicksCase t(c.exit, c.end);
    ASSERT_TRUE(t.session.game_active());
    const std::uint32_t tick = t.session.current_world->tick;
    const TickOutcome outcome = run_frame_ticks(t.session, 3, false, t.actions);
    EXPECT_EQ(t.actions.calls, c.calls);
    EXPECT_EQ(outcome.autosave, c.autosave);
    EXPECT_EQ(outcome.game_ended, c.game_ended);
    if (c.calls.empty()) {
      EXPECT_EQ(t.session.current_world->tick, tick + 3);
    } else if (!c.game_ended) {
      // The new level runs no tick of the frame that asked for it.
      ASSERT_TRUE(t.session.level_present());
      EXPECT_EQ(t.session.level->level_index, 2u);
      EXPECT_EQ(t.session.current_world->tick, 4096u);
      EXPECT_EQ(t.actions.carried_position[0], 128.0f);
    }
  }
}

// An exit to a map the map list does not have: the game goes on on map 1 from the tick that
// asked, without an autosave, and the request does not stay behind to be made every tick; nor
// is it made again while the player stays in the exit.
TEST(FrameTicks, AnExitToAMapNotInTheListLeavesTheGameWhereItIs) {
  TicksCase t(true, false, 9);
  const std::uint32_t tick = t.session.current_world->tick;
  t.game.take_log();
  const TickOutcome outcome = run_frame_ticks(t.session, 3, false, t.actions);
  EXPECT_EQ(t.actions.calls, std::vector<std::string>{"change to 9 at skill 2"});
  EXPECT_FALSE(outcome.autosave || outcome.game_ended);
  EXPECT_EQ(t.game.take_log(), std::vector<std::string>{"Map with index 9 not found!"});
  ASSERT_TRUE(t.session.level_present() && t.session.game_active());
  EXPECT_EQ(t.session.level->level_index, 1u);
  EXPECT_EQ(t.session.current_world->tick, tick + 1);
  EXPECT_EQ(t.session.current_world->next_map_request, 0u);

  const TickOutcome staying = run_frame_ticks(t.session, 3, false, t.actions);
  EXPECT_EQ(t.actions.calls.size(), 1u);
  EXPECT_FALSE(staying.autosave || staying.game_ended);
  EXPECT_TRUE(t.game.take_log().empty());
  EXPECT_EQ(t.session.current_world->tick, tick + 4);
  EXPECT_EQ(t.session.current_world->next_map_request, 0u);
}

TEST(FrameTicks, NoTicksWithoutALevelOrAGame) {
  TicksCase t(true, false);
  EXPECT_FALSE(run_frame_ticks(t.session, 0, false, t.actions).autosave);
  const std::uint32_t tick = t.session.current_world->tick;
  std::optional<LoadedLevel> level = std::move(t.session.level);
  t.session.level.reset();
  const TickOutcome outcome = run_frame_ticks(t.session, 2, false, t.actions);
  EXPECT_FALSE(outcome.autosave || outcome.game_ended);
  EXPECT_EQ(t.session.current_world->tick, tick);
  EXPECT_TRUE(t.actions.calls.empty());
}

// A quit waiting in SDL's queue ends the frame's ticks after the first, and stays queued for
// the main loop to take.
TEST(FrameTicks, AQuitInTheQueueEndsTheFramesTicksAfterTheFirst) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  TicksCase t(false, false);
  const std::uint32_t tick = t.session.current_world->tick;
  EXPECT_FALSE(run_frame_ticks(t.session, 2, false, t.actions).quit_pending);
  EXPECT_EQ(t.session.current_world->tick, tick + 2);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  const TickOutcome outcome = run_frame_ticks(t.session, 5, false, t.actions);
  EXPECT_TRUE(outcome.quit_pending);
  EXPECT_FALSE(outcome.autosave || outcome.game_ended);
  EXPECT_EQ(t.session.current_world->tick, tick + 3);
  EXPECT_EQ(SDL_HasEvent(SDL_QUIT), SDL_TRUE);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// A quit that comes in during a frame's last tick ends the frame there: neither the predicted
// tick nor the picture is made before the quit is taken.
TEST(FrameTicks, AQuitInTheQueueAfterTheLastTickSkipsThePrediction) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  TicksCase t(false, false);
  const std::uint32_t tick = t.session.current_world->tick;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  const TickOutcome outcome = run_frame_ticks(t.session, 1, true, t.actions);
  EXPECT_TRUE(outcome.quit_pending);
  EXPECT_EQ(t.session.current_world->tick, tick + 1);
  EXPECT_FALSE(t.session.extrapolated_a);
  EXPECT_EQ(SDL_HasEvent(SDL_QUIT), SDL_TRUE);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST(FrameTicks, ExtrapolationKeepsThePreviousStateAndTwoPredictions) {
  TicksCase t(false, false);
  const std::uint32_t tick = t.session.current_world->tick;
  run_frame_ticks(t.session, 2, true, t.actions);
  ASSERT_TRUE(t.session.previous_world && t.session.extrapolated_a && t.session.extrapolated_b);
  EXPECT_EQ(t.session.previous_world->tick, tick + 1);
  EXPECT_EQ(t.session.current_world->tick, tick + 2);
  EXPECT_EQ(t.session.extrapolated_a->tick, tick + 3);
  EXPECT_EQ(t.session.extrapolated_b->tick, tick + 2);
  run_frame_ticks(t.session, 1, false, t.actions);
  EXPECT_FALSE(t.session.previous_world || t.session.extrapolated_a || t.session.extrapolated_b);
}

}  // namespace
}  // namespace vb
