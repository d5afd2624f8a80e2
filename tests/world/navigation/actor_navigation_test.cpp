#include "world/navigation/actor_navigation.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/actor_arenas.h"
#include "support/world/actor_test_level.h"
#include "support/world/navigation_graphs.h"

namespace vb {
namespace {

constexpr std::uint32_t kWalker = 0;  // steers over the graph
constexpr std::uint32_t kBig = 1;     // the same, too big for the standing box
constexpr std::uint32_t kStill = 2;   // steers with speed 0

EntitiesDescription walker_entities() {
  EntitiesDescription entities;
  entities.actors.push_back(test::combatant_description(1, 16));
  ActorDescription big = test::combatant_description(1, 16);
  big.operations[0].animation.szer_x = 30;
  big.operations[0].animation.szer_y = 30;
  entities.actors.push_back(big);
  entities.actors.push_back(test::combatant_description(1, 0));
  return entities;
}

using Patrols = std::vector<std::vector<std::uint16_t>>;

// An arena holding the 20 x 20 grid (its columns from 10 on large), with `records` route
// records; patrol record i of the graph lists `patrols[i]`.
struct GridLevel : test::ActorTestLevel {
  explicit GridLevel(const Patrols& patrols = {}, std::size_t records = 2)
      : ActorTestLevel(arena(records), walker_entities(), graph(patrols)) {}

  static test::LevelBuilder arena(std::size_t records) {
    test::LevelBuilder level = test::pillar_arena(1344);
    for (std::size_t i = 0; i < records; ++i) level.patrol_points({});
    return level;
  }
  static GlobalNavigationGraph graph(const Patrols& patrols) {
    GlobalNavigationGraph g = test::grid_graph(20, 20, 10);
    for (const auto& nodes : patrols) {
      PatrolNavigationInfo info;
      for (std::size_t k = 0; k < nodes.size(); ++k) info.nodes[k] = nodes[k];
      g.patrol_infos.push_back(info);
    }
    return g;
  }
  static std::uint16_t node(int column, int row) { return static_cast<std::uint16_t>(row * 20 + column); }
  static Vec3 at(int column, int row) { return {32.0f + 64 * column, 32.0f + 64 * row, 256}; }

