/*
 * Calls apply_velocity_friction directly on a standalone PlayerState with the mechanics game's
 * resources, checking one tick of velocity change. The cases cover ground acceleration, braking
 * and speed limits, input turned by the yaw, and jumps. They also cover vertical motion in the
 * air, with the jetpack, in water and in noclip, and the water's drag. Each Motion starts the
 * player at the origin, on the ground, with friction 4, so one step leaves the position equal to
 * the new velocity.
 */
#include "world/player/player_movement.h"

#include <gtest/gtest.h>

#include "common/f32_math.h"
#include "mechanics_fixture.h"

namespace vb {
namespace {

namespace sound = test::mechanics_sound;

// The mechanics game's resources: a top speed of 12 (6 walking) and a jump sound.
struct Motion {
  test::Mechanics m;
  PlayerState player;
  Motion() {
    player.on_ground = 1;
    player.friction = 4;
  }
  void step(const MovementInput& input = {}, bool jump = false, bool run = false) {
    apply_velocity_friction(m.resources(), player, input, jump, run);
  }
};

TEST(PlayerMovement, GroundSpeedFollowsFrictionAndTheLimit) {
  struct Case {
    const char* name;
    float friction;
    float crouch;
    bool run;
    float start_vx;
    MovementInput input;
    float vx;  // after one tick
  };
  // With friction 4, released keys brake by 1 and input adds 2, so from rest the net is 2 - 1 = 1;
  // crouched with no grip, 9 is cut to 0.4 * 12 = 4.8.
  const Case cases[] = {
      {"no grip keeps the speed", 0, 0, false, 3, {}, 3},
      {"no grip still caps at the walking limit", 0, 0, false, 9, {}, 6},
      {"released keys brake by a quarter of the friction", 4, 0, false, 5, {}, 4},
      {"braking never reverses", 4, 0, false, 0.5f, {}, 0},
      {"the input accelerates by half the friction", 4, 0, true, 0, {0, 1, 0}, 1},
      {"running caps at the full limit", 4, 0, true, 12, {0, 1, 0}, 12},
      {"walking caps at half", 4, 0, false, 12, {0, 1, 0}, 6},
      {"crouched, the limit is 0.4 of standing", 0, 1, true, 9, {}, 0.4f * 12.0f},
  };
  for (const Case& c : cases) {
    Motion t;
    t.player.friction = c.friction;
    t.player.crouch = c.crouch;
    t.player.velocity = {c.start_vx, 0, 0};
    t.step(c.input, false, c.run);
    EXPECT_FLOAT_EQ(t.player.velocity[0], c.vx) << c.name;
    EXPECT_EQ(t.player.velocity[1], 0.0f) << c.name;
    EXPECT_EQ(t.player.velocity[2], 2.0f) << c.name;  // gravity
    // The position starts at the origin, so after one tick it equals the new velocity, showing the
    // same call also moves the player by it.
    EXPECT_EQ(t.player.position, t.player.velocity) << c.name;
  }
}

TEST(PlayerMovement, InputTurnsWithTheYaw) {
  Motion t;
  t.player.yaw = 1.5707964f;  // a quarter turn
  t.step({1, 0, 0}, false, true);
  const float s = f32_sin(t.player.yaw);
  const float c = f32_cos(t.player.yaw);
  // Forward is (-sin, cos): accelerated by 2, braked by 1.
  EXPECT_FLOAT_EQ(t.player.velocity[0], -s);
  // The float quarter turn's cosine is not exactly 0, so the along-y part is compared with a
  // tolerance.
  EXPECT_NEAR(t.player.velocity[1], c, 1e-6f);
}

TEST(PlayerMovement, JumpsFromTheGroundOnlyAndSounds) {
  struct Case {
    const char* name;
    std::uint8_t on_ground;
    float crouch;
    std::uint8_t jetpack;
    float vz;
    bool sounds;
  };
  // A jump sets the vertical speed to -17.2, scaled by 1 - 0.6 when crouched, before gravity adds
  // 2; in the air or with the jetpack only gravity acts.
  const Case cases[] = {
      {"standing", 1, 0, 0, 2 - 17.2f, true},
      {"crouched", 1, 1, 0, 2 - 17.2f * (1 - 0.6f), true},
      {"in the air", 0, 0, 0, 2, false},
      {"with the jetpack", 1, 0, 1, 2, false},
  };
  for (const Case& c : cases) {
    Motion t;
    t.player.on_ground = c.on_ground;
    t.player.crouch = c.crouch;
    t.player.jetpack_on = c.jetpack;
    t.step({}, true);
    EXPECT_FLOAT_EQ(t.player.velocity[2], c.vz) << c.name;
    EXPECT_EQ(t.player.sound_slots[0].sound == sound::jump, c.sounds) << c.name;
  }
}

TEST(PlayerMovement, VerticalMotionInTheAirWithTheJetpackInWaterAndInNoclip) {
  struct Case {
    const char* name;
    std::uint8_t on_ground, in_liquid, jetpack, noclip;
    Vec3 velocity;
    MovementInput input;
    Vec3 expected;
  };
  const float sink = 0.125f * 0.9375f;
  const float swim_up = (6.0f / 16.0f * -1 + 0.125f) * 0.9375f;  // a sixteenth of the walking limit
  // Falling 53 plus gravity 2 is held at 54. In noclip there is no gravity, and the speed drops by
  // 1 along its direction: (0, 3, 4) has speed 5 and becomes 4, hence 0.8 per axis. A speed of 0.5
  // stops at 0, and -40 is held at -18, three times the walking limit.
  const Case cases[] = {
      {"falling speed is capped", 0, 0, 0, 0, {0, 0, 53}, {}, {0, 0, 54}},
      {"rising speed is capped", 0, 0, 1, 0, {0, 0, -54}, {0, 0, -1}, {0, 0, -54}},
      {"the jetpack lifts against gravity", 0, 0, 1, 0, {}, {0, 0, -1}, {0, 0, -0.4f}},
      {"the jetpack does not push down", 0, 0, 1, 0, {}, {0, 0, 1}, {0, 0, 2}},
      {"water sinks slowly", 0, 1, 0, 0, {}, {}, {0, 0, sink}},
      {"swimming up", 0, 1, 0, 0, {}, {0, 0, -1}, {0, 0, swim_up}},
      {"noclip decays by one", 0, 0, 0, 1, {0, 3, 4}, {}, {0, 3 * 0.8f, 4 * 0.8f}},
      {"noclip never reverses", 0, 0, 0, 1, {0.5f, 0, 0}, {}, {0, 0, 0}},
      {"noclip caps at three times the limit", 0, 0, 0, 1, {0, 0, -40}, {}, {0, 0, -18}},
  };
  for (const Case& c : cases) {
    Motion t;
    t.player.on_ground = c.on_ground;
    t.player.in_liquid = c.in_liquid;
    t.player.jetpack_on = c.jetpack;
    t.player.noclip = c.noclip;
    t.player.velocity = c.velocity;
    t.step(c.input);
    for (int axis = 0; axis < 3; ++axis) EXPECT_FLOAT_EQ(t.player.velocity[axis], c.expected[axis]) << c.name;
  }
}

TEST(PlayerMovement, TheSinkingSpeedInWaterTendsTo1875) {
  Motion t;
  t.player.on_ground = 0;
  t.player.in_liquid = 1;
  for (int i = 0; i < 300; ++i) t.step();
  // Each step is v' = (v + 0.125) * 0.9375, whose fixed point is 0.125 * 0.9375 / 0.0625 = 1.875.
  EXPECT_NEAR(t.player.velocity[2], 1.875f, 1e-4f);
}

TEST(PlayerMovement, OnTheWaterBottomTheFrictionGripsAndAJumpIsWeaker) {
  Motion t;
  t.player.in_liquid = 1;
  t.player.velocity = {3, 0, 0};
  t.step({}, true);
  // Ground braking of friction / 64, then the water's drag.
  EXPECT_FLOAT_EQ(t.player.velocity[0], (3 - 4.0f / 64) * 0.9375f);
  // The jump in water is 8.6, half of 17.2; gravity in water of 0.125 and the drag follow.
  EXPECT_FLOAT_EQ(t.player.velocity[2], (0.125f - 8.6f) * 0.9375f);
  EXPECT_EQ(t.player.sound_slots[0].sound, sound::jump);
}

}  // namespace
}  // namespace vb
