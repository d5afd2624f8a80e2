#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/actor_arenas.h"
#include "support/world/actor_test_level.h"
#include "support/world/navigation_graphs.h"
#include "world/actors/actor_queries.h"
#include "world/navigation/navigation_floods.h"

namespace vb {
namespace {

// `count` nodes 64 apart along x from (0, 0, 256), linked both ways at cost 64.
GlobalNavigationGraph long_line(std::uint16_t count) {
  test::NavGraphBuilder builder;
  for (std::uint16_t i = 0; i < count; ++i) builder.node({64.0f * i, 0, test::kGraphFloor});
  for (std::uint16_t i = 0; i + 1 < count; ++i) builder.link_both(i, static_cast<std::uint16_t>(i + 1), 64);
  return builder.build();
}

std::vector<std::uint16_t> nodes_of(const RouteView& route) {
  if (!route) return {};
  return {route->begin(), route->end()};
}

float squared(float x) { return x * x; }

// Along the line the k-th node closed is node k - 1; only nodes at or beyond `far` are far
// enough from the threat at the start.
TEST(FleeFlood, TakesTheCheapestFarNodeEvenAsThe768thAndNoLater) {
  struct Case {
    std::uint16_t far;
    std::uint16_t found;
    std::uint64_t counted;
  };
  const Case cases[] = {{3, 3, 3}, {767, 767, 767}, {768, kNoNode, 768}};
  const GlobalNavigationGraph graph = long_line(800);
  for (const Case& c : cases) {
    RouteSearchContext context;
    FleeSearch search;
    search.threat = graph.nodes[0].position;
    search.min_distance_squared = squared(64.0f * c.far);
    search.current_node = 0;
    find_flee_node(context, graph, 0, false, search);
    EXPECT_EQ(search.node, c.found) << c.far;
    EXPECT_EQ(search.counter, c.counted) << c.far;
    if (c.found != kNoNode) {
      EXPECT_EQ(nodes_of(route_to_searched_node(context, c.found)).size(), c.found) << c.far;
    }
  }
}

TEST(FleeFlood, NeverReturnsTheCurrentNodeAndKeepsToLargeNodes) {
  const GlobalNavigationGraph graph = test::grid_graph(4, 1, 2);  // nodes 2 and 3 large
  RouteSearchContext context;
  FleeSearch search;
  search.threat = {-1000, 0, 0};
  search.current_node = 3;
  find_flee_node(context, graph, 3, true, search);
  EXPECT_EQ(search.node, 2);
  FleeSearch blocked = search;
  blocked.node = kNoNode;
  blocked.current_node = 2;
  blocked.counter = 0;
  find_flee_node(context, graph, 2, true, blocked);
  EXPECT_EQ(blocked.node, 3);
  blocked.node = kNoNode;
  blocked.current_node = 0;
  find_flee_node(context, long_line(1), 0, false, blocked);  // alone on its node
  EXPECT_EQ(blocked.node, kNoNode);
}

// Node 0 links to A at cost 40000 and to B at 50000; A links to C at 40000, whose cost of
// 80000 wraps to 14464: C closes before B.
TEST(FleeFlood, CostsWrapInSixteenBits) {
  test::NavGraphBuilder builder;
  builder.node({0, 0, 0});
  const std::uint16_t a = builder.node({10, 0, 0});
  const std::uint16_t b = builder.node({1000, 0, 0});
  const std::uint16_t c = builder.node({0, 1000, 0});
  builder.link(0, a, 40000);
  builder.link(0, b, 50000);
  builder.link(a, c, 40000);
  const GlobalNavigationGraph graph = builder.build();
  RouteSearchContext context;
  FleeSearch search;
  search.min_distance_squared = 500 * 500;
  search.current_node = 0;
  find_flee_node(context, graph, 0, false, search);
  EXPECT_EQ(search.node, c);
  EXPECT_EQ(nodes_of(route_to_searched_node(context, c)), (std::vector<std::uint16_t>{a, c}));
}

// The retreat's arena: a floor at z 256 with a wall at x 400 across y 0..512; nodes every 64
// units along y at x 256 and one behind the wall at (480, 0). The actor's eyes stand 44.8
// above a node.
struct RetreatArena {
  std::unique_ptr<test::ActorTestLevel> level;

