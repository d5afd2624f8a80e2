#include "world/player/view_target.h"

#include <cmath>

#include <gtest/gtest.h>

#include "gallery.h"
#include "world/weapons/weapon_shot.h"

namespace vb {
namespace {

using test::Gallery;

// The player at (256, 256, 256) holding `gun`; yaw pi/2 looks along -x, yaw 0 along +y.
struct Aim {
  explicit Aim(std::vector<ShotEntry> shots, test::LevelBuilder level = Gallery::level()) : a(std::move(level)) {
    ToolDescription gun = test::plain_tool(ToolType::bron_a);
    gun.shots = std::move(shots);
    test::add_tool(*a.entities, gun);
    a.world.player.weapon_slot = ToolType::bron_a;
  }
  ViewTarget at(const ViewAngles& view) const { return trace_view_target(a.level, a.world, view); }
  test::ArmedWorld a;
};

ShotEntry muzzle(std::int32_t right, std::int32_t forward, std::int32_t down, std::uint32_t frame = 0) {
  return ShotEntry{0, static_cast<std::int32_t>(frame), right, forward, down, 0, 0};
}

TEST(ViewTarget, NoAimWithoutAToolOrShots) {
  Aim no_shots({});
  EXPECT_EQ(no_shots.at({}).kind, ViewTargetKind::no_aim);
  EXPECT_EQ(no_shots.at({}).position, (Vec3{0, 0, 0}));
  Aim unarmed({muzzle(0, 0, -52)});
  unarmed.a.world.player.weapon_slot = ToolType::bron_j;
  EXPECT_EQ(unarmed.at({}).kind, ViewTargetKind::no_aim);
  unarmed.a.world.player.weapon_slot = ToolType{240};
  EXPECT_EQ(unarmed.at({}).kind, ViewTargetKind::no_aim);
}

TEST(ViewTarget, TheWallAheadFromTheMeanMuzzle) {
  // Two muzzles 8 right and 8 left of the eye: the aim starts at the eye.
  Aim aim({muzzle(8, 0, -52), muzzle(-8, 0, -52, 1)});
  const ViewTarget target = aim.at(ViewAngles{0, 0, 0});
  EXPECT_EQ(target.kind, ViewTargetKind::level);
  // The shot directions tilt down by their jolts: the first begins a burst, the second is one
  // frame into it.
  const Vec3 d0 = weapon_shot_origin(std::vector<ShotEntry>{muzzle(8, 0, -52), muzzle(-8, 0, -52, 1)}, 0,
                                     aim.a.world.player.position, {}, 0).direction;
  EXPECT_NEAR(target.position[0], 256, 1e-3);
  EXPECT_NEAR(target.position[1], 1024, 1e-2);
  EXPECT_GT(target.position[2], 204);
  EXPECT_LT(target.position[2], 204 + 768 * d0[2] / d0[1] + 0.01f);
}

TEST(ViewTarget, NothingWithinReach) {
  test::LevelBuilder open;
  open.begin_object({0, 0, 250}, {1024, 1024, 256});
  open.add_rectangle({0, 0, 256}, {1024, 1024, 256}, test::Facing::up);
  open.place(0, {256, 256, 256});
  Aim aim({muzzle(0, 0, -52)}, open);
  const ViewTarget target = aim.at(ViewAngles{0, -0.5f, 0});  // looking up
  EXPECT_EQ(target.kind, ViewTargetKind::nothing);
  const ShotOrigin shot = weapon_shot_origin(std::vector<ShotEntry>{muzzle(0, 0, -52)}, 0, aim.a.world.player.position,
                                             ViewAngles{0, -0.5f, 0}, 0);
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_FLOAT_EQ(target.position[axis], shot.origin[axis] + shot.direction[axis] * 16384);
  }
}

TEST(ViewTarget, ActorsInFrontOfTheWallButNeverThePlayersOwnBox) {
  Aim aim({muzzle(0, 0, -52)});
  const std::uint32_t enemy = aim.a.add_actor(test::kEnemy, Vec3{256, 600, 256});
  const ViewTarget target = aim.at(ViewAngles{});
  EXPECT_EQ(target.kind, ViewTargetKind::actor);
  EXPECT_NEAR(target.position[1], 600 - 16, 1e-2);

  // Behind the wall the actor is not what the weapon points at.
  aim.a.world.entity_boxes[aim.a.world.actors[enemy].box_index].min[1] = 2000;
  aim.a.world.entity_boxes[aim.a.world.actors[enemy].box_index].max[1] = 2100;
  EXPECT_EQ(aim.at(ViewAngles{}).kind, ViewTargetKind::level);

  // Standing inside an actor's box: the aim ends at once.
  aim.a.add_actor(test::kEnemy, Vec3{256, 256, 256});
  const ViewTarget inside = aim.at(ViewAngles{});
  EXPECT_EQ(inside.kind, ViewTargetKind::actor);
  EXPECT_EQ(inside.position, (Vec3{256, 256, 204}));
}

TEST(ViewTarget, BrokenGlassIsLookedThrough) {
  Aim aim({muzzle(0, 0, -52)});
  aim.a.world.player.position = Vec3{500, 200, 256};
  const ViewAngles east{-1.5707964f, 0, 0};  // along +x
  const ViewTarget pane = aim.at(east);
  EXPECT_EQ(pane.kind, ViewTargetKind::level);
  EXPECT_NEAR(pane.position[0], 600, 1e-2);
  disable_polygon(aim.a.world.disabled_polygons, Gallery::kPane);
  EXPECT_NEAR(aim.at(east).position[0], 700, 1e-2);
}

TEST(ViewTarget, TheViewsRollTurnsTheMuzzlesAndTheTilt) {
  // Rolled a quarter turn the right axis points down and the down axis to -x: the muzzle 20
  // right of the eye sits 20 below it, and the burst's jolt tilts the aim towards -x.
  Aim aim({muzzle(20, 0, -52)});
  const ViewTarget rolled = aim.at(ViewAngles{0, 0, 1.5707964f});
  EXPECT_EQ(rolled.kind, ViewTargetKind::level);
  EXPECT_NEAR(rolled.position[0], 256 - 768 * std::tan(0.0100007374f), 1e-2);
  EXPECT_NEAR(rolled.position[1], 1024, 1e-2);
  EXPECT_NEAR(rolled.position[2], 204 + 20, 1e-2);
}

}  // namespace
}  // namespace vb
