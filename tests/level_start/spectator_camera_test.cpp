/*
 * Tests how a spectator view is chosen. spectator_candidates walks the map objects by a stride
 * taken from each object's group word and, for each one holding an in-use placement, gives four
 * eye and look-at pairs. score_spectator_view rates a view from an eye, and place_spectator_camera
 * points the camera from the best-scoring candidate. It also puts the player there as an invisible
 * noclip ghost holding the kick.
 */
#include "level_start/spectator_camera.h"

#include <gtest/gtest.h>

#include "common/f32_math.h"
#include "level_start_game.h"

namespace vb {
namespace {

// The group word sets how far the walk steps on: per the comments below, 0 steps 2, 1 steps 3, and
// -1 steps 2.
MapObject object(std::array<std::int32_t, 3> centre, std::array<std::int32_t, 3> half, std::int32_t group) {
  MapObject o;
  o.box.centre = centre;
  o.box.half_extent = half;
  o.group_count = group;
  return o;
}

EntityPlacement placement(std::array<std::int16_t, 3> position, std::uint16_t in_use = 1) {
  EntityPlacement p;
  p.position = position;
  p.in_use = in_use;
  return p;
}

// Object 0 holds the placement at the origin yet gives nothing, and objects 1 and 3 are stepped
// over; placements on a face count as inside.
TEST(SpectatorCandidates, FourPerObjectWithAPlacementAtTheObjectsStride) {
  const std::vector<MapObject> objects = {
      object({0, 0, 0}, {50, 50, 50}, -1),      // 0: negative word, next is 2
      object({0, 0, 0}, {50, 50, 50}, 0),       // 1: skipped over
      object({100, 200, 300}, {10, 21, 31}, 0),  // 2: next is 4
      object({0, 0, 0}, {50, 50, 50}, 0),       // 3: skipped over
      object({5000, 0, 0}, {10, 10, 10}, 1),    // 4: no placement inside; next is 7
      object({0, 0, 0}, {50, 50, 50}, 0),       // 5, 6: skipped over
      object({0, 0, 0}, {50, 50, 50}, 0),
      object({-100, 0, 0}, {4, 4, 3}, 5),       // 7: a placement on its face; the next is past the end
  };
  const std::vector<EntityPlacement> placements = {placement({0, 0, 0}), placement({110, 221, 269}),
                                                   placement({5000, 0, 0}, 0), placement({-104, 0, 0})};
  const std::vector<SpectatorCandidate> candidates = spectator_candidates(objects, placements);
  // Each eye sits inside a lower corner of the object, pulled in from its edges, and looks at the
  // diagonally opposite corner at the object's top.
  const std::vector<SpectatorCandidate> expected = {
      {{93, 185, 280}, {110, 221, 331}}, {{107, 185, 280}, {90, 221, 331}},
      {{93, 215, 280}, {110, 179, 331}}, {{107, 215, 280}, {90, 179, 331}},
      {{-103, -3, -2}, {-96, 4, 3}},     {{-97, -3, -2}, {-104, 4, 3}},
      {{-103, 3, -2}, {-96, -4, 3}},     {{-97, 3, -2}, {-104, -4, 3}},
  };
  EXPECT_EQ(candidates, expected);
}

struct SpectatorLevel {
  test::TestGame game;
  LoadedLevel level;
  // The player gets marker values so that each test can see whether the placement moved it.
  WorldState world = make_level_world_state(3);

