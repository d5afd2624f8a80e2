#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/f32_math.h"
#include "support/actor_arenas.h"
#include "support/world/actor_test_level.h"
#include "support/world/navigation_graphs.h"
#include "world/actors/actor_queries.h"
#include "world/actors/actor_stage_hooks.h"

namespace vb {
namespace {

constexpr std::uint32_t kTick = 5000;

float distance(const Vec3& a, const Vec3& b) {
  const Vec3 d = vector_math::sub(a, b);
  return f32_sqrt(vector_math::dot(d, d));
}

// A 2048-unit arena, with a wall at x `wall_x` across y 0..2048 when it is above 0; a combatant
// (steering over the graph) with route record 0 standing on node `at` of the graph, alerted
// and hunting the player, who was last seen at `seen` (his eyes 52 above it).
struct CombatLevel {
  std::unique_ptr<test::ActorTestLevel> level;
  std::uint32_t actor = 0;

  CombatLevel(GlobalNavigationGraph graph, std::uint16_t at, const std::function<void(ActorDescription&)>& adjust = {},
              std::int32_t wall_x = 0) {
    test::LevelBuilder geometry = test::pillar_arena(2048);
    if (wall_x > 0) geometry.thin_wall(wall_x, 0, 2048, 0, 256);
    geometry.patrol_points({});
    EntitiesDescription entities;
    entities.actors.push_back(test::combatant_description(1, 16));
    if (adjust) adjust(entities.actors[0]);
    const Vec3 feet = graph.nodes[at].position;
    level = std::make_unique<test::ActorTestLevel>(geometry, entities, std::move(graph), Vec3{2000, 2000, 256});
    level->world.tick = kTick;
    actor = level->add_actor(0, feet, 0, 0);
    level->world.actor_routes[0].current_node = at;
  }

  // One run of the stage with the target last seen at `seen`.
  ActorUpdate position(const Vec3& seen, bool sees = true, const std::function<void(ActorUpdate&)>& setup = {}) {
    ActorUpdate update = level->begin(actor);
    update.actor.alerted = 1;
    update.actor.target = kPlayerOwner;
    update.actor.sees_target = sees ? 1 : 0;
    update.actor.last_seen = seen;
    if (setup) setup(update);
    position_for_combat(update, false);
    return update;
  }

