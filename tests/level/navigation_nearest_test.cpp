#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "level/navigation_nearest.h"
#include "level/navigation_node_tree.h"
#include "support/navigation_test_level.h"
#include "world_state/disabled_polygon_mask.h"

namespace vb::test {
namespace {

// A graph of hand-placed nodes over a level of a few polygons.
struct NearestFixture {
  NavigationTestLevel level;
  GlobalNavigationGraph graph;
  DisabledPolygonMask disabled;

  NearestFixture(const LevelBuilder& builder, const std::vector<NavNode>& nodes)
      : level(builder), disabled(make_disabled_polygon_mask(level.polygons.size())) {
    graph.nodes = nodes;
    std::vector<std::uint16_t> ids(nodes.size());
    for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<std::uint16_t>(i);
    build_navgraph_tree(graph.node_tree, ids, graph.nodes);
  }

  NearestNodeResult nearest(const Vec3& at, bool large_only = false) const {
    return find_nearest_node_for_actor(graph, level.polygon_tree, LevelPolygons{level.objects, level.polygons},
                                       disabled, at, large_only);
  }
};

NavNode node(float x, float y, float z, std::uint8_t flags = 0) { return NavNode{{x, y, z}, 0, 0, flags}; }

const Vec3 kActor{1000, 1000, 500};

TEST(NavigationNearest, AcceptsANodeExactlyAtTheRadiusAndNoneBeyond) {
  // From the origin, so that the distance is the coordinate itself (128.64).
  const float radius = 64.0f * 2.01f;
  NearestFixture at_radius(LevelBuilder{}, {node(radius, 0, 0)});
  EXPECT_EQ(at_radius.nearest({0, 0, 0}), (NearestNodeResult{true, 0}));
  NearestFixture past(LevelBuilder{}, {node(std::nextafter(radius, 200.0f), 0, 0)});
  EXPECT_FALSE(past.nearest({0, 0, 0}).found);
  NearestFixture none(LevelBuilder{}, {});
  EXPECT_FALSE(none.nearest(kActor).found);
}

TEST(NavigationNearest, QueryBoxAroundTheMiddleOfTheStandingBoxLimitsHowFarDown) {
  // 110 below the feet is within the radius but below the box around the actor's middle,
  // which reaches 96.64 below the feet; 96 below is found.
  NearestFixture far_down(LevelBuilder{}, {node(kActor[0], kActor[1], kActor[2] + 110)});
  EXPECT_FALSE(far_down.nearest(kActor).found);
  NearestFixture near_down(LevelBuilder{}, {node(kActor[0], kActor[1], kActor[2] + 96)});
  EXPECT_TRUE(near_down.nearest(kActor).found);
}

TEST(NavigationNearest, NearestVisibleNodeWinsAndTiesKeepTheFirst) {
  LevelBuilder builder;
  builder.begin_object({1016, 900, 300}, {1032, 1100, 600});
  const std::uint32_t wall = builder.add_rectangle({1024, 900, 300}, {1024, 1100, 600}, Facing::minus_x, 1002);
  const std::vector<NavNode> nodes = {
      node(1040, 1000, 500),  // nearest, behind the wall
      node(950, 1000, 500),   // visible, 50 away
      node(1000, 950, 500),   // visible, 50 away too: the first stays
      node(1000, 1100, 500),  // visible, farther
  };
  NearestFixture fixture(builder, nodes);
  EXPECT_EQ(fixture.nearest(kActor), (NearestNodeResult{true, 1}));
  // A switched-off polygon hides nothing.
  disable_polygon(fixture.disabled, wall);
  EXPECT_EQ(fixture.nearest(kActor), (NearestNodeResult{true, 0}));
}

TEST(NavigationNearest, LargeOnlyKeepsToLargeNodes) {
  const std::vector<NavNode> nodes = {node(1010, 1000, 500), node(1050, 1000, 500, kNavNodeLarge),
                                      node(1100, 1000, 500, kNavNodeLarge)};
  NearestFixture fixture(LevelBuilder{}, nodes);
  EXPECT_EQ(fixture.nearest(kActor, false), (NearestNodeResult{true, 0}));
  EXPECT_EQ(fixture.nearest(kActor, true), (NearestNodeResult{true, 1}));
}

TEST(NavigationNearest, SearchFromASubtreeOnlyImprovesOnTheBestSoFar) {
  NearestFixture fixture(LevelBuilder{}, {node(1010, 1000, 500), node(1020, 1000, 500)});
  const Vec3 origin{kActor[0], kActor[1], kActor[2] - 32};
  NearestNodeSearch search{origin,  kActor, 1e6f, 100.0f, false, fixture.disabled, fixture.level.polygon_tree,
                           LevelPolygons{fixture.level.objects, fixture.level.polygons}, fixture.graph};
  const Box3 everywhere{0, 0, 0, 2000, 2000, 2000};
  // Node 0 lies at distance² 100: it must be strictly nearer than the best so far.
  EXPECT_FALSE(find_nearest_reachable_node(fixture.graph.node_tree, 0, everywhere, search).found);
  search.best_distance_squared = 101.0f;
  EXPECT_EQ(find_nearest_reachable_node(fixture.graph.node_tree, 0, everywhere, search), (NearestNodeResult{true, 0}));
  EXPECT_EQ(search.best_distance_squared, 100.0f);
}

}  // namespace
}  // namespace vb::test
