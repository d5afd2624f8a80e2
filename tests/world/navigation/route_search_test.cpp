#include "world/navigation/route_search.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "support/world/navigation_graphs.h"

namespace vb {
namespace {

using Route = std::vector<std::uint16_t>;

// The route as a list; nullopt when the search found none.
std::optional<Route> route_of(const RouteView& view) {
  if (!view) return std::nullopt;
  return Route(view->begin(), view->end());
}

TEST(RouteSearchHeap, PopsTheSmallestKeyFirst) {
  std::vector<AStarEntry> heap;
  const float keys[] = {5, 3, 8, 1, 9, 2, 7, 4, 6, 0};
  for (std::uint16_t i = 0; i < 10; ++i) push_search_entry(heap, AStarEntry{i, kNoNode, 0, keys[i]});
  std::vector<float> popped;
  while (!heap.empty()) popped.push_back(pop_search_entry(heap).f);
  EXPECT_EQ(popped, (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(RouteSearchHeap, EqualKeysComeOutInTheOrderTheHeapRulesGive) {
  // Pushes never pass an equal parent; pops move the left child up on a tie.
  std::vector<FloodEntry> heap;
  for (std::uint16_t node = 0; node < 6; ++node) push_search_entry(heap, FloodEntry{node, kNoNode, 4});
  std::vector<std::uint16_t> order;
  while (!heap.empty()) order.push_back(pop_search_entry(heap).node);
  // [0 1 2 3 4 5] -> 0 out, the hole walks down the left: [1 3 2 5 4] -> 1 out: [3 5 2 4] ...
  EXPECT_EQ(order, (std::vector<std::uint16_t>{0, 1, 3, 5, 4, 2}));
}

TEST(RouteSearchContext, EachSearchTakesTheNextStampAndSizesTheVisits) {
  RouteSearchContext context;
  EXPECT_EQ(begin_route_search(context, 3), 1u);
  EXPECT_EQ(context.visits, (std::vector<NodeVisit>(3, NodeVisit{0, kNoNode})));
  context.visits[1] = NodeVisit{1, 0};
  EXPECT_EQ(begin_route_search(context, 5), 2u);
  EXPECT_EQ(context.visits.size(), 5u);
  EXPECT_EQ(context.visits[1], (NodeVisit{1, 0}));  // kept: its stamp is an old search's
  EXPECT_EQ(context.visits[4], (NodeVisit{0, kNoNode}));
  begin_route_search(context, 2);
  EXPECT_EQ(context.visits.size(), 2u);
  EXPECT_EQ(context.stamp, 4u);
}

TEST(RouteSearchContext, AfterTheLastStampTheVisitsAreClearedAndStampsStartAgain) {
  RouteSearchContext context;
  context.stamp = std::numeric_limits<std::uint32_t>::max();
  EXPECT_EQ(begin_route_search(context, 3), std::numeric_limits<std::uint32_t>::max());
  context.visits[2] = NodeVisit{std::numeric_limits<std::uint32_t>::max(), 1};
  context.visits[1] = NodeVisit{1, 0};  // an old search's, which would pass for the next one
  EXPECT_EQ(begin_route_search(context, 3), 1u);
  EXPECT_EQ(context.visits, (std::vector<NodeVisit>(3, NodeVisit{0, kNoNode})));
  EXPECT_EQ(context.stamp, 2u);
}

TEST(FindRoute, EqualCostDiamondTakesTheWayTheHeapRulesGive) {
  // Both middle nodes have the same estimate; the goal is pushed by both with equal keys and
  // the entry pushed first (by the middle node closed first, the first link) stays on top.
  struct Case {
    bool upper_first;
    Route expected;
  };
  for (const Case& c : {Case{true, {1, 3}}, Case{false, {2, 3}}}) {
    test::NavGraphBuilder builder;
    builder.node({64, 256, 256});
    builder.node({128, 192, 256});
    builder.node({128, 320, 256});
    builder.node({192, 256, 256});
    builder.link(0, c.upper_first ? 1 : 2, 100);
    builder.link(0, c.upper_first ? 2 : 1, 100);
    builder.link(1, 3, 100);
    builder.link(2, 3, 100);
    const GlobalNavigationGraph graph = builder.build();
    RouteSearchContext context;
    std::uint64_t closed = 0;
    EXPECT_EQ(route_of(find_route(context, graph, 0, 3, false, closed)), c.expected) << c.upper_first;
    EXPECT_EQ(closed, 4u);  // start, both middle nodes, goal
  }
}

TEST(FindRoute, RouteRunsFromTheNodeAfterTheStartToTheGoal) {
  const GlobalNavigationGraph graph = test::line_graph();
  RouteSearchContext context;
  std::uint64_t closed = 0;
  EXPECT_EQ(route_of(find_route(context, graph, 0, 4, false, closed)), (Route{1, 2, 3, 4}));
  EXPECT_EQ(closed, 5u);
  closed = 0;
  EXPECT_EQ(route_of(find_route(context, graph, 3, 1, false, closed)), (Route{2, 1}));
  EXPECT_EQ(context.route, (Route{2, 1}));  // the view is the context's list
}

TEST(FindRoute, StartEqualToGoalClosesOneNodeAndGivesAnEmptyRoute) {
  const GlobalNavigationGraph graph = test::line_graph();
  RouteSearchContext context;
  context.route = {7, 7};
  std::uint64_t closed = 0;
  EXPECT_EQ(route_of(find_route(context, graph, 2, 2, false, closed)), Route{});
  EXPECT_EQ(closed, 1u);
  EXPECT_TRUE(context.route.empty());
}

TEST(FindRoute, AnUnreachableGoalGivesNoRoute) {
  test::NavGraphBuilder builder;
  builder.node({0, 0, 0});
  builder.node({64, 0, 0});
  builder.node({128, 0, 0});
  builder.link_both(0, 1, 64);  // node 2 is linked from nowhere
  const GlobalNavigationGraph graph = builder.build();
  RouteSearchContext context;
  std::uint64_t closed = 0;
  EXPECT_EQ(route_of(find_route(context, graph, 0, 2, false, closed)), std::nullopt);
  EXPECT_EQ(closed, 2u);
}

TEST(FindRoute, GivesUpAfterItsLimitOfClosedNodes) {
  // From one corner of a 40 x 40 grid to the other corner of its row, behind a wall of missing
  // links after column 19: A* closes far more than 1023 nodes on the way round.
  constexpr int kSide = 40;
  const GlobalNavigationGraph graph = test::walled_grid_graph(kSide, 19);
  const auto at = [](int column, int row) { return static_cast<std::uint16_t>(row * kSide + column); };
  RouteSearchContext context;
  std::uint64_t closed = 0;
  EXPECT_EQ(route_of(find_route(context, graph, at(0, 0), at(39, 0), false, closed)), std::nullopt);
  EXPECT_EQ(closed, kRouteSearchLimit + 1);
  // The patrol search stops at half that; a goal close by is still found.
  closed = 0;
  EXPECT_EQ(route_of(find_patrol_route(context, graph, at(0, 0), at(39, 0), false, closed)), std::nullopt);
  EXPECT_EQ(closed, kPatrolRouteSearchLimit + 1);
  closed = 0;
  EXPECT_EQ(route_of(find_patrol_route(context, graph, at(0, 0), at(2, 0), false, closed)), (Route{at(1, 0), at(2, 0)}));
}

TEST(FindRoute, LargeOnlyKeepsToLargeNodes) {
  // Columns 0..2 of a 5 x 3 grid are ordinary; the straight way along row 0 from column 3 to
  // column 4 is open to both, the way from column 4 round to column 3 through row 1 too.
  const GlobalNavigationGraph graph = test::grid_graph(5, 3, 3);
  RouteSearchContext context;
  std::uint64_t closed = 0;
  // Ordinary: straight along row 1 from column 1 to column 4.
  EXPECT_EQ(route_of(find_route(context, graph, 5, 9, false, closed)), (Route{6, 7, 8, 9}));
  // Large, from the large column 3 of row 0 to column 3 of row 2: never through column 2.
  closed = 0;
  const RouteView large = find_route(context, graph, 3, 13, true, closed);
  ASSERT_TRUE(large);
  for (const std::uint16_t node : *large) EXPECT_GE(node % 5, 3) << node;
  // A goal only reachable over ordinary nodes is out of reach for a large search.
  closed = 0;
  EXPECT_EQ(route_of(find_route(context, graph, 3, 0, true, closed)), std::nullopt);
}

}  // namespace
}  // namespace vb