  RetreatArena() {
    test::LevelBuilder geometry = test::pillar_arena(1024);
    geometry.thin_wall(400, 0, 512, 0, 256);
    EntitiesDescription entities;
    entities.actors.push_back(test::combatant_description());
    test::NavGraphBuilder builder;
    for (std::uint16_t i = 0; i < 8; ++i) builder.node({256, 64.0f * i + 32, 256});
    for (std::uint16_t i = 0; i + 1 < 8; ++i) builder.link_both(i, static_cast<std::uint16_t>(i + 1), 64);
    const std::uint16_t behind = builder.node({480, 32, 256});
    builder.link_both(0, behind, 50);
    level = std::make_unique<test::ActorTestLevel>(geometry, entities, builder.build());
  }

  RetreatSearch search(const Vec3& aim, std::uint32_t cost_limit) const {
    RetreatSearch s;
    s.reference = aim;
    s.aim = aim;
    s.description = &level->entities().actors[0];
    s.min_distance_squared = squared(100);
    s.max_distance_squared = squared(1000);
    s.cost_limit = cost_limit;
    s.current_node = 0;
    return s;
  }
};

TEST(RetreatFlood, TakesTheCheapestNodeInTheBandWithAClearLineFromTheAim) {
  struct Case {
    std::string what;
    Vec3 aim;
    std::uint32_t limit;
    std::uint16_t found;
    std::uint64_t counted;
  };
  const Case cases[] = {
      // Behind the wall (cost 50) first, then nodes 1 (64) and 2 (128): node 1 is too close.
      {"aim on this side", {300, 40, 211}, 1000, 2, 4},
      // Beyond the wall every node on this side is blocked and only node 8 is seen.
      {"aim beyond the wall", {700, 32, 211}, 1000, 8, 2},
      {"limit below the first costs", {300, 40, 211}, 60, kNoNode, 3},
      {"limit exactly reached", {300, 40, 211}, 128, 2, 4},
  };
  for (const Case& c : cases) {
    RetreatArena arena;
    RetreatSearch search = arena.search(c.aim, c.limit);
    RouteSearchContext context;
    find_retreat_node(context, arena.level->level, arena.level->world, 0, false, search);
    EXPECT_EQ(search.node, c.found) << c.what;
    EXPECT_EQ(search.counter, c.counted) << c.what;
  }
}

// Flooding from node 3 while the actor stands elsewhere: node 3 itself is in the band, but
// its eyes are the aim point; node 2 is next.
TEST(RetreatFlood, ANodeWhoseEyesAreTheAimIsPassedOver) {
  RetreatArena arena;
  const GlobalNavigationGraph& graph = arena.level->level.navigation_graph;
  const Vec3 eyes = operation_eye_point(graph.nodes[3].position, 0, arena.level->entities().actors[0]);
  RetreatSearch search = arena.search(eyes, 1000);
  search.reference = graph.nodes[3].position;
  search.min_distance_squared = 0;
  search.max_distance_squared = squared(96);
  RouteSearchContext context;
  find_retreat_node(context, arena.level->level, arena.level->world, 3, false, search);
  EXPECT_EQ(search.node, 2);
  EXPECT_EQ(search.counter, 2u);
}

// A 10 x 10 grid from (32, 32); the target stands at node 55's place.
TEST(StrafeFlood, SortsTheBandIntoPreferredAndOtherNodes) {
  const GlobalNavigationGraph graph = test::grid_graph(10, 10, 10);
  const Vec3 target = graph.nodes[55].position;
  RouteSearchContext context;
  StrafeSearch search;
  search.target = target;
  search.actor_position = graph.nodes[0].position;
  search.min_distance_squared = squared(60);
  search.max_distance_squared = squared(300);
  search.preferred_min_squared = squared(60);
  search.preferred_max_squared = squared(130);
  search.current_node = 0;
  find_strafe_nodes(context, graph, 0, false, search);
  EXPECT_EQ(search.counter, 48u);
  ASSERT_GT(search.preferred_count, 0u);
  ASSERT_GT(search.other_count, 0u);
  for (std::uint32_t i = 0; i < search.preferred_count; ++i) {
    const Vec3 d = vector_math::sub(graph.nodes[search.preferred[i]].position, target);
    EXPECT_LE(vector_math::dot(d, d), squared(130));
    EXPECT_GE(vector_math::dot(d, d), squared(60));
  }
  for (std::uint32_t i = 0; i < search.other_count; ++i) {
    const Vec3 d = vector_math::sub(graph.nodes[search.other[i]].position, target);
    EXPECT_GT(vector_math::dot(d, d), squared(130));
    EXPECT_LE(vector_math::dot(d, d), squared(300));
  }
  for (std::uint32_t i = search.other_count; i < kStrafeListCapacity; ++i) EXPECT_EQ(search.other[i], kNoNode);
}

// Along a line the actor at node 0 and the target at node 5: nodes beyond the target are
// reached only by walking past it.
TEST(StrafeFlood, DropsNodesWhoseWayPassesTheTarget) {
  const GlobalNavigationGraph graph = long_line(12);
  RouteSearchContext context;
  StrafeSearch search;
  search.target = graph.nodes[5].position;
  search.actor_position = graph.nodes[0].position;
  search.min_distance_squared = squared(100);
  search.max_distance_squared = squared(400);
  search.preferred_min_squared = squared(100);
  search.preferred_max_squared = squared(200);
  search.current_node = 0;
  find_strafe_nodes(context, graph, 0, false, search);
  // In the band: nodes 0..3 and 7..11; beyond the target each way passes it.
  EXPECT_EQ(std::vector<std::uint16_t>(search.preferred.begin(), search.preferred.begin() + search.preferred_count),
            (std::vector<std::uint16_t>{2, 3}));
  EXPECT_EQ(std::vector<std::uint16_t>(search.other.begin(), search.other.begin() + search.other_count),
            (std::vector<std::uint16_t>{1}));
  EXPECT_EQ(search.counter, 12u);
}

// The actor's current node need not be the flood's start: closed as the 48th node it does not
// end the flood, the next one does.
TEST(StrafeFlood, TheCurrentNodeDoesNotEndTheFlood) {
  const GlobalNavigationGraph graph = long_line(60);
  for (const std::uint16_t current : {std::uint16_t{47}, std::uint16_t{0}}) {
    RouteSearchContext context;
    StrafeSearch search;
    search.target = {-10000, 0, 256};
    search.actor_position = graph.nodes[0].position;
    search.max_distance_squared = squared(20000);
    search.preferred_max_squared = squared(20000);
    search.capacity = 16;
    search.current_node = current;
    find_strafe_nodes(context, graph, 0, false, search);
    EXPECT_EQ(search.counter, current == 47 ? 49u : 48u) << current;
    EXPECT_EQ(search.preferred_count, 16u) << current;
  }
}

TEST(RouteToSearchedNode, OnlyFromTheLatestFloodAndEmptyForTheStart) {
  const GlobalNavigationGraph graph = long_line(10);
  RouteSearchContext context;
  FleeSearch search;
  search.threat = graph.nodes[0].position;
  search.min_distance_squared = squared(64 * 4);
  search.current_node = 2;
  find_flee_node(context, graph, 2, false, search);
  EXPECT_EQ(search.node, 4);
  EXPECT_EQ(nodes_of(route_to_searched_node(context, 4)), (std::vector<std::uint16_t>{3, 4}));
  const RouteView start = route_to_searched_node(context, 2);
  ASSERT_TRUE(start);
  EXPECT_TRUE(start->empty());
  EXPECT_FALSE(route_to_searched_node(context, 9));  // not closed
  std::uint64_t closed = 0;
  find_route(context, graph, 0, 1, false, closed);
  EXPECT_FALSE(route_to_searched_node(context, 4));  // another search ran since
}

}  // namespace
}  // namespace vb