  const Vec3& node(std::uint16_t n) const { return level->level.navigation_graph.nodes[n].position; }
};

std::vector<std::uint16_t> stored_route(const ActorUpdate& update) {
  std::vector<std::uint16_t> nodes;
  for (const std::uint16_t n : update.route->route) {
    if (n != kNoNode) nodes.push_back(n);
  }
  return nodes;
}

// `count` nodes 64 apart along x at y 64 from x 32, linked both ways at cost 64.
GlobalNavigationGraph row_of_nodes(std::uint16_t count) {
  test::NavGraphBuilder builder;
  for (std::uint16_t i = 0; i < count; ++i) builder.node({32 + 64.0f * i, 64, test::kGraphFloor});
  for (std::uint16_t i = 0; i + 1 < count; ++i) builder.link_both(i, static_cast<std::uint16_t>(i + 1), 64);
  return builder.build();
}

// On a 10 x 10 grid (nodes 64 apart from (32, 32)) the actor stands on node 44 and the player
// was seen 128 units to its +x side, inside the band it keeps (24 to 144 with no keep distance).
// A fleeing actor steps to node 43, straight away from him, without a search; a fighting one
// searches the band.
TEST(ActorCombatPositioning, FightsOrFleesByPanicHealthAndAmmunition) {
  struct Case {
    std::uint32_t panic;
    std::int32_t health;
    std::int32_t ammunition;
    bool flees;
  };
  const Case cases[] = {
      {30, 30, 10, true}, {30, 31, 0, true}, {30, 31, 10, false}, {0, 1, 0, false}, {30, -1, 10, false},
  };
  for (const Case& c : cases) {
    CombatLevel fixture(test::grid_graph(10, 10, 10), 44, [&](ActorDescription& d) { d.panika = c.panic; });
    const ActorUpdate update = fixture.position(fixture.node(46), true, [&](ActorUpdate& u) {
      u.actor.health = c.health;
      u.actor.ammunition = c.ammunition;
    });
    const std::string what = std::to_string(c.panic) + " " + std::to_string(c.health) + " " + std::to_string(c.ammunition);
    EXPECT_EQ(update.route->search_tick, c.flees ? 0u : kTick) << what;
    if (c.flees) {
      EXPECT_EQ(update.route->goal_node, 43) << what;
      EXPECT_EQ(stored_route(update), std::vector<std::uint16_t>{43}) << what;
    }
  }
}

TEST(ActorCombatPositioning, AFleeingActorKeepsAFarGoalAndFloodsWhenNoNeighbourLeadsAway) {
  // With the player at node 45 goal 42 lies 192 from him, beyond the 144 kept: kept. Goal 34
  // lies 90 from him: the actor steps away to node 43 instead.
  for (const std::uint16_t goal : {std::uint16_t{42}, std::uint16_t{34}}) {
    CombatLevel fixture(test::grid_graph(10, 10, 10), 44, [](ActorDescription& d) { d.panika = 50; });
    ActorRoute& route = fixture.level->world.actor_routes[0];
    route.goal_node = goal;
    route.route[0] = 43;
    const ActorUpdate update = fixture.position(fixture.node(45), true, [](ActorUpdate& u) { u.actor.health = 10; });
    EXPECT_EQ(update.route->goal_node, goal == 42 ? 42 : 43) << goal;
  }
  // In the corner with the player beyond both its neighbours: the flood finds a node 144 away.
  CombatLevel corner(test::grid_graph(10, 10, 10), 0, [](ActorDescription& d) { d.panika = 50; });
  const Vec3 seen{1000, 1000, 256};
  const ActorUpdate update = corner.position(seen, true, [](ActorUpdate& u) { u.actor.health = 10; });
  EXPECT_EQ(update.route->search_tick, kTick);
  ASSERT_NE(update.route->goal_node, kNoNode);
  EXPECT_GE(distance(corner.node(update.route->goal_node), seen), 144.0f);
  EXPECT_EQ(stored_route(update).back(), update.route->goal_node);
}

// Along a row of nodes with the player at node 5: the approach stops at the first node at the
// preferred distance that sees him (node 4, 64 away), or with a wall just before him goes all
// the way, storing only the first 16 nodes.
TEST(ActorCombatPositioning, ApproachingStopsAtTheFirstNodeThatSeesTheTarget) {
  CombatLevel open(row_of_nodes(30), 0);
  const ActorUpdate near = open.position(open.node(5));
  EXPECT_EQ(near.route->goal_node, 4);
  EXPECT_EQ(stored_route(near), (std::vector<std::uint16_t>{1, 2, 3, 4}));
  EXPECT_EQ(near.route->search_tick, kTick);

  CombatLevel walled(row_of_nodes(30), 0, {}, 32 + 64 * 28 + 32);
  const ActorUpdate blocked = walled.position(walled.node(29));
  EXPECT_EQ(blocked.route->goal_node, 29);
  std::vector<std::uint16_t> first16;
  for (std::uint16_t n = 1; n <= 16; ++n) first16.push_back(n);
  EXPECT_EQ(stored_route(blocked), first16);
}

// An empty approach: the node nearest to the player is the actor's own node (it has walked
// 200 units off it), or cannot be reached. The actor steps to the neighbour nearest to him.
TEST(ActorCombatPositioning, WithAnEmptyApproachTheActorStepsTowardsTheTarget) {
  CombatLevel fixture(test::grid_graph(10, 10, 10), 44);
  const ActorUpdate own = fixture.position(fixture.node(44), true, [](ActorUpdate& u) { u.actor.position[1] += 200; });
  EXPECT_EQ(own.route->goal_node, 43);  // all four 64 away: the first link
  EXPECT_EQ(stored_route(own), std::vector<std::uint16_t>{43});
  EXPECT_EQ(own.route->search_tick, kTick);

  test::NavGraphBuilder builder;
  builder.node({500, 500, 256});
  builder.node({564, 500, 256});
  builder.node({500, 564, 256});
  builder.node({900, 900, 256});  // no links
  builder.link_both(0, 1, 64);
  builder.link_both(0, 2, 64);
  CombatLevel island(builder.build(), 0);
  const ActorUpdate stepped = island.position({1000, 900, 256});
  EXPECT_EQ(stepped.route->goal_node, 1);
  EXPECT_EQ(stored_route(stepped), std::vector<std::uint16_t>{1});
  EXPECT_EQ(stepped.route->search_tick, kTick);
}

TEST(ActorCombatPositioning, TooCloseTheActorRetreatsIntoTheBandWithinItsCostLimit) {
  // Keep distance 6: band 96..288, so the retreat may cost up to 240 (three links).
  CombatLevel fixture(test::grid_graph(10, 10, 10), 44, [](ActorDescription& d) { d.trzymaj_dystans = 6; });
  const Vec3 seen{300, 288, 256};
  const ActorUpdate update = fixture.position(seen);
  ASSERT_NE(update.route->goal_node, kNoNode);
  const float d = distance(fixture.node(update.route->goal_node), seen);
  EXPECT_GE(d, 96.0f);
  EXPECT_LE(d, 288.0f);
  EXPECT_LE(stored_route(update).size(), 3u);
  EXPECT_EQ(stored_route(update).back(), update.route->goal_node);
}

// A keep distance in the billions makes an inner distance no node reaches and a cost limit
// that saturates instead of overflowing: the flood visits every node and finds none.
TEST(ActorCombatPositioning, AHugeKeepDistanceFloodsTheWholeGraph) {
  CombatLevel fixture(test::grid_graph(10, 10, 10), 44, [](ActorDescription& d) { d.trzymaj_dystans = 0xffffffffu; });
  const ActorUpdate update = fixture.position(fixture.node(46));
  EXPECT_EQ(update.route->goal_node, kNoNode);
  EXPECT_EQ(update.budget.expansions, 100u);
  EXPECT_EQ(update.route->search_tick, kTick);
}

TEST(ActorCombatPositioning, KeepsAGoalInTheBandThatSeesTheTarget) {
  struct Case {
    std::string what;
    std::int32_t wall_x;
    bool kept;
  };
  // The goal node 47 (x 480) lies 128 beyond the player's x 352 (node 45); the wall stands
  // between them or beyond the goal.
  const Case cases[] = {{"clear", 0, true}, {"wall between", 420, false}, {"wall beyond", 520, true}};
  for (const Case& c : cases) {
    CombatLevel fixture(test::grid_graph(10, 10, 10), 44, {}, c.wall_x);
    ActorRoute& route = fixture.level->world.actor_routes[0];
    route.goal_node = 47;
    route.route = {45, 46, 47, kNoNode, kNoNode, kNoNode, kNoNode, kNoNode,
                   kNoNode, kNoNode, kNoNode, kNoNode, kNoNode, kNoNode, kNoNode, kNoNode};
    const ActorUpdate update = fixture.position(fixture.node(45));
    EXPECT_EQ(update.route->search_tick, c.kept ? 0u : kTick) << c.what;
    if (c.kept) {
      EXPECT_EQ(update.route->goal_node, 47) << c.what;
    }
  }
}

TEST(ActorCombatPositioning, AUsedUpRouteDropsItsGoalAndSearchesWaitTheirTurn) {
  CombatLevel fixture(test::grid_graph(10, 10, 10), 44);
  ActorRoute& route = fixture.level->world.actor_routes[0];
  route.goal_node = 47;
  route.search_tick = kTick - 29;
  const ActorUpdate update = fixture.position(fixture.node(45));
  EXPECT_EQ(update.route->goal_node, kNoNode);
  EXPECT_EQ(update.route->search_tick, kTick - 29);
  EXPECT_EQ(update.budget.expansions, 0u);
}

// In the band with a wall at x 420 beside the player (node 45, x 352): strafe candidates beyond
// the wall never see him; the draws come one per candidate tried.
TEST(ActorCombatPositioning, StrafingPicksACandidateThatSeesTheTarget) {
  for (std::uint32_t seed = 0; seed < 20; ++seed) {
    CombatLevel fixture(test::grid_graph(10, 10, 10), 44, {}, 420);
    fixture.level->world.random_state = seed;
    const ActorUpdate update = fixture.position(fixture.node(45));
    ASSERT_NE(update.route->goal_node, kNoNode) << seed;
    const Vec3& goal = fixture.node(update.route->goal_node);
    EXPECT_LT(goal[0], 420.0f) << seed;
    const float d = distance(goal, fixture.node(45));
    EXPECT_GE(d, 24.0f) << seed;
    EXPECT_LE(d, 144.0f) << seed;
    EXPECT_EQ(stored_route(update).back(), update.route->goal_node) << seed;
  }
}

// Not seen: the actor heads for the node nearest to where the target was, searching again only
// when that node changed or the route is used up.
TEST(ActorCombatPositioning, AnUnseenTargetIsFollowedToItsLastSeenNode) {
  CombatLevel fixture(test::grid_graph(10, 10, 10), 44);
  const ActorUpdate update = fixture.position(fixture.node(48), false);
  EXPECT_EQ(update.route->goal_node, 48);
  EXPECT_EQ(stored_route(update), (std::vector<std::uint16_t>{45, 46, 47, 48}));

  ActorRoute& route = fixture.level->world.actor_routes[0];
  route.goal_node = 48;
  route.route[0] = 45;
  const ActorUpdate again = fixture.position(fixture.node(48), false);
  EXPECT_EQ(again.route->search_tick, 0u);
}

}  // namespace
}  // namespace vb