  explicit SpectatorLevel(const test::LevelBuilder& builder)
      : game([&] {
          test::TestGameSetup setup;
          setup.maps = {{builder, "", ""}};
          return setup;
        }()),
        level(game.load(0)) {
    world.player.position = Vec3{1, 2, 3};
    world.player.crouch = 0.5f;
    world.disabled_polygons = make_disabled_polygon_mask(level.polygons->polygons.size());
  }
};

TEST(PlaceSpectatorCamera, TheBestScoringViewpointOfTwoRooms) {
  test::LevelBuilder builder;
  builder.room({0, 0, 0}, {256, 256, 128});
  builder.liquid({3000, 0, 0}, {3100, 100, 100}, 0);  // an object the stride of 2 steps over
  builder.room({512, 0, 0}, {1536, 1024, 256});
  // Without it the four views of the big room could score alike.
  builder.step({900, 300, 192}, {1000, 700, 256});  // something to break the room's symmetry
  builder.place(0, {128, 128, 128});
  builder.place(0, {700, 800, 256});
  SpectatorLevel s(builder);

  const std::vector<SpectatorCandidate> candidates =
      spectator_candidates(s.level.map_objects->objects, s.level.placements->placements);
  // Four candidates for each room.
  ASSERT_EQ(candidates.size(), 8u);
  float best = 0;
  std::size_t chosen = candidates.size();
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    // The same yaw and pitch that place_spectator_camera is expected to use: yaw from atan2(-dx,
    // dy), pitch from dz over the horizontal length.
    const Vec3 d = vector_math::sub(candidates[i].look_at, candidates[i].eye);
    const float yaw = f32_atan2(-d[0], d[1]);
    const float pitch = f32_atan2(d[2], f32_sqrt(d[0] * d[0] + d[1] * d[1]));
    const float score = score_spectator_view(s.level, s.world, candidates[i].eye, yaw, pitch);
    // The small room's walls are near: its rays end early.
    EXPECT_EQ(score > 3.0f, i >= 4) << i << " scores " << score;
    // The strict comparison keeps the first of equal scores.
    if (score > best) {
      best = score;
      chosen = i;
    }
  }
  ASSERT_GE(chosen, 4u);

  CameraControllerState camera{0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
  place_spectator_camera(s.level, s.world, camera);
  const SpectatorCandidate& c = candidates[chosen];
  const Vec3 d = vector_math::sub(c.look_at, c.eye);
  EXPECT_EQ(camera, (CameraControllerState{f32_atan2(-d[0], d[1]), f32_atan2(d[2], f32_sqrt(d[0] * d[0] + d[1] * d[1])),
                                           0, 0, 0}));
  // The player stands 52 units below the eye, and the crouch is cleared.
  EXPECT_EQ(s.world.player.position, (Vec3{c.eye[0], c.eye[1], c.eye[2] + 52}));
  EXPECT_EQ(s.world.player.crouch, 0.0f);
  EXPECT_EQ(s.world.player.noclip, 1);
  EXPECT_EQ(s.world.player.invisible, 1);
  EXPECT_EQ(s.world.player.weapon_slot, ToolType::kick);
  EXPECT_EQ(s.world.player.chosen_weapon_slot, ToolType::kick);
}

// Without a chosen view the camera and the player's place stay; the ghost flags are set anyway.
void expect_no_view(SpectatorLevel& s) {
  CameraControllerState camera{0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
  place_spectator_camera(s.level, s.world, camera);
  EXPECT_EQ(camera, (CameraControllerState{0.1f, 0.2f, 0.3f, 0.4f, 0.5f}));
  EXPECT_EQ(s.world.player.position, (Vec3{1, 2, 3}));
  EXPECT_EQ(s.world.player.crouch, 0.5f);
  EXPECT_EQ(s.world.player.noclip, 1);
  EXPECT_EQ(s.world.player.invisible, 1);
  EXPECT_EQ(s.world.player.weapon_slot, ToolType::kick);
  EXPECT_EQ(s.world.player.chosen_weapon_slot, ToolType::kick);
}

TEST(PlaceSpectatorCamera, EyesInsideGeometryAreNeverChosen) {
  test::LevelBuilder builder;
  builder.room({0, 0, 0}, {1024, 1024, 24});  // the eyes come 4 units below the ceiling
  builder.place(0, {512, 512, 24});
  SpectatorLevel s(builder);
  expect_no_view(s);
}

TEST(PlaceSpectatorCamera, PolygonsTurnedAwayScoreNothing) {
  test::LevelBuilder builder;
  builder.step({0, 0, 0}, {1024, 1024, 512});  // faces outwards, open below
  builder.place(0, {512, 512, 256});
  SpectatorLevel s(builder);
  expect_no_view(s);
}

// The only placement lies outside every map object, so there are no candidates.
TEST(PlaceSpectatorCamera, NoPlacementsNoView) {
  test::LevelBuilder builder;
  builder.room({0, 0, 0}, {1024, 1024, 256});
  builder.place(0, {5000, 512, 24});
  SpectatorLevel s(builder);
  expect_no_view(s);
}

}  // namespace
}  // namespace vb