  ActorRoute& route(std::uint32_t record) { return world.actor_routes[record]; }
};

TEST(ActorNavigation, PatrolRouteSearchFromTheNearestNodeStoresTheRoute) {
  GridLevel level(Patrols{{GridLevel::node(5, 2)}});
  const std::uint32_t walker = level.add_actor(kWalker, GridLevel::at(1, 2), 0, 0);
  EXPECT_EQ(level.update(walker), 5u);  // a straight row: only the nodes on it are closed
  const ActorRoute& route = level.route(0);
  EXPECT_EQ(route.current_node, GridLevel::node(1, 2));
  EXPECT_EQ(route.goal_node, GridLevel::node(5, 2));
  EXPECT_EQ(route.search_tick, level.world.tick);
  EXPECT_EQ(route.route[0], GridLevel::node(2, 2));
  EXPECT_EQ(route.route[3], GridLevel::node(5, 2));
  EXPECT_EQ(route.route[4], kNoNode);
}

TEST(ActorNavigation, ARouteLongerThanSixteenNodesKeepsItsFirstSixteen) {
  GridLevel level(Patrols{{GridLevel::node(19, 0)}});
  const std::uint32_t walker = level.add_actor(kWalker, GridLevel::at(0, 0), 0, 0);
  level.update(walker);
  const ActorRoute& route = level.route(0);
  EXPECT_EQ(route.goal_node, GridLevel::node(19, 0));
  for (int k = 0; k < 16; ++k) EXPECT_EQ(route.route[k], GridLevel::node(k + 1, 0)) << k;
}

TEST(ActorNavigation, TheTicksBudgetLetsTheFirstSearchAfter511StartAndHoldsTheSecond) {
  GridLevel level(Patrols{{GridLevel::node(8, 3)}, {GridLevel::node(8, 6)}});
  const std::uint32_t first = level.add_actor(kWalker, GridLevel::at(1, 3), 0, 0);
  const std::uint32_t second = level.add_actor(kWalker, GridLevel::at(1, 6), 0, 1);
  RouteSearchBudget budget{level.route_search, 511};
  update_actor(level.resources, level.level, level.world, first, budget);
  EXPECT_EQ(level.route(0).search_tick, level.world.tick);
  EXPECT_EQ(budget.expansions, 511u + 8u);
  update_actor(level.resources, level.level, level.world, second, budget);
  EXPECT_EQ(level.route(1).search_tick, 0u);
  EXPECT_EQ(level.route(1).goal_node, GridLevel::node(8, 6));  // chosen, but not searched
  EXPECT_EQ(budget.expansions, 511u + 8u);
  // Without a route it wanders to the neighbour ahead (yaw 0 faces +y) meanwhile.
  EXPECT_EQ(level.route(1).route[0], kNoNode);
}

TEST(ActorNavigation, PatrolSearchesWaitFifteenTicksAfterTheLast) {
  GridLevel level(Patrols{{GridLevel::node(1, 1), GridLevel::node(3, 1)}});
  const std::uint32_t walker = level.add_actor(kWalker, GridLevel::at(1, 1), 0, 0);
  level.route(0).search_tick = level.world.tick - 14;
  level.update(walker);
  EXPECT_EQ(level.route(0).search_tick, level.world.tick - 14);
  level.world.tick += 1;
  level.update(walker);
  EXPECT_EQ(level.route(0).search_tick, level.world.tick);
  // Its goal was its own node: the search from a node to itself finds nothing, so the next
  // patrol node is searched in the same tick.
  EXPECT_EQ(level.route(0).goal_node, GridLevel::node(3, 1));
  EXPECT_EQ(level.route(0).route[0], GridLevel::node(2, 1));
}

TEST(ActorNavigation, WithoutAPatrolGoalTheActorWandersAhead) {
  struct Case {
    const char* what;
    Patrols patrols;
  };
  for (const Case& c : {Case{"empty patrol list", {{}}}, Case{"no patrol record", {}},
                        Case{"patrol entry beyond the graph", {{400}}}}) {
    GridLevel level(c.patrols);
    const std::uint32_t walker = level.add_actor(kWalker, GridLevel::at(4, 4), 0, 0);  // facing +y
    level.update(walker);
    EXPECT_EQ(level.route(0).goal_node, GridLevel::node(4, 5)) << c.what;
    EXPECT_EQ(level.route(0).route[0], GridLevel::node(4, 5)) << c.what;
    EXPECT_EQ(level.route(0).route[1], kNoNode) << c.what;
    EXPECT_EQ(level.route(0).search_tick, 0u) << c.what;  // no goal, no search
  }
}

TEST(ActorNavigation, ALargeActorNeverStepsOntoAnOrdinaryNode) {
  GridLevel level(Patrols{{}});
  // On the large column 10, facing -x (yaw pi/2): straight ahead lies ordinary column 9; of
  // the large neighbours, those aside are equally far ahead and the first link (-y) wins.
  const std::uint32_t big = level.add_actor(kBig, GridLevel::at(10, 5), 1.5707964f, 0);
  level.update(big);
  EXPECT_EQ(level.route(0).current_node, GridLevel::node(10, 5));
  EXPECT_EQ(level.route(0).goal_node, GridLevel::node(10, 4));

  // An ordinary actor at the same place goes straight ahead.
  GridLevel same(Patrols{{}});
  const std::uint32_t walker = same.add_actor(kWalker, GridLevel::at(10, 5), 1.5707964f, 0);
  same.update(walker);
  EXPECT_EQ(same.route(0).goal_node, GridLevel::node(9, 5));
}

TEST(ActorNavigation, LargeActorsAreThoseOutsideTheStandingBox) {
  const GlobalNavigationGraph graph;  // standing box x, y -15..15, z -64..0
  ActorOperation operation = test::combatant_description().operations[0];  // 14, 14, 28 around z -28
  EXPECT_FALSE(actor_is_large(operation, graph));
  operation.animation.szer_x = 15;
  EXPECT_FALSE(actor_is_large(operation, graph));
  operation.animation.szer_x = 16;
  EXPECT_TRUE(actor_is_large(operation, graph));
  operation.animation.szer_x = 14;
  operation.animation.add_z = -37;  // reaches 65 up
  EXPECT_TRUE(actor_is_large(operation, graph));
  operation.animation_kind = AnimationKind::none;
  EXPECT_FALSE(actor_is_large(operation, graph));
}

TEST(ActorNavigation, TheCurrentNodeIsLookedForAgainOnlyAfterWalkingAway) {
  GridLevel level(Patrols{{}});
  const std::uint32_t walker = level.add_actor(kWalker, GridLevel::at(4, 4), 0, 0);
  ActorRoute& route = level.route(0);
  route.current_node = GridLevel::node(4, 4);
  route.goal_node = GridLevel::node(7, 7);
  route.route = {};
  route.route.fill(kNoNode);

  // 96 units away (exactly 1.5 node sizes): still its node.
  level.world.actors[walker].position = vector_math::add(GridLevel::at(4, 4), {96, 0, 0});
  route.route[0] = GridLevel::node(9, 9);
  level.update(walker);
  EXPECT_EQ(route.current_node, GridLevel::node(4, 4));

  // Farther: the nearest node; the route stays when its next node is a neighbour of it.
  level.world.actors[walker].position = vector_math::add(GridLevel::at(6, 4), {0, 1, 0});
  route.route[0] = GridLevel::node(6, 5);
  route.route[1] = GridLevel::node(7, 5);
  level.update(walker);
  EXPECT_EQ(route.current_node, GridLevel::node(6, 4));
  EXPECT_EQ(route.route[1], GridLevel::node(7, 5));

  // ... and is dropped when it is not.
  level.world.actors[walker].position = vector_math::add(GridLevel::at(9, 4), {0, 1, 0});
  level.update(walker);
  EXPECT_EQ(route.current_node, GridLevel::node(9, 4));
  EXPECT_NE(route.route[1], GridLevel::node(7, 5));
}

TEST(ActorNavigation, NodesOfARecordThatTheGraphLacksAreForgotten) {
  // A record from a loaded state naming nodes of another graph: it finds its own node again
  // and searches to its patrol node instead of walking toward a node that is not there.
  GridLevel level(Patrols{{GridLevel::node(6, 4)}});
  const std::uint32_t walker = level.add_actor(kWalker, GridLevel::at(4, 4), 0, 0);
  ActorRoute& route = level.route(0);
  route.current_node = 60000;
  route.goal_node = 50000;
  route.route.fill(45000);
  level.update(walker);
  EXPECT_EQ(route.current_node, GridLevel::node(4, 4));
  EXPECT_EQ(route.goal_node, GridLevel::node(6, 4));
  EXPECT_EQ(route.route[0], GridLevel::node(5, 4));
  EXPECT_EQ(route.route[1], GridLevel::node(6, 4));
  EXPECT_EQ(route.route[2], kNoNode);

  // A goal of this graph with a route that is not: the route is dropped and searched again.
  level.world.tick += 15;
  level.world.actors[walker].position = GridLevel::at(4, 4);
  route.current_node = GridLevel::node(4, 4);
  route.route.fill(kNoNode);
  route.route[0] = GridLevel::node(5, 4);
  route.route[1] = 45000;
  level.update(walker);
  EXPECT_EQ(route.search_tick, level.world.tick);
  EXPECT_EQ(route.route[1], GridLevel::node(6, 4));
}

TEST(ActorNavigation, NothingHappensWithoutANodeNearTheActor) {
  GridLevel level(Patrols{{GridLevel::node(3, 3)}});
  // 130 units from the corner node of the grid: beyond the reach of the search (2.01 nodes).
  const std::uint32_t walker = level.add_actor(kWalker, {1340, 1340, 256}, 0, 0);
  level.update(walker);
  EXPECT_EQ(level.route(0), ActorRoute{});
}

TEST(ActorNavigation, ActorsThatDoNotSteerOverTheGraphKeepTheirRecord) {
  struct Case {
    const char* what;
    std::uint32_t description;
    std::int32_t health;
  };
  for (const Case& c : {Case{"speed 0", kStill, 100}, Case{"dead", kWalker, 0}}) {
    GridLevel level(Patrols{{GridLevel::node(3, 3)}});
    const std::uint32_t actor = level.add_actor(c.description, GridLevel::at(1, 1), 0, 0);
    level.world.actors[actor].health = c.health;
    level.update(actor);
    EXPECT_EQ(level.route(0), ActorRoute{}) << c.what;
  }
}

// Two separate rows of the grid: the items on the second cannot be reached from the first.
struct ItemLevel : test::ActorTestLevel {
  static EntitiesDescription entities() {
    EntitiesDescription e = walker_entities();
    ActorDescription item;
    item.actor_type = 4;
    item.operations.emplace_back();
    e.actors.push_back(item);
    return e;
  }
  static GlobalNavigationGraph graph() {
    test::NavGraphBuilder builder;
    for (int row = 0; row < 2; ++row) {
      for (int column = 0; column < 6; ++column) {
        builder.node({32.0f + 64 * column, 32.0f + 256 * row, 256});
        if (column > 0) {
          const auto here = static_cast<std::uint16_t>(row * 6 + column);
          builder.link_both(static_cast<std::uint16_t>(here - 1), here, 64);
        }
      }
    }
    return builder.build();
  }
  static test::LevelBuilder arena() {
    test::LevelBuilder level = test::pillar_arena(512);
    level.patrol_points({});
    return level;
  }
  ItemLevel() : ActorTestLevel(arena(), entities(), graph()) {}
};

TEST(ActorNavigation, AWalkerHeadsForItsItemAndGivesUpAnUnreachableOne) {
  ItemLevel level;
  const std::uint32_t walker = level.add_actor(kWalker, {32, 32, 256}, 0, 0);
  const std::uint32_t near = level.add_actor(3, {32 + 64 * 4 + 10, 40, 256});
  const std::uint32_t cut_off = level.add_actor(3, {32 + 64 * 2, 288, 256});
  level.world.actors[walker].item_goal = near;
  level.update(walker);
  EXPECT_EQ(level.world.actor_routes[0].goal_node, 4);
  EXPECT_EQ(level.world.actor_routes[0].route[3], 4);
  EXPECT_EQ(level.world.actors[walker].item_goal, near);

  level.world.tick += 30;
  level.world.actors[walker].item_goal = cut_off;
  level.update(walker);
  EXPECT_EQ(level.world.actors[walker].item_goal, kNoIndex);
  EXPECT_EQ(level.world.actor_routes[0].search_tick, level.world.tick);
  // Without a goal it wanders in the same tick: to its only neighbour.
  EXPECT_EQ(level.world.actor_routes[0].goal_node, 1);
  EXPECT_EQ(level.world.actor_routes[0].route[1], kNoNode);
}

TEST(ActorNavigation, AnItemGoalIsKeptWhileTheItemStaysNearItAndTheRouteLasts) {
  ItemLevel level;
  const std::uint32_t walker = level.add_actor(kWalker, {32, 32, 256}, 0, 0);
  const std::uint32_t item = level.add_actor(3, {32 + 64 * 4, 32, 256});
  level.world.actors[walker].item_goal = item;
  level.update(walker);
  ASSERT_EQ(level.world.actor_routes[0].goal_node, 4);
  const std::uint32_t searched = level.world.actor_routes[0].search_tick;

  // The item moves 128 units from the goal node: still kept, no new search.
  level.world.tick += 40;
  level.world.actors[item].position = {32 + 64 * 4, 160, 256};
  level.update(walker);
  EXPECT_EQ(level.world.actor_routes[0].search_tick, searched);
  // One unit farther: the goal goes and a new search is made.
  level.world.actors[item].position = {32 + 64 * 4, 161, 256};
  level.update(walker);
  EXPECT_EQ(level.world.actor_routes[0].search_tick, level.world.tick);
}

TEST(ActorNavigation, APatrolWalkerCyclesItsNodes) {
  test::LevelBuilder arena = test::pillar_arena(512);
  arena.patrol_points({});
  GlobalNavigationGraph graph = test::line_graph();
  graph.patrol_infos.resize(1);
  graph.patrol_infos[0].nodes[0] = 0;
  graph.patrol_infos[0].nodes[1] = 4;
  EntitiesDescription entities = walker_entities();
  test::ActorTestLevel level(arena, entities, graph, {480, 480, 256});
  const std::uint32_t walker = level.add_actor(kWalker, {64, 256, 256}, 0, 0);
  std::vector<std::uint16_t> reached;
  for (int t = 0; t < 400; ++t) {
    level.tick();
    const std::uint16_t node = level.world.actor_routes[0].current_node;
    if (node == 0 || node == 4) {
      if (reached.empty() || reached.back() != node) reached.push_back(node);
    }
  }
  ASSERT_GE(reached.size(), 4u);
  EXPECT_EQ((std::vector<std::uint16_t>(reached.begin(), reached.begin() + 4)), (std::vector<std::uint16_t>{0, 4, 0, 4}));
  // It stays on the floor of the line.
  EXPECT_NEAR(level.world.actors[walker].position[1], 256, 1);
  EXPECT_NEAR(level.world.actors[walker].position[2], 256, 1);
}

}  // namespace
}  // namespace vb
