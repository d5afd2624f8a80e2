/*
 * Tests of build_frame_description and prepare_frame_view. Each test fills a FrameFixture's level,
 * settings, camera and world states, builds a FrameDescription, and checks its fields against
 * values worked out by hand. Parameterised suites cover which of the current, previous, former and
 * extrapolated states take part in a blend, how overlay layers stack into the blend colour, and
 * which liquid kind tints the colour scale. Session tests check that prepare_frame_view passes on
 * the session's states, camera, clock fraction and navigation boxes, and gives back borrowed
 * settings.
 */
#include "scene/frame_builder.h"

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

// Each of the three inputs lacks either a level or a current state: a null level, null states, or
// states without a current pointer. The output must equal a default description except for the
// camera's yaw, pitch and field of view. That also proves the stale sprites and map number set
// beforehand are cleared.
TEST(FrameBuilder, WithoutLevelOrGameOnlyTheHeaderDefaultsAreSet) {
  FrameFixture fixture;
  fixture.camera = camera_state(0.5f, -0.25f, 1.0f);
  fixture.current.player.night_vision_on = 1;
  const WorldState& current = fixture.current;
  const FrameWorldStates states{&current};
  const FrameWorldStates no_current{};
  using Inputs = std::pair<const LoadedLevel*, const FrameWorldStates*>;
  for (const auto& [level, world] :
       {Inputs{nullptr, &states}, Inputs{&fixture.level, nullptr}, Inputs{&fixture.level, &no_current}}) {
    FrameDescription frame;
    // Stale contents, so that the equality check shows the build resets them.
    frame.sprites.resize(3);
    frame.map_number = 9;
    FrameBuildScratch scratch;
    build_frame_description(fixture.settings, fixture.camera, fixture.params, level, 0.5f, world, frame, scratch);
    FrameDescription expected;
    expected.camera_yaw = 0.5f;
    expected.camera_pitch = -0.25f;
    // The camera state's third argument narrows the view: 1.0 gives 1.7877599 * (1 - 0.7 * 1.0).
    expected.field_of_view = 1.7877599f * (1.0f - 0.7f);
    EXPECT_EQ(frame, expected);
  }
}

