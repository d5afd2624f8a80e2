#include "host/hud/crosshair_aim.h"

#include <gtest/gtest.h>

#include "support/world/armed_world.h"
#include "world/player/view_target.h"

namespace vb {
namespace {

// The player of an open room (x, y 0..1024, floor at z 256) at (256, 256, 256) holding a gun
// that shoots from his eye, in a session whose camera looks along +y at the far wall.
struct AimSession {
  AimSession() {
    ToolDescription gun = test::plain_tool(ToolType::bron_a);
    gun.shots = {ShotEntry{0, 0, 0, 0, -52, 0, 0}};
    test::add_tool(*armed.entities, gun);
    armed.world.player.weapon_slot = ToolType::bron_a;
    session.level = armed.level;
    session.current_world = armed.world;
    session.camera.zoom = 0.5f;
  }
  ViewTarget trace(const WorldState& world) const {
    return trace_view_target(*session.level, world, ViewAngles{session.camera.yaw, session.camera.pitch, 0});
  }
  test::ArmedWorld armed{test::open_room()};
  GameSession session;
};

// The player's eye 8 units behind along the view (yaw 0, pitch 0 looks along +y).
Vec3 view_eye(const WorldState& world) {
  const Vec3& feet = world.player.position;
  return Vec3{feet[0], feet[1] - 8, feet[2] - 52 + 32.5f * world.player.crouch};
}

TEST(CrosshairAim, NothingWithoutALevelAGameOrALivePlayer) {
  AimSession s;
  ASSERT_TRUE(frame_crosshair_aim(s.session, 0).has_value());
  GameSession no_level = s.session;
  no_level.level.reset();
  EXPECT_FALSE(frame_crosshair_aim(no_level, 0).has_value());
  GameSession no_game = s.session;
  no_game.current_world.reset();
  EXPECT_FALSE(frame_crosshair_aim(no_game, 0).has_value());
  s.session.current_world->player.health = 0;
  EXPECT_FALSE(frame_crosshair_aim(s.session, 0).has_value());
}

TEST(CrosshairAim, TracesTheCurrentStateFromTheCameraWithoutExtrapolation) {
  AimSession s;
  s.session.camera.pitch = 0.1f;
  s.session.current_world->player.crouch = 1;
  const ViewTarget expected = s.trace(*s.session.current_world);
  const std::optional<CrosshairAim> aim = frame_crosshair_aim(s.session, 0.75f);
  ASSERT_TRUE(aim.has_value());
  EXPECT_EQ(aim->kind, 2);  // the level
  EXPECT_EQ(aim->target, expected.position);
  EXPECT_EQ(aim->yaw, 0.0f);
  EXPECT_EQ(aim->pitch, 0.1f);
  EXPECT_FLOAT_EQ(aim->field_of_view, 1.7877599f * 0.65f);
  const Vec3& feet = s.session.current_world->player.position;
  EXPECT_FLOAT_EQ(aim->eye[0], feet[0]);
  EXPECT_FLOAT_EQ(aim->eye[1], feet[1] - 8 * f32_cos(0.1f));
  EXPECT_FLOAT_EQ(aim->eye[2], feet[2] - 52 + 32.5f - 8 * f32_sin(0.1f));
}

TEST(CrosshairAim, BlendsTheTwoPredictionsAndTakesTheKindOfTheFormer) {
  AimSession s;
  WorldState former = *s.session.current_world;
  WorldState ahead = former;
  former.player.position[0] = 200;
  ahead.player.position[0] = 300;
  ahead.player.weapon_slot = ToolType::bron_j;  // no aim in the newer prediction
  s.session.extrapolated_b = former;
  s.session.extrapolated_a = ahead;
  s.session.current_world->player.position[0] = 900;  // not traced while the predictions exist

  const float f = 0.25f;
  const Vec3 target_former = s.trace(former).position;
  const Vec3 target_ahead = s.trace(ahead).position;
  const std::optional<CrosshairAim> aim = frame_crosshair_aim(s.session, f);
  ASSERT_TRUE(aim.has_value());
  EXPECT_EQ(aim->kind, 2);
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_FLOAT_EQ(aim->target[axis], (1 - f) * target_former[axis] + f * target_ahead[axis]) << axis;
    EXPECT_FLOAT_EQ(aim->eye[axis], (1 - f) * view_eye(former)[axis] + f * view_eye(ahead)[axis]) << axis;
  }
  EXPECT_FLOAT_EQ(aim->eye[0], 225);

  // Only the newer prediction (the first tick with extrapolation): the current state is the
  // former one.
  s.session.extrapolated_b.reset();
  const std::optional<CrosshairAim> first = frame_crosshair_aim(s.session, f);
  ASSERT_TRUE(first.has_value());
  EXPECT_FLOAT_EQ(first->eye[0], 0.75f * 900 + 0.25f * 300);
}

TEST(CrosshairAim, KindZeroWhenTheWeaponInHandHasNoShots) {
  AimSession s;
  s.session.current_world->player.weapon_slot = ToolType::bron_j;
  const std::optional<CrosshairAim> aim = frame_crosshair_aim(s.session, 0);
  ASSERT_TRUE(aim.has_value());
  EXPECT_EQ(aim->kind, 0);
  EXPECT_FALSE(crosshair_colour(aim->kind).has_value());
}

}  // namespace
}  // namespace vb
