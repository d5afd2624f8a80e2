// Actors, projectiles, carried effects and the player's own models and lights in the frame.

#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frame_fixture.h"
#include "scene/frame_interpolation.h"

namespace vb {
namespace {

using test::expect_vec;
using test::camera_state;
using test::FrameFixture;

// A quarter turn of yaw. The tests show it turning the offset (10, 0) into (0, 10), and the +y
// heading of yaw 0 into −x.
constexpr float kHalfPi = 1.5707964f;

// A fixture with one actor of one description whose first operation shows ACTOR.3DO.
struct ActorFixture : FrameFixture {
  std::uint32_t model = add_animation("ACTOR.3DO");
  std::uint32_t description = add_description();
  // Index into current.actors, set by the constructor.
  std::uint32_t actor = 0;

  ActorFixture() {
    operation(description).animation = AnimationPart{model, 0, 4};
    actor = add_actor(description, {100, 200, 300});
  }
  ActorState& state() { return current.actors[actor]; }
  ActorOperation& op() { return operation(description); }
};

TEST(FrameActors, ActorWithoutItsOperationOrDescriptionAddsNothing) {
  ActorFixture fixture;
  fixture.op().fading_bulb = {1, FadingBulbPart{{0, 100, 0, 3, 0}}};
  // The description has only one operation, so operation 1 does not exist, and even the bulb set
  // on operation 0 is not drawn.
  fixture.state().operation = 1;
  FrameDescription frame = fixture.build();
  EXPECT_TRUE(frame.models.empty());
  EXPECT_TRUE(frame.dynamic_lights.empty());
  fixture.state().operation = 0;
  // No description 5 exists.
  fixture.state().description = 5;
  frame = fixture.build();
  EXPECT_TRUE(frame.models.empty());
  EXPECT_TRUE(frame.dynamic_lights.empty());
}

TEST(FrameActors, BulbShinesFromItsFirstTickUpToItsEndTick) {
  ActorFixture fixture;
  // The bulb lights from tick 10 up to, but not including, tick 20. The −16 lowers the light from
  // z 300 to 284, and it has colour 7.
  fixture.op().fading_bulb = {1, FadingBulbPart{{10, 20, 0, 7, -16}}};
  for (const auto& [ticks, lit] : std::vector<std::pair<std::uint32_t, bool>>{{9, false}, {10, true}, {19, true},
                                                                               {20, false}}) {
    fixture.state().operation_ticks = ticks;
    const FrameDescription frame = fixture.build();
    ASSERT_EQ(frame.dynamic_lights.size(), lit ? 1u : 0u) << ticks;
    if (lit) {
      EXPECT_EQ(frame.dynamic_lights[0], (DynamicLight{{100, 200, 284}, 19200, 7}));
    }
  }
}

TEST(FrameActors, FadingLightDiesOutOverItsDurationAndStaysOut) {
  ActorFixture fixture;
  // From the expected values: offset (10, 0, −5), start tick 100, colour 6, power 40 and a
  // duration of 8 ticks.
  fixture.op().light = {1, LightPart{10, 0, -5, 100, 6, 40, 8}};
  fixture.state().yaw = kHalfPi;  // the offset (10, 0) turns to (0, 10)
  fixture.f = 0.5f;
  const std::vector<std::pair<std::uint32_t, float>> cases{
      {99, 0}, {100, 1 - 0.5f / 8}, {107, (1 - 0.5f) / 8}, {108, 0}, {109, 0}, {5000, 0}};
  for (const auto& [ticks, k] : cases) {
    fixture.state().operation_ticks = ticks;
    const FrameDescription frame = fixture.build();
    ASSERT_EQ(frame.dynamic_lights.size(), k > 0 ? 1u : 0u) << ticks;
    if (k > 0) {
      expect_vec(frame.dynamic_lights[0].position, {100, 210, 295});
      // Power is the base 40 times k times 256.
      EXPECT_FLOAT_EQ(frame.dynamic_lights[0].power, 40 * k * 256);
      EXPECT_EQ(frame.dynamic_lights[0].colour, 6u);
    }
  }
}

TEST(FrameActors, BurningCombatantCarriesOneLightInsteadOfFlames) {
  ActorFixture fixture;
  fixture.op().animation.add_x = 1;
  fixture.op().animation.add_z = -30;
  fixture.state().route_index = 0x305;
  fixture.current.tick = 5000;
  // Five flames, all on this actor.
  for (int i = 0; i < 5; ++i) allocate_pool_slot(fixture.current.flames, Flame{fixture.actor, 10, {}});
  const FrameDescription frame = fixture.build();
  // The flicker input here is 5 plus the tick. The light sits at the actor's position plus add_x 1
  // and add_z −30, giving (101, 200, 270).
  const float fire = flicker(5.0f + 5000.0f);
  ASSERT_EQ(frame.dynamic_lights.size(), 1u);
  EXPECT_EQ(frame.dynamic_lights[0], (DynamicLight{{101, 200, 270}, fire * 3 * 1024, 4}));
  ASSERT_EQ(frame.models.size(), 1u);
  EXPECT_EQ(frame.models[0].burning, 1.0f);
  EXPECT_TRUE(frame.sprites.empty());
}

TEST(FrameActors, BurningActorOfAnotherKindShowsFlamesWithLights) {
  ActorFixture fixture;
  // actor_type 1 replaces the single carried light with flame sprites and a light per flame.
  fixture.entities->actors[fixture.description].actor_type = 1;
  fixture.state().yaw = kHalfPi;
  allocate_pool_slot(fixture.current.flames, Flame{fixture.actor, 7, {10, 0, -4}});
  allocate_pool_slot(fixture.current.flames, Flame{kPlayerOwner, 7, {}});
  // This flame names no actor and adds nothing.
  allocate_pool_slot(fixture.current.flames, Flame{9, 7, {}});  // no such actor
  fixture.f = 0.5f;
  const FrameDescription frame = fixture.build();
  EXPECT_EQ(frame.models[0].burning, 0.0f);
  ASSERT_EQ(frame.sprites.size(), 1u);
  // The flame's 7 ticks plus f 0.5 make 7.5. Since 5·(1 − 7.5/360) is above 1, the scale is
  // clamped to 1.
  const float s = std::min(5 * (1 - 7.5f / 360), 1.0f);
  EXPECT_EQ(frame.sprites[0].kind, SpriteKind::Upright);
  EXPECT_EQ(frame.sprites[0].sprite, 71 + 3);
  // The quarter turn turns the flame offset (10, 0, −4) into (0, 10, −4), giving z 296, and the
  // sprite sits 16·s below that point.
  expect_vec(frame.sprites[0].position, {100, 210, 296 - 16 * s});
  EXPECT_EQ(frame.sprites[0].scale, s);
  // The fire light, then the player's own burning light.
  ASSERT_EQ(frame.dynamic_lights.size(), 2u);
  expect_vec(frame.dynamic_lights[0].position, {100, 210, 296});
  EXPECT_EQ(frame.dynamic_lights[0].colour, 4u);

  // Once health reaches 0, no flame sprites are drawn.
  fixture.state().health = 0;
  EXPECT_TRUE(fixture.build().sprites.empty());
}

struct WoundCase {
  std::uint8_t description_flags;
  bool blood;
  std::uint8_t wound_flag;
  std::int32_t health;
  std::uint8_t level;
};

TEST(FrameActors, WoundLevelNeedsWoundSkinsAndBlood) {
  // Health 100 and above gives level 0, 51 gives 1, and 50 and below give 2. Description flag 0,
  // blood off or wound flag 0 each keep level 0.
  const std::vector<WoundCase> cases{{1, true, 1, 100, 0}, {1, true, 1, 150, 0}, {1, true, 1, 51, 1},
                                     {1, true, 1, 50, 2},  {1, true, 1, 0, 2},   {1, true, 1, -5, 2},
                                     {0, true, 1, 10, 0},  {1, false, 1, 10, 0}, {1, true, 0, 10, 0}};
  for (const WoundCase& c : cases) {
    ActorFixture fixture;
    fixture.entities->actors[fixture.description].flags = c.description_flags;
    // A second operation is added so that operation 1, which carries zabron_podnoszenia, exists.
    fixture.entities->actors[fixture.description].operations.resize(2);
    fixture.operation(fixture.description, 1).zabron_podnoszenia = c.wound_flag;
    fixture.settings.g_blood_enabled = c.blood;
    fixture.state().health = c.health;
    EXPECT_EQ(fixture.build().models[0].wound_level, c.level) << int(c.description_flags) << c.blood
                                                              << int(c.wound_flag) << " " << c.health;
  }
}

TEST(FrameActors, ModelFlagsAndPoseFollowTheOperation) {
  ActorFixture fixture;
  fixture.state().frame = 2;
  fixture.state().next_frame = 3;
  FrameDescription frame = fixture.build();
  ASSERT_EQ(frame.models.size(), 1u);
  ModelInstance expected;
  expected.model_file = copy_upper_file_name("ACTOR.3DO");
  expected.position = {100, 200, 300};
  // With no previous state, the pose runs from frame to next_frame.
  expected.frames = FrameBlend{2, 3, 0.5f};
  EXPECT_EQ(frame.models[0], expected);

  // Poses blend from the previous state.
  fixture.previous = fixture.current;
  fixture.previous->actors[0].frame = 1;
  fixture.previous->actors[0].next_frame = 2;
  fixture.f = 0.5f;
  frame = fixture.build();
  // With a previous state, a is the current frame 2 and b is the previous frame 1; at f 0.5 the
  // mix is 1/3.
  EXPECT_EQ(frame.models[0].frames.a, 2u);
  EXPECT_EQ(frame.models[0].frames.b, 1u);
  EXPECT_FLOAT_EQ(frame.models[0].frames.mix, 1.0f / 3.0f);

  // Scenery is drawn always, lit as one piece.
  fixture.op().animation_kind = AnimationKind::krajobraz;
  frame = fixture.build();
  EXPECT_EQ(frame.models[0].always_visible, 1);
  EXPECT_EQ(frame.models[0].uniform_light, 1);

  // Without frames or with an animation beyond the list there is no model.
  fixture.op().animation.liczba_obr = 0;
  EXPECT_TRUE(fixture.build().models.empty());
  // Animation 7 is past the single animation added.
  fixture.op().animation = AnimationPart{7, 0, 4};
  EXPECT_TRUE(fixture.build().models.empty());
}

TEST(FrameActors, RollingModelPitchesByTheDistanceAlongItsHeading) {
  ActorFixture fixture;
  fixture.op().animation_kind = AnimationKind::animacja_beczki;
  fixture.op().animation.szer_x = 20;
  fixture.op().animation.szer_y = 8;
  // At yaw 0 the heading is +y, so the distance is y = 200, divided by szer_y 8.
  EXPECT_FLOAT_EQ(fixture.build().models[0].pitch, 200.0f / 8.0f);
  fixture.state().yaw = kHalfPi;  // heading -x: the distance is -x
  EXPECT_NEAR(fixture.build().models[0].pitch, -100.0f / 8.0f, 1e-4f);
  fixture.op().animation.szer_y = -3;  // never below 1
  EXPECT_NEAR(fixture.build().models[0].pitch, -100.0f, 1e-3f);
}

TEST(FrameActors, SecondModelTurnsByItsOwnDirection) {
  ActorFixture fixture;
  const std::uint32_t second = fixture.add_animation("TURRET.3DO");
  fixture.op().directional_animation = AnimationPart{second, 0, 2};
  // With kierunek 256 and actor yaw 1, the second model's yaw is −π/2. It uses the directional
  // frames and shares the first model's position.
  fixture.op().directional_animation.kierunek = 256;
  fixture.state().directional_frame = 4;
  fixture.state().directional_next_frame = 5;
  fixture.state().yaw = 1;
  const FrameDescription frame = fixture.build();
  ASSERT_EQ(frame.models.size(), 2u);
  EXPECT_EQ(frame.models[1].model_file, copy_upper_file_name("TURRET.3DO"));
  EXPECT_FLOAT_EQ(frame.models[1].yaw, -kHalfPi);
  EXPECT_EQ(frame.models[1].frames, (FrameBlend{4, 5, 0.5f}));
  EXPECT_EQ(frame.models[1].position, frame.models[0].position);
}

TEST(FrameActors, InsectOperationOrbitsEightSprites) {
  ActorFixture fixture;
  fixture.op().animation_kind = AnimationKind::animacja_owad;
  // Alpha is 0.5 at tick 44 and 0.75 at tick 1000. Each sprite stays within 28 units of x 100 and
  // z 268.
  fixture.state().operation_ticks = 44;
  fixture.f = 1;
  FrameDescription frame = fixture.build();
  ASSERT_EQ(frame.sprites.size(), 8u);
  for (const SpriteInstance& sprite : frame.sprites) {
    EXPECT_EQ(sprite.sprite, 143);
    EXPECT_EQ(sprite.kind, SpriteKind::Facing);
    EXPECT_FLOAT_EQ(sprite.alpha, 0.5f);
    EXPECT_NEAR(sprite.position[0], 100, 28.001f);
    EXPECT_NEAR(sprite.position[2], 268, 28.001f);
  }
  fixture.state().operation_ticks = 1000;
  EXPECT_FLOAT_EQ(fixture.build().sprites[0].alpha, 0.75f);
}

// Projectiles by the model value of their tool.
struct ProjectileFixture : FrameFixture {
  ProjectileFixture(std::int32_t model_value, const Vec3& velocity) {
    // ANIM0 to ANIM5 take indices 0 to 5. Model value 2005 picks ANIM5, while 1999 and 2006 give
    // no model.
    for (int i = 0; i < 6; ++i) add_animation("ANIM" + std::to_string(i) + ".3DO");
    ToolDescription tool;
    tool.obraz = model_value;
    // The flight light has colour 9, and 3 gives power 3·256 = 768.
    tool.swiatlo_w_locie = {9, 3};
    entities->tools.push_back(tool);
    Projectile projectile;
    projectile.position = {1, 2, 3};
    projectile.velocity = velocity;
    allocate_pool_slot(current.projectiles, projectile);
  }
};

TEST(FrameProjectiles, ModelFacesAlongTheVelocity) {
  ProjectileFixture fixture(2005, {-3, 3, 4});
  const FrameDescription frame = fixture.build();
  ASSERT_EQ(frame.models.size(), 1u);
  EXPECT_EQ(frame.models[0].model_file, copy_upper_file_name("ANIM5.3DO"));
  // Yaw comes from atan2 of the two horizontal parts (3 and 3), and pitch from the vertical 4 over
  // the horizontal length √18.
  EXPECT_FLOAT_EQ(frame.models[0].yaw, std::atan2(3.0f, 3.0f));
  EXPECT_FLOAT_EQ(frame.models[0].pitch, std::atan2(4.0f, std::sqrt(18.0f)));
  EXPECT_EQ(frame.models[0].frames, (FrameBlend{0, 0, 0.5f}));
  EXPECT_EQ(frame.models[0].always_visible, 1);
  EXPECT_EQ(frame.dynamic_lights, (std::vector<DynamicLight>{{{1, 2, 3}, 768, 9}}));
}

TEST(FrameProjectiles, StraightUpOrDownHasNoYaw) {
  for (const float vz : {5.0f, -5.0f}) {
    ProjectileFixture fixture(2000, {0, 0, vz});
    const FrameDescription frame = fixture.build();
    EXPECT_EQ(frame.models[0].yaw, 0.0f);
    EXPECT_EQ(frame.models[0].pitch, vz > 0 ? kHalfPi : -kHalfPi);
  }
}

TEST(FrameProjectiles, StreakSpritePointsAgainstTheVelocity) {
  ProjectileFixture fixture(12, {8, -4, 0});
  const FrameDescription frame = fixture.build();
  ASSERT_EQ(frame.sprites.size(), 1u);
  // The kind table holds for kind 12: sprite 153.
  EXPECT_EQ(frame.sprites[0], (SpriteInstance{SpriteKind::Axial, 153, {1, 2, 3}, {-2, 1, -0.0f}, 1, 1}));
}

TEST(FrameProjectiles, OtherModelValuesShowOnlyTheLight) {
  for (const std::int32_t value : {30, -1, 1999, 2006}) {
    ProjectileFixture fixture(value, {1, 0, 0});
    const FrameDescription frame = fixture.build();
    EXPECT_TRUE(frame.models.empty()) << value;
    EXPECT_TRUE(frame.sprites.empty()) << value;
    EXPECT_EQ(frame.dynamic_lights.size(), 1u) << value;
  }
}

TEST(FrameProjectiles, ProjectileOfAnUnknownToolIsSkipped) {
  ProjectileFixture fixture(12, {1, 0, 0});
  // Tool 1 does not exist, so there is neither sprite nor light.
  fixture.current.projectiles.slots[0].record.tool = 1;
  const FrameDescription frame = fixture.build();
  EXPECT_TRUE(frame.sprites.empty());
  EXPECT_TRUE(frame.dynamic_lights.empty());
}

TEST(FrameProjectiles, PositionAndVelocityBlendByTheirSlot) {
  ProjectileFixture fixture(12, {8, 0, 0});
  fixture.extrapolated = fixture.current;
  fixture.extrapolated->projectiles.slots[0].record.position = {9, 2, 3};
  fixture.extrapolated->projectiles.slots[0].record.velocity = {16, 0, 0};
  fixture.f = 0.25f;
  const FrameDescription frame = fixture.build();
  // Position x is 1 + 0.25·(9 − 1) = 3. Velocity x is 8 + 0.25·(16 − 8) = 10, and the axis is
  // −10/4 = −2.5.
  EXPECT_FLOAT_EQ(frame.sprites[0].position[0], 3);
  EXPECT_FLOAT_EQ(frame.sprites[0].axis[0], -2.5f);
}

TEST(FrameFlashes, KindPicksTheSpriteAndStreaksMoveForward) {
  FrameFixture fixture;
  fixture.current.player.position = {0, 0, 52};  // eye at the origin, looking along +y
  fixture.f = 0.75f;
  // The last field picks the fade. At f 0.75, values 0 and 1 both give alpha 1 − f/3, and value 2
  // gives 1 − (1 + f)/3.
  allocate_pool_slot(fixture.current.muzzle_flashes, MuzzleFlash{0, kPlayerOwner, {}, 8, 0});
  allocate_pool_slot(fixture.current.muzzle_flashes, MuzzleFlash{19, kPlayerOwner, {1, 2, 3}, 8, 1});
  allocate_pool_slot(fixture.current.muzzle_flashes, MuzzleFlash{1, kPlayerOwner, {}, 8, 2});
  // Kind 30 shows nothing.
  allocate_pool_slot(fixture.current.muzzle_flashes, MuzzleFlash{30, kPlayerOwner, {}, 8, 0});
  allocate_pool_slot(fixture.current.muzzle_flashes, MuzzleFlash{1, 0, {}, 8, 0});  // no actor 0
  const FrameDescription frame = fixture.build();
  ASSERT_EQ(frame.sprites.size(), 3u);
  EXPECT_EQ(frame.sprites[0].sprite, 255);
  EXPECT_EQ(frame.sprites[0].kind, SpriteKind::Facing);
  EXPECT_FLOAT_EQ(frame.sprites[0].alpha, 0.75f);  // first tick: 1 - f / 3
  EXPECT_EQ(frame.sprites[1].sprite, 160);
  EXPECT_EQ(frame.sprites[1].kind, SpriteKind::Axial);
  // The kind-19 streak starts at its offset (1, 2, 3) moved 2 forward along the view to (1, 4, 3).
  // Its axis is half a unit forward.
  expect_vec(frame.sprites[1].position, {1, 4, 3});
  expect_vec(frame.sprites[1].axis, {0, 0.5f, 0});
  EXPECT_FLOAT_EQ(frame.sprites[1].alpha, 0.75f);  // second tick: the same
  EXPECT_FLOAT_EQ(frame.sprites[2].alpha, 1 - 1.75f / 3);
}

TEST(FrameFlashes, PlayerFlashesTurnWithTheCamera) {
  FrameFixture fixture;
  fixture.current.player.position = {0, 0, 52};
  fixture.camera = camera_state(kHalfPi, 0, 0);  // looking along -x
  allocate_pool_slot(fixture.current.muzzle_flashes, MuzzleFlash{19, kPlayerOwner, {2, 0, 0}, 8, 0});
  const FrameDescription frame = fixture.build();
  // Forward is now −x. The offset (2, 0, 0) turns to (0, 2, 0), and the 2-unit forward move adds
  // (−2, 0, 0).
  expect_vec(frame.sprites[0].axis, {-0.5f, 0, 0});
  expect_vec(frame.sprites[0].position, {-2, 2, 0});
}

TEST(FrameFlashes, ActorFlashesAndLightsFollowTheActor) {
  ActorFixture fixture;
  fixture.state().yaw = kHalfPi;  // facing -x
  allocate_pool_slot(fixture.current.muzzle_flashes, MuzzleFlash{20, fixture.actor, {0, 4, 0}, 16, 0});
  allocate_pool_slot(fixture.current.flash_lights, FlashLight{fixture.actor, {0, 4, 0}, 2, 5, 3});
  fixture.f = 0;
  const FrameDescription frame = fixture.build();
  ASSERT_EQ(frame.sprites.size(), 1u);
  // Facing −x, the offset (0, 4, 0) turns to (−4, 0, 0), which puts the light at (96, 200, 300).
  // The kind-20 sprite sits a further 4 along −x, at x 92.
  expect_vec(frame.sprites[0].position, {92, 200, 300});
  ASSERT_EQ(frame.dynamic_lights.size(), 1u);
  expect_vec(frame.dynamic_lights[0].position, {96, 200, 300});
  // The light has power 2 and colour 5, scaled by 256 and, at f 0, by 0.5.
  EXPECT_FLOAT_EQ(frame.dynamic_lights[0].power, 256 * 2 * 0.5f);
  EXPECT_EQ(frame.dynamic_lights[0].colour, 5u);

  // An inactive actor gets neither the flash light nor a light.
  fixture.state().active = 0;
  EXPECT_TRUE(fixture.build().dynamic_lights.empty());
}

// The held tool and the kick as view models.
struct ViewModelFixture : FrameFixture {
  ViewModelFixture() {
    add_tool(ToolType::kick, "KICK.3DO");
    add_tool(ToolType::bron_a, "GUN.3DO");
    current.player.weapon_slot = ToolType::bron_a;
    current.player.position = {0, 0, 52};
  }
};

TEST(FrameViewModels, KickIsAlwaysLastAndAloneWhenHeld) {
  ViewModelFixture fixture;
  fixture.camera = camera_state(0.5f, 0.25f, 0);
  FrameDescription frame = fixture.build();
  ASSERT_EQ(frame.models.size(), 2u);
  // The held tool comes first and the kick last; both take the camera's yaw.
  EXPECT_EQ(frame.models[0].model_file, copy_upper_file_name("GUN.3DO"));
  EXPECT_EQ(frame.models[1].model_file, copy_upper_file_name("KICK.3DO"));
  for (const ModelInstance& model : frame.models) {
    EXPECT_EQ(model.view_model, 1);
    EXPECT_EQ(model.always_visible, 1);
    EXPECT_EQ(model.yaw, 0.5f);
    // Counter 12 and ramp 0 give d = 1: no lowering.
    EXPECT_FLOAT_EQ(model.pitch, 0.25f);
  }
  fixture.current.player.weapon_slot = ToolType::kick;
  frame = fixture.build();
  ASSERT_EQ(frame.models.size(), 1u);
  EXPECT_EQ(frame.models[0].model_file, copy_upper_file_name("KICK.3DO"));
}

TEST(FrameViewModels, HeldToolLowersByCounterAndRamp) {
  ViewModelFixture fixture;
  fixture.current.player.weapon_switch_timer = 6;
  fixture.current.player.weapon_use.blend = 0.25f;
  FrameDescription frame = fixture.build();
  // The lowering is (1 − d)·π/2 with d = counter/12 − ramp. Here 6/12 − 0.25 = 0.25, giving
  // 0.75·π/2 on top of a camera pitch of 0.
  EXPECT_FLOAT_EQ(frame.models[0].pitch, (1 - (0.5f - 0.25f)) * kHalfPi);

  fixture.previous = fixture.current;
  fixture.previous->player.weapon_switch_timer = 0;
  fixture.previous->player.weapon_use.blend = 0;
  fixture.f = 0.5f;
  frame = fixture.build();
  // At f 0.5 the counter blends from 0 to 3 and the ramp from 0 to 0.125, so d = 0.25 − 0.125.
  EXPECT_FLOAT_EQ(frame.models[0].pitch, (1 - (0.25f - 0.125f)) * kHalfPi);
}

TEST(FrameViewModels, HeldPoseBlendsOnlyWhileTheSameToolIsHeld) {
  ViewModelFixture fixture;
  fixture.current.player.weapon_use.frame_a = 2;
  fixture.current.player.weapon_use.frame_b = 3;
  fixture.current.player.kick_use.frame_a = 2;
  fixture.current.player.kick_use.frame_b = 3;
  fixture.previous = fixture.current;
  fixture.previous->player.weapon_use.frame_a = 1;
  fixture.previous->player.weapon_use.frame_b = 2;
  fixture.previous->player.kick_use = fixture.previous->player.weapon_use;
  fixture.f = 0.5f;
  FrameDescription frame = fixture.build();
  EXPECT_EQ(frame.models[0].frames.a, 2u);
  EXPECT_EQ(frame.models[0].frames.b, 1u);
  // With a different tool in the previous slot, the weapon uses only its current frames.
  fixture.previous->player.weapon_slot = ToolType::bron_b;
  frame = fixture.build();
  EXPECT_EQ(frame.models[0].frames, (FrameBlend{2, 3, 0.5f}));
  EXPECT_EQ(frame.models[1].frames.b, 1u);  // the kick still blends
}

TEST(FrameViewModels, ToolWithoutAViewModelAnimationIsLeftOut) {
  ViewModelFixture fixture;
  // Animation 40 is past the list, and the kick's first tool 9 is past the tools.
  fixture.entities->tools[1].animacja = 40;
  fixture.entities->first_tool_by_type[static_cast<std::size_t>(ToolType::kick)] = 9;
  EXPECT_TRUE(fixture.build().models.empty());
}

TEST(FrameFlashlight, LightsTheFirstThingWithin1024Units) {
  FrameFixture fixture;
  fixture.current.player.position = {0, 0, 52};  // camera at (0, -8, 0)
  fixture.current.player.flashlight_on = 1;
  // The beam starts at (-5, 2, -8) and runs 1024 along +y.
  FrameDescription frame = fixture.build();
  EXPECT_TRUE(frame.dynamic_lights.empty());

  fixture.current.entity_boxes.push_back(EntityBox{{-50, 258, -50}, {50, 300, 50}, 0});
  frame = fixture.build();
  ASSERT_EQ(frame.dynamic_lights.size(), 1u);
  EXPECT_FLOAT_EQ(frame.dynamic_lights[0].power, 12288);
  EXPECT_EQ(frame.dynamic_lights[0].colour, 11u);
  // The box face at y 258 is t = (258 − 2)/1024 = 0.25 along the beam. The light stands 32 units
  // short, at t − 1/32, and both flashlight tests fit power 16384·(1 − t).
  expect_vec(frame.dynamic_lights[0].position, {-5, 2 + 0.21875f * 1024, -8});

  // The player's own box does not stop the beam.
  fixture.current.entity_boxes[0].owner = kPlayerOwner;
  EXPECT_TRUE(fixture.build().dynamic_lights.empty());
}

TEST(FrameFlashlight, StopsAtLevelGeometry) {
  FrameFixture fixture;
  test::LevelBuilder map;
  map.begin_object({-512, -512, -512}, {512, 1024, 512});
  map.add_rectangle({-512, 514, -512}, {512, 514, 512}, test::Facing::minus_y);
  fixture.use_map(map);
  fixture.current.player.position = {0, 0, 52};
  fixture.current.player.flashlight_on = 1;
  const FrameDescription frame = fixture.build();
  ASSERT_EQ(frame.dynamic_lights.size(), 1u);
  EXPECT_NEAR(frame.dynamic_lights[0].power, 8192, 1);
  // The wall at y 514 gives t = (514 − 2)/1024 = 0.5.
  expect_vec(frame.dynamic_lights[0].position, {-5, 2 + (0.5f - 1.0f / 32) * 1024, -8});
}

TEST(FrameBirdRing, ShowsFromTheSixtyFourthSkyShot) {
  FrameFixture fixture;
  fixture.entities->numer_animacji_ptak = static_cast<std::int32_t>(fixture.add_animation("BIRD.3DO"));
  fixture.current.sky_shots = 63;
  EXPECT_TRUE(fixture.build().models.empty());
  fixture.current.sky_shots = 64;
  fixture.current.player.position = {0, 8, 52};  // camera at the origin
  const FrameDescription frame = fixture.build();
  // 19 bird models, the first at (−32, 128, −1536) and the last at (0, −128, −1536), with the
  // camera at the origin.
  ASSERT_EQ(frame.models.size(), 19u);
  expect_vec(frame.models[0].position, {-32, 128, -1536});
  expect_vec(frame.models[18].position, {0, -128, -1536});
  EXPECT_EQ(frame.models[0].uniform_light, 1);
  EXPECT_EQ(frame.models[0].always_visible, 1);
  EXPECT_EQ(frame.models[0].frames, (FrameBlend{0, 0, 0}));
  // Index 1 is past the single animation added, so no birds are drawn.
  fixture.entities->numer_animacji_ptak = 1;
  EXPECT_TRUE(fixture.build().models.empty());
}

}  // namespace
}  // namespace vb