TEST(FrameBuilder, HeaderAndCopiedListsFollowTheLevelAndTheCurrentState) {
  FrameFixture fixture;
  fixture.level.level_models = {LevelModelEntry{copy_upper_file_name("A.3DO"), 1},
                                LevelModelEntry{copy_upper_file_name("B.3DO"), 0}};
  fixture.level.lit_object_boxes = {LitObjectBox{{}, 4, 0}, LitObjectBox{{}, 9, 2}};
  fixture.current.tick = 4100;
  fixture.current.disabled_polygons.words = {0, 0x80000001u};
  fixture.current.player.position = {100, 200, 300};
  fixture.camera = camera_state(0, 0, 0.5f);
  fixture.f = 0.25f;

  const FrameDescription frame = fixture.build();
  EXPECT_EQ(frame.map_number, 3u);
  // Time is (tick + f) / 30, so tick 4100 at f 0.25 gives 4100.25 / 30.
  EXPECT_FLOAT_EQ(frame.time, 4100.25f / 30.0f);
  EXPECT_EQ(frame.level_models, fixture.level.level_models);
  // Level marks take the first field of each lit object box, in order.
  EXPECT_THAT(frame.level_marks, ::testing::ElementsAre(4u, 9u));
  EXPECT_EQ(frame.hidden_objects, fixture.current.disabled_polygons.words);
  // Here the camera's third argument is 0.5: 1 - 0.7 * 0.5 = 0.65.
  EXPECT_FLOAT_EQ(frame.field_of_view, 1.7877599f * 0.65f);
  // The eye stands 52 above the feet when upright; the camera 8 behind it (yaw 0 looks along +y).
  expect_vec(frame.camera_position, {100, 192, 248});
  EXPECT_EQ(frame.colour_scale, (std::array<float, 3>{1, 1, 1}));
  EXPECT_EQ(frame.blend_colour, (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(frame.view_mode, ViewMode::Normal);
}

TEST(FrameBuilder, CameraLooksAlongTheViewDirectionFromBehindTheEye) {
  FrameFixture fixture;
  fixture.current.player.position = {0, 0, 52};
  fixture.current.player.crouch = 1;  // the eye drops by 32.5
  // Yaw pi/2 and pitch 0.5 turn the view towards -x and upwards.
  fixture.camera = camera_state(1.5707964f, 0.5f, 0);
  const FrameDescription frame = fixture.build();
  // View direction (-sin a cos b, cos a cos b, sin b) = (-cos 0.5, 0, sin 0.5).
  expect_vec(frame.camera_position, {8.0f * std::cos(0.5f), 0, 32.5f - 8.0f * std::sin(0.5f)});
  EXPECT_EQ(frame.camera_roll, 0);
}

// Rule E on the eye: which states take part.
struct EyeCase {
  const char* name;
  bool former;
  bool extrapolated;
  float expected_x;
};

class EyeInterpolation : public ::testing::TestWithParam<EyeCase> {};

// The blend starts from the former state if it exists, otherwise the current one, and moves
// towards the extrapolated state by f. Worked numbers at f 0.25: 100 to 120 gives 105, and 80 to
// 120 gives 90. Without an extrapolated state the start is used as it stands. The previous state's
// x of 50 never shows.
TEST_P(EyeInterpolation, TakesTheFormerExtrapolatedStateAndBlendsTowardsTheExtrapolatedOne) {
  FrameFixture fixture;
  fixture.f = 0.25f;
  fixture.current.player.position = {100, 8, 52};
  fixture.previous = fixture.current;
  fixture.previous->player.position[0] = 50;  // never used for the eye
  if (GetParam().former) {
    fixture.former = fixture.current;
    fixture.former->player.position[0] = 80;
  }
  if (GetParam().extrapolated) {
    fixture.extrapolated = fixture.current;
    fixture.extrapolated->player.position[0] = 120;
  }
  EXPECT_FLOAT_EQ(fixture.build().camera_position[0], GetParam().expected_x);
}

INSTANTIATE_TEST_SUITE_P(States, EyeInterpolation,
                         ::testing::Values(EyeCase{"CurrentOnly", false, false, 100},
                                           // The first frame after extrapolation is switched on.
                                           EyeCase{"ExtrapolatedOnly", false, true, 105},
                                           EyeCase{"FormerOnly", true, false, 80},
                                           EyeCase{"Both", true, true, 90}),
                         [](const auto& info) { return std::string(info.param.name); });

// Rule R on a puff: which record is taken, and whether it blends.
struct SlotCase {
  const char* name;
  bool previous_holds;
  bool former_holds;
  bool extrapolated_holds;
  bool extrapolated_reused;  // the extrapolated state's slot holds a newer object
  float expected_x;
};

class SlotInterpolation : public ::testing::TestWithParam<SlotCase> {};

// A puff blends only when the other state's slot holds the same object. The former state counts as
// a start only when the previous state also holds the slot. At f 0.5: current to extrapolated is
// 100 to 120, giving 110. Former to extrapolated is 80 to 120, giving 100. Former alone gives 80.
TEST_P(SlotInterpolation, BlendsOnlyTheSameObject) {
  const SlotCase& c = GetParam();
  FrameFixture fixture;
  fixture.f = 0.5f;
  Particle puff;
  puff.position = {100, 0, 0};
  const auto at = [&](WorldState& state, float x) {
    Particle moved = puff;
    moved.position[0] = x;
    // Overwrites slot 0's record directly, keeping whatever identity the pool gave it.
    state.smoke_puffs.slots[0].record = moved;
  };
  fixture.previous = fixture.current;
  fixture.former = fixture.current;
  fixture.extrapolated = fixture.current;
  // The current puff must land in slot 0, which is the slot the other states are set up around.
  ASSERT_EQ(allocate_pool_slot(fixture.current.smoke_puffs, puff), 0u);
  if (c.previous_holds) allocate_pool_slot(fixture.previous->smoke_puffs, puff);
  if (c.former_holds) {
    allocate_pool_slot(fixture.former->smoke_puffs, puff);
    at(*fixture.former, 80);
  }
  if (c.extrapolated_holds) {
    allocate_pool_slot(fixture.extrapolated->smoke_puffs, puff);
    // Freeing and reallocating slot 0 makes it hold a newer object. The slot index matches but the
    // object does not, so no blend happens.
    if (c.extrapolated_reused) {
      free_pool_slot(fixture.extrapolated->smoke_puffs, 0);
      allocate_pool_slot(fixture.extrapolated->smoke_puffs, puff);
    }
    at(*fixture.extrapolated, 120);
  }
  const FrameDescription frame = fixture.build();
  ASSERT_EQ(frame.sprites.size(), 1u);
  EXPECT_FLOAT_EQ(frame.sprites[0].position[0], c.expected_x);
}

INSTANTIATE_TEST_SUITE_P(States, SlotInterpolation,
                         ::testing::Values(SlotCase{"CurrentOnly", false, false, false, false, 100},
                                           SlotCase{"ExtrapolatedSameObject", false, false, true, false, 110},
                                           SlotCase{"ExtrapolatedSlotReused", false, false, true, true, 100},
                                           SlotCase{"FormerWithoutPrevious", false, true, false, false, 100},
                                           SlotCase{"FormerAndPrevious", true, true, false, false, 80},
                                           SlotCase{"AllThree", true, true, true, false, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

// At f 0.5 the actor blends from x 100 to 120, giving 110. It stops blending once the extrapolated
// actor at the same index is inactive or missing, and then keeps the current 100.
TEST(FrameBuilder, ActorsBlendByIndexWhileActive) {
  FrameFixture fixture;
  const std::uint32_t model = fixture.add_animation("ACTOR.3DO");
  const std::uint32_t description = fixture.add_description();
  fixture.operation(description).animation = AnimationPart{model, 0, 4};
  fixture.add_actor(description, {100, 0, 0}, 3.1f);
  fixture.f = 0.5f;
  fixture.extrapolated = fixture.current;
  fixture.extrapolated->actors[0].position = {120, 0, 0};
  fixture.extrapolated->actors[0].yaw = -3.1f;
  FrameDescription frame = fixture.build();
  ASSERT_EQ(frame.models.size(), 1u);
  EXPECT_FLOAT_EQ(frame.models[0].position[0], 110);
  // From 3.1 to -3.1 the short way, through pi.
  EXPECT_NEAR(std::abs(frame.models[0].yaw), 3.1415927f, 1e-5f);

  // An inactive extrapolated actor is not used, so the position falls back to the current one.
  fixture.extrapolated->actors[0].active = 0;
  frame = fixture.build();
  EXPECT_FLOAT_EQ(frame.models[0].position[0], 100);
  fixture.extrapolated->actors.clear();
  frame = fixture.build();
  EXPECT_FLOAT_EQ(frame.models[0].position[0], 100);
}

// A death view replaces the camera's angles. On its own the current death view is used as it is.
// With a previous one, each angle blends from previous to current at f 0.5: pitch 0 to 0.2 gives
// 0.1, roll 0 to -1 gives -0.5, and yaw 3.1 to -3.1 takes the short way through pi.
TEST(FrameBuilder, DeathViewTurnsTheShortWayAndRolls) {
  FrameFixture fixture;
  fixture.camera = camera_state(1, 1, 0);
  fixture.f = 0.5f;
  fixture.current.player.death_view = DeathView{0, -3.1f, 0.2f, -1.0f, 0};
  FrameDescription frame = fixture.build();
  EXPECT_EQ(frame.camera_yaw, -3.1f);
  EXPECT_EQ(frame.camera_pitch, 0.2f);
  EXPECT_EQ(frame.camera_roll, -1.0f);

  fixture.previous = fixture.current;
  fixture.previous->player.death_view = DeathView{0, 3.1f, 0.0f, 0.0f, 0};
  frame = fixture.build();
  EXPECT_NEAR(std::abs(frame.camera_yaw), 3.1415927f, 1e-5f);
  EXPECT_NEAR(frame.camera_pitch, 0.1f, 1e-6f);
  EXPECT_NEAR(frame.camera_roll, -0.5f, 1e-6f);

  // Alive: the camera state's angles, unblended.
  fixture.current.player.death_view.reset();
  frame = fixture.build();
  EXPECT_EQ(frame.camera_yaw, 1.0f);
  EXPECT_EQ(frame.camera_roll, 0.0f);
}

struct OverlayCase {
  const char* name;
  std::uint8_t suit;
  std::uint8_t night;
  std::uint8_t infrared;
  float flash;
  bool blood;
  std::array<std::uint8_t, 4> expected;
};

class BlendColour : public ::testing::TestWithParam<OverlayCase> {};

// Worked alphas out of 255: the suit gives 76, night vision 63, and a damage flash of 16 gives
// 127. A flash of 1000 stops at 242 instead of reaching 255. With blood disabled the flash layer
// is grey 76 rather than red.
TEST_P(BlendColour, LaysTheLayersInOrder) {
  const OverlayCase& c = GetParam();
  FrameFixture fixture;
  fixture.current.player.acid_suit_on = c.suit;
  fixture.current.player.night_vision_on = c.night;
  fixture.current.player.infrared_on = c.infrared;
  fixture.current.player.damage_flash = c.flash;
  fixture.settings.g_blood_enabled = c.blood;
  EXPECT_EQ(fixture.build().blend_colour, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Layers, BlendColour,
    ::testing::Values(OverlayCase{"Nothing", 0, 0, 0, 0, true, {0, 0, 0, 0}},
                      OverlayCase{"Suit", 1, 0, 0, 0, true, {102, 102, 255, 76}},
                      OverlayCase{"NightVision", 0, 1, 0, 0, true, {0, 0, 0, 63}},
                      // Both goggles: one layer.
                      OverlayCase{"BothGoggles", 0, 1, 1, 0, true, {0, 0, 0, 63}},
                      OverlayCase{"DamageFlash", 0, 0, 0, 16, true, {255, 0, 0, 127}},
                      OverlayCase{"DamageFlashWithoutBlood", 0, 0, 0, 16, false, {76, 76, 76, 127}},
                      OverlayCase{"DamageFlashCapped", 0, 0, 0, 1000, true, {255, 0, 0, 242}},
                      // a = 0.3 + 0.5 - 0.15; red (0.4 0.3 0.5 + 0.5) / 0.65.
                      OverlayCase{"SuitUnderFlash", 1, 0, 0, 16, true, {219, 23, 58, 165}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameBuilder, DamageFlashBlendsFromThePreviousState) {
  FrameFixture fixture;
  fixture.current.player.damage_flash = 32;
  fixture.previous = fixture.current;
  fixture.previous->player.damage_flash = 0;
  fixture.f = 0.5f;
  // A flash of 0 in the previous state and 32 in the current one blends at 0.5 to 16, which gives
  // the same 127 alpha as a flash of 16.
  EXPECT_EQ(fixture.build().blend_colour, (std::array<std::uint8_t, 4>{255, 0, 0, 127}));
}

// Four flames owned by the player set the orange layer's alpha to min(1, flicker * 4 / 16). They
// also add one light with power flicker * 3 * 1024 and colour 4, placed 20 below the player at the
// origin.
TEST(FrameBuilder, BurningPlayerGetsAFlickeringOrangeLayerAndALight) {
  FrameFixture fixture;
  fixture.current.tick = 4099;
  // The flame count drives both the layer's alpha and the light's power.
  for (int i = 0; i < 4; ++i) allocate_pool_slot(fixture.current.flames, Flame{kPlayerOwner, 0, {}});
  const FrameDescription frame = fixture.build();
  const float alpha = std::min(1.0f, flicker(4099.0f) * 4.0f / 16.0f);
  EXPECT_EQ(frame.blend_colour[3], static_cast<std::uint8_t>(alpha * 255.0f));
  EXPECT_EQ(frame.blend_colour[0], 216);
  ASSERT_EQ(frame.dynamic_lights.size(), 1u);
  EXPECT_FLOAT_EQ(frame.dynamic_lights[0].power, flicker(4099.0f) * 3 * 1024);
  EXPECT_EQ(frame.dynamic_lights[0].colour, 4u);
  expect_vec(frame.dynamic_lights[0].position, {0, 0, -20});
}

// Infrared wins over night vision when both are on.
TEST(FrameBuilder, ViewModeFollowsTheGoggles) {
  FrameFixture fixture;
  const std::vector<std::tuple<std::uint8_t, std::uint8_t, ViewMode>> cases{
      {0, 0, ViewMode::Normal}, {1, 0, ViewMode::NightVision}, {0, 1, ViewMode::InfraredVision},
      {1, 1, ViewMode::InfraredVision}};
  for (const auto& [night, infrared, mode] : cases) {
    fixture.current.player.night_vision_on = night;
    fixture.current.player.infrared_on = infrared;
    EXPECT_EQ(fixture.build().view_mode, mode);
  }
}

// A map of three rooms side by side along x, each its own map object; `kinds` sets their area
// kinds. The camera stands in the middle of one of them.
struct TintCase {
  const char* name;
  std::array<std::uint32_t, 3> kinds;
  std::array<float, 3> expected;
};

class LiquidTint : public ::testing::TestWithParam<TintCase> {};

// The camera at (250, 250, 98) lies inside the first three rooms only, so the fourth room's water
// kind never counts. Each scale component is 1 + (c - m) / 128, where m is the mean of the fog
// colour and the components are read in reverse order. For lava (200, 40, 0): m = 80, so the first
// component is 1 + (0 - 80) / 128. Kinds 0, 4 and 9 give no tint.
TEST_P(LiquidTint, LastLiquidKindAroundTheCameraWins) {
  FrameFixture fixture;
  // A grey fog colour gives m equal to every component, so its scale stays at 1.
  fixture.params.water_fog_colour = {10, 20, 90};
  fixture.params.acid_fog_colour = {60, 60, 60};
  fixture.params.lava_fog_colour = {200, 40, 0};
  test::LevelBuilder map;
  // Three overlapping boxes around the camera, and one elsewhere.
  map.room({0, 0, 0}, {512, 512, 256});
  map.room({128, 128, 0}, {384, 384, 256});
  map.room({200, 200, 0}, {300, 300, 256});
  map.room({1000, 0, 0}, {1200, 512, 256});
  const std::array<std::uint32_t, 3> kinds = GetParam().kinds;
  // Objects follow the order in which the rooms were added; the fourth object sits away from the
  // camera.
  fixture.use_map(map, [&](std::vector<MapObject>& objects) {
    for (std::size_t i = 0; i < 3; ++i) objects[i].area_kind = kinds[i];
    objects[3].area_kind = 1;
  });
  // Per the comment, the camera is 8 below the player's y and 52 below its z.
  fixture.current.player.position = {250, 258, 150};  // camera at (250, 250, 98)
  const FrameDescription frame = fixture.build();
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(frame.colour_scale[i], GetParam().expected[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LiquidTint,
    ::testing::Values(TintCase{"None", {0, 4, 9}, {1, 1, 1}},
                      // m = 40: (1 + 50/128, 1 - 20/128, 1 - 30/128): the first byte scales blue.
                      TintCase{"Water", {1, 0, 0}, {1.390625f, 0.84375f, 0.765625f}},
                      TintCase{"GreyAcid", {0, 2, 0}, {1, 1, 1}},
                      TintCase{"WaterAndLava", {3, 1, 0}, {1 + (0 - 80.0f) / 128, 1 + (40 - 80.0f) / 128,
                                                          1 + (200 - 80.0f) / 128}}),
    [](const auto& info) { return std::string(info.param.name); });

// The door's stored centre z is 50. The box centre blends from z 10 (current -40..60) to -10
// (extrapolated -60..40), giving 0 at f 0.5. The offset is therefore 0 - 50 = -50. The door is map
// box 1 because it was added after the room.
TEST(FrameBuilder, MovingObjectsGetTheirDisplacementFromTheStoredCentre) {
  FrameFixture fixture;
  test::LevelBuilder map;
  map.room({0, 0, 0}, {512, 512, 256});
  map.door({100, 100, 0}, {120, 200, 100});
  fixture.use_map(map);
  fixture.current.moving_objects.resize(1);
  fixture.current.moving_object_boxes = {MovingObjectBox{{100, 100, -40}, {120, 200, 60}, 1}};
  fixture.f = 0.5f;
  fixture.extrapolated = fixture.current;
  fixture.extrapolated->moving_object_boxes[0].min[2] = -60;
  fixture.extrapolated->moving_object_boxes[0].max[2] = 40;
  FrameDescription frame = fixture.build();
  ASSERT_EQ(frame.object_offsets.size(), 1u);
  EXPECT_EQ(frame.object_offsets[0].map_box, 1u);
  expect_vec(frame.object_offsets[0].displacement, {0, 0, -50});

  // A box naming no map object ends the list, so that later boxes do not take its place.
  fixture.current.moving_objects.resize(2);
  fixture.current.moving_object_boxes.push_back(fixture.current.moving_object_boxes[0]);
  // Map object 7 does not exist in this map.
  fixture.current.moving_object_boxes[0].map_object = 7;
  EXPECT_TRUE(fixture.build().object_offsets.empty());
  fixture.current.moving_object_boxes[0].map_object = 1;
  fixture.current.moving_object_boxes[1].map_object = 7;
  EXPECT_EQ(fixture.build().object_offsets.size(), 1u);
}

// Two builds into the same description and scratch must match one fresh build, so the sparks list
// is not appended twice.
TEST(FrameBuilder, RebuildingIntoTheSameDescriptionStartsFromEmptyLists) {
  FrameFixture fixture;
  allocate_pool_slot(fixture.current.sparks, Particle{});
  const FrameWorldStates states{&fixture.current};
  FrameDescription frame;
  FrameBuildScratch scratch;
  build_frame_description(fixture.settings, fixture.camera, fixture.params, &fixture.level, 0, &states, frame, scratch);
  build_frame_description(fixture.settings, fixture.camera, fixture.params, &fixture.level, 0, &states, frame, scratch);
  EXPECT_EQ(frame, fixture.build());
}

// The session's parts as prepare_frame_view hands them on.
struct SessionFixture {
  FrameFixture fixture;
  GameSession session;

  SessionFixture() {
    session.settings = std::make_shared<SharedSettings>();
    session.resources.game_params = std::make_shared<GameParams>(fixture.params);
    session.level = fixture.level;
    session.current_world = fixture.current;
  }
};

// Logic clock 7.25 hands on the fraction 0.25. The eye blends from extrapolated_b (120) towards
// extrapolated_a (200) by 0.25. One entity box with bounding boxes shown yields 12 debug lines.
// The settings must no longer be borrowed once the call returns.
TEST(PrepareFrameView, HandsOnTheSessionsStatesCameraAndClockFraction) {
  SessionFixture s;
  s.session.logic_clock = 7.25f;
  s.session.camera = camera_state(0, 0.5f, 0.25f);
  s.session.current_world->player.position = {100, 0, 0};
  s.session.extrapolated_a = s.session.current_world;
  s.session.extrapolated_a->player.position[0] = 200;
  s.session.extrapolated_b = s.session.current_world;
  s.session.extrapolated_b->player.position[0] = 120;
  // Sets the debug flag through an exclusive borrow, which is released at the end of the
  // statement.
  s.session.settings->borrow_exclusive()->g_debug_show_entity_bounding_boxes = true;
  s.session.current_world->entity_boxes.push_back(EntityBox{});

  FrameDescription frame = prepare_frame_view(s.session);
  EXPECT_FALSE(s.session.settings->is_borrowed());
  EXPECT_FLOAT_EQ(frame.time, (4096 + 0.25f) / 30);
  EXPECT_FLOAT_EQ(frame.camera_position[0], 120 * 0.75f + 200 * 0.25f);
  EXPECT_EQ(frame.camera_pitch, 0.5f);
  // The camera's third argument 0.25 gives 1 - 0.7 * 0.25.
  EXPECT_FLOAT_EQ(frame.field_of_view, 1.7877599f * (1 - 0.7f * 0.25f));
  EXPECT_EQ(frame.debug_lines.size(), 12u);

  // A description kept from frame to frame comes out the same.
  FrameBuildScratch scratch;
  FrameDescription kept;
  // The description is built twice into the same storage to show the second build does not add to
  // the first.
  prepare_frame_view(s.session, kept, scratch);
  prepare_frame_view(s.session, kept, scratch);
  EXPECT_EQ(kept, frame);
}

// Without a level only the camera's angles come through. Without a current world the camera
// position stays at zero, even though an extrapolated state is present.
TEST(PrepareFrameView, WithoutLevelOrGameOnlyTheCameraShows) {
  SessionFixture s;
  s.session.camera = camera_state(1, 0, 0);
  s.session.level.reset();
  FrameDescription frame = prepare_frame_view(s.session);
  EXPECT_EQ(frame.map_number, 0u);
  EXPECT_EQ(frame.camera_yaw, 1.0f);
  s.session.level = s.fixture.level;
  s.session.current_world.reset();
  s.session.extrapolated_a = s.fixture.current;  // not read while no game is active
  frame = prepare_frame_view(s.session);
  EXPECT_EQ(frame.map_number, 0u);
  EXPECT_EQ(frame.camera_position, (Vec3{0, 0, 0}));
}

// Nearby navigation node boxes are drawn with add_debug_box after the world's own lines. Two such
// boxes make 24 lines, and those lines remain even when the session has neither a level nor a
// world.
TEST(PrepareFrameView, NearbyNodeBoxesFollowTheWorldsLinesAlsoWithoutALevel) {
  SessionFixture s;
  s.session.settings->borrow_exclusive()->g_debug_show_entity_bounding_boxes = true;
  s.session.current_world->entity_boxes.push_back(EntityBox{});
  const Box3 node{0, 0, 0, 1, 2, 3};
  // Records the world's own lines before the navigation boxes are set, so the expected list is the
  // world's lines followed by the two boxes.
  std::vector<DebugLine> expected = prepare_frame_view(s.session).debug_lines;
  s.session.navigation.nearby_nodes = {NavDebugBox{node, {255, 0, 255}}, NavDebugBox{node, {0, 0, 255}}};
  const std::size_t world_lines = expected.size();
  add_debug_box(node, {255, 0, 255}, expected);
  add_debug_box(node, {0, 0, 255}, expected);
  FrameDescription frame = prepare_frame_view(s.session);
  ASSERT_EQ(world_lines, 12u);
  EXPECT_EQ(frame.debug_lines, expected);

  s.session.level.reset();
  s.session.current_world.reset();
  EXPECT_EQ(prepare_frame_view(s.session).debug_lines.size(), 24u);
}

}  // namespace
}  // namespace vb
