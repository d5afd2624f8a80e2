/*
 * Checks that a default-constructed GameSession has no level, no active game, no world snapshots,
 * no spectator, a zero logic clock, and default camera and input states.
 */
#include "session/game_session.h"

#include <gtest/gtest.h>

namespace vb {
namespace {

TEST(GameSession, StartsWithoutLevelGameOrInput) {
  const GameSession session;
  EXPECT_FALSE(session.level_present());
  EXPECT_FALSE(session.game_active());
  EXPECT_FALSE(session.previous_world || session.extrapolated_a || session.extrapolated_b);
  EXPECT_FALSE(session.spectator);
  EXPECT_EQ(session.logic_clock, 0.0f);
  EXPECT_EQ(session.camera, CameraControllerState{});
  EXPECT_EQ(session.movement_input, MovementInputState{});
  EXPECT_EQ(session.button_input, ButtonInputState{});
}

}  // namespace
}  // namespace vb
