#include "world/actors/actor_motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "support/actor_arenas.h"
#include "support/world/actor_test_level.h"
#include "support/world/navigation_graphs.h"

namespace vb {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwelveDegrees = 0.20943952f;

// A level whose actor description 0 has operation 0 shaped by `shape`; one point list
// (`points`) and its route record; the line graph.
struct MotionLevel : test::ActorTestLevel {
  static EntitiesDescription entities(const std::function<void(ActorOperation&)>& shape) {
    EntitiesDescription e;
    e.actors.push_back(test::combatant_description(0));
    shape(e.actors[0].operations[0]);
    return e;
  }
  static test::LevelBuilder arena(const std::vector<test::WorldPoint>& points) {
    test::LevelBuilder level = test::pillar_arena(2048);
    level.patrol_points(points);
    return level;
  }
  explicit MotionLevel(const std::function<void(ActorOperation&)>& shape,
                       const std::vector<test::WorldPoint>& points = {})
      : ActorTestLevel(arena(points), entities(shape), test::line_graph(), {2000, 2000, 256}) {}

  // One run of the motion stage on actor `index`; returns its working copy and route.
  std::pair<ActorState, std::optional<ActorRoute>> move(std::uint32_t index) {
    ActorUpdate update = begin(index);
    move_actor(update);
    finish_actor_update(update);
    return {update.actor, update.route};
  }
};

void steering(ActorOperation& o, std::uint32_t mode, std::uint32_t speed) {
  o.steering.present = 1;
  o.steering.part.tryb_pracy = mode;
  o.steering.part.szybkosc = speed;
}

TEST(ActorTurning, WrapPointIsNinetyPercentOfAHalfTurn) {
  struct Case {
    float yaw;
    float target;
    float expected;
  };
  const float step = 0.1f;
  const std::vector<Case> cases = {
      {0.95f * kPi, 0, 0.95f * kPi + step},          // the long way round through 1.05 pi
      {0.85f * kPi, 0, 0.85f * kPi - step},
      {-0.95f * kPi, 0, -0.95f * kPi + step},         // inside the wrapped range
      {-1.15f * kPi, 0, -1.15f * kPi - step},         // wraps to 0.85 pi
      {0.05f, 0, 0},                                  // within a step: lands on the target
      {4 * kPi + 0.5f, 0.3f, 4 * kPi + 0.5f - step},  // the yaw is never reduced
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(turn_toward(c.yaw, c.target, step), c.expected) << c.yaw;
  EXPECT_FLOAT_EQ(wrap_yaw_difference(0.95f * kPi), -1.05f * kPi);
  EXPECT_FLOAT_EQ(wrap_yaw_difference(0.85f * kPi), 0.85f * kPi);
  EXPECT_FLOAT_EQ(wrap_yaw_difference(-0.5f * kPi), 1.5f * kPi - 2 * kPi);
}

TEST(ActorMotion, ObjectMovementPushesAlongTheFacingTurnedByItsDirection) {
  struct Case {
    std::uint32_t direction;
    float yaw;
    Vec3 expected;
  };
  for (const Case& c : {Case{0, 0, {500, 510, 256}}, Case{256, 0, {510, 500, 256}}, Case{0, kPi / 2, {490, 500, 256}}}) {
    MotionLevel level([&](ActorOperation& o) { o.object_movement = {1, {10, c.direction}}; });
    const std::uint32_t actor = level.add_actor(0, {500, 500, 256}, c.yaw);
    const Vec3 p = level.move(actor).first.position;
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(p[axis], c.expected[axis], 1e-4f) << c.direction << " " << axis;
  }
}

TEST(ActorMotion, TargetTurnReachesItsFacingAndStaysExactlyOnIt) {
  // 16 units a tick is 5.625 degrees; from 0 to 100 units (35.16 degrees) takes 7 ticks.
  MotionLevel level([](ActorOperation& o) { o.target_turn = {1, {16, 100}}; });
  const std::uint32_t actor = level.add_actor(0, {500, 500, 256}, 0);
  const float wanted = 100 * kRadiansPerAngleUnit;
  for (int t = 1; t <= 6; ++t) {
    level.move(actor);
    EXPECT_NE(level.world.actors[actor].yaw, wanted) << t;
  }
  for (int t = 7; t <= 9; ++t) {
    level.move(actor);
    EXPECT_EQ(level.world.actors[actor].yaw, wanted) << t;
  }
}

TEST(ActorMotion, TurnToShotFollowsTheLastSeenPlaceUnlessATargetTurnIsThere) {
  MotionLevel level([](ActorOperation& o) { o.turn_to_shot = {1, {1024, 0, 0, 0, 0}}; });  // turns in one tick
  const std::uint32_t actor = level.add_actor(0, {500, 500, 256}, 0);
  level.world.actors[actor].last_seen = Vec3{600, 500, 256};  // toward +x
  EXPECT_FLOAT_EQ(level.move(actor).first.yaw, -kPi / 2);
  level.world.actors[actor].last_seen.reset();
  EXPECT_FLOAT_EQ(level.move(actor).first.yaw, -kPi / 2);

  MotionLevel both([](ActorOperation& o) {
    o.turn_to_shot = {1, {1024, 0, 0, 0, 0}};
    o.target_turn = {1, {1024, 512}};
  });
  const std::uint32_t other = both.add_actor(0, {500, 500, 256}, 0);
  both.world.actors[other].last_seen = Vec3{600, 500, 256};
  EXPECT_FLOAT_EQ(both.move(other).first.yaw, 512 * kRadiansPerAngleUnit);
}

TEST(ActorMotion, RouteWalkerTurnsOnTheSpotThenWalksAtTheRemainingPace) {
  MotionLevel level([](ActorOperation& o) { steering(o, 1, 40); });  // 10 units a tick
  // Node 2 of the line lies at (192, 256); the walker at (192, 150) faces away from it.
  const std::uint32_t actor = level.add_actor(0, {192, 150, 256}, kPi, 0);
  level.world.actor_routes[0].route[0] = 2;
  for (int t = 0; t < 15; ++t) {
    const auto [state, route] = level.move(actor);
    EXPECT_EQ(state.position[1], 150) << "still turning " << t;
  }
  // 180 - 15 * 12 degrees: exactly facing it after 15 turns; at full pace from there.
  const auto [state, route] = level.move(actor);
  EXPECT_FLOAT_EQ(state.yaw, 0);
  EXPECT_NEAR(state.position[1], 160, 1e-3f);

  // Five degrees off the goal: the walker turns onto it and walks 7/12 of its pace.
  MotionLevel off([](ActorOperation& o) { steering(o, 1, 40); });
  const float five = 5 * kPi / 180;
  const std::uint32_t walker = off.add_actor(0, {192, 150, 256}, five, 0);
  off.world.actor_routes[0].route[0] = 2;
  const auto [turned, unused] = off.move(walker);
  EXPECT_FLOAT_EQ(turned.yaw, 0);
  EXPECT_NEAR(turned.position[1], 150 + 10 * (1 - five / kTwelveDegrees), 1e-4f);
}

TEST(ActorMotion, ReachingARouteNodeMakesItTheCurrentOne) {
  MotionLevel level([](ActorOperation& o) { steering(o, 1, 40); });
  const std::uint32_t actor = level.add_actor(0, {192, 246, 256}, 0, 0);
  ActorRoute& stored = level.world.actor_routes[0];
  stored.current_node = 1;
  stored.route[0] = 2;
  stored.route[1] = 3;
  const auto [state, route] = level.move(actor);
  EXPECT_EQ(state.position, (Vec3{192, 256, 256}));
  EXPECT_EQ(route->current_node, 2);
  EXPECT_EQ(route->route[0], 3);
  EXPECT_EQ(route->route[1], kNoNode);
  EXPECT_EQ(route->route[15], kNoNode);
}

TEST(ActorMotion, RouteWalkerWithoutANodeHeadsForItsItemAndReachingItForgetsTheNode) {
  MotionLevel level([](ActorOperation& o) { steering(o, 1, 40); });
  const std::uint32_t item = level.add_actor(0, {500, 505, 256});
  const std::uint32_t actor = level.add_actor(0, {500, 500, 256}, 0, 0);
  level.world.actors[actor].item_goal = item;
  level.world.actor_routes[0].current_node = 3;
  const auto [state, route] = level.move(actor);
  EXPECT_FLOAT_EQ(state.position[1], 510);
  EXPECT_EQ(route->current_node, kNoNode);
}

TEST(ActorMotion, AGoalRightOnTheActorIsReachedWithAFullStepAlongTheFacing) {
  MotionLevel level([](ActorOperation& o) { steering(o, 2, 40); });
  const std::uint32_t actor = level.add_actor(0, {500, 500, 256}, kPi / 2, 0);
  level.world.actors[actor].last_seen = Vec3{500, 500, 100};
  const auto [state, route] = level.move(actor);
  EXPECT_FLOAT_EQ(state.yaw, kPi / 2);
  EXPECT_NEAR(state.position[0], 490, 1e-4f);
  EXPECT_NEAR(state.position[1], 500, 1e-4f);
}

TEST(ActorMotion, SteeringActorsStandWithoutAGoalOrARouteRecord) {
  struct Case {
    const char* what;
    std::uint32_t mode;
    std::uint32_t record;
  };
  for (const Case& c : {Case{"last seen unknown", 2, 0}, Case{"no route node, no item", 1, 0},
                        Case{"no route record", 1, kNoIndex}, Case{"unknown mode", 3, 0},
                        Case{"point list out of range", 11, 5}}) {
    MotionLevel level([&](ActorOperation& o) { steering(o, c.mode, 40); });
    const std::uint32_t actor = level.add_actor(0, {500, 500, 256}, 0.3f, c.record);
    const auto [state, route] = level.move(actor);
    EXPECT_EQ(state.position, (Vec3{500, 500, 256})) << c.what;
    EXPECT_EQ(state.yaw, 0.3f) << c.what;
  }
}

TEST(ActorMotion, PointListWalkerStepsToTheNextPointAndStartsOverAfterTheLast) {
  const std::vector<test::WorldPoint> points = test::square_points(1024, 1024, 600);
  MotionLevel level([](ActorOperation& o) { steering(o, 11, 16); }, points);  // 4 units a tick
  // Within a step of the last point, (424, 1624).
  const std::uint32_t actor = level.add_actor(0, {424, 1621, 256}, 0, 0);
  level.world.actor_routes[0].point_index = 3;
  auto [state, route] = level.move(actor);
  EXPECT_EQ(route->point_index, 4);
  const Vec3 before = state.position;
  // Now heading for point 4 mod 4 = 0 at (424, 424), behind it: it turns 1 degree and still
  // moves a full step.
  std::tie(state, route) = level.move(actor);
  EXPECT_EQ(route->point_index, 0);
  EXPECT_FLOAT_EQ(state.yaw, 0.017453292f);
  const float dx = state.position[0] - before[0];
  const float dy = state.position[1] - before[1];
  EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 4, 1e-3f);
}

TEST(ActorMotion, PointListWalkerLoopsItsListInWholeTicks) {
  const std::vector<test::WorldPoint> points = test::square_points(1024, 1024, 600);
  MotionLevel level([](ActorOperation& o) { steering(o, 11, 16); }, points);
  // Starts near the first point, facing the second (+x).
  level.add_actor(0, {440, 424, 256}, -kPi / 2, 0);
  std::vector<std::uint8_t> visited;
  for (int t = 0; t < 3200 && visited.size() < 6; ++t) {
    level.tick();
    const std::uint8_t index = level.world.actor_routes[0].point_index;
    if (visited.empty() || visited.back() != index) visited.push_back(index);
  }
  // The index counts on past the last point and is taken modulo the count on the next tick.
  EXPECT_EQ(visited, (std::vector<std::uint8_t>{0, 1, 2, 3, 4, 0}));
}

}  // namespace
}  // namespace vb
