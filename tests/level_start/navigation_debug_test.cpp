/*
 * Tests the navigation debug views: show_nearby_navigation_nodes, which floods the graph from the
 * node nearest the player, and run_debug_route_search, which searches a route from there to a
 * target. DebugCase starts a game session on a 1024-wide room, and each test replaces the level's
 * graph with a chain of linked nodes and places the player. Results come back as coloured boxes in
 * the session's nearby_nodes list and as log lines; both functions empty the list when there is no
 * world.
 */
#include "level_start/navigation_debug.h"

#include <gtest/gtest.h>

#include "level/navigation_node_tree.h"
#include "level_start_game.h"
#include "support/capture_output.h"

namespace vb {
namespace {

// A running game on a plain room 1024 wide with a graph that each test makes.
struct DebugCase {
  // Map 0 is a plain room and map 1 a 1024-wide one; the session plays map 1.
  test::TestGame game{[] {
    test::TestGameSetup setup;
    setup.maps = {{test::plain_room(), "", ""}, {test::plain_room(1024), "", ""}};
    return setup;
  }()};
  GameSession session = test::make_session(game);
  NavigationWorkArea& navigation = session.navigation;
  // Keeps printing out of the test output for as long as the case lives.
  test::CapturedStdout quiet;

  // The world needs a polygon mask sized to the level, and the loading log is dropped so that each
  // test sees only its own lines.
  DebugCase() {
    session.level = game.load(1);
    session.current_world = make_level_world_state(0);
    session.current_world->disabled_polygons = make_disabled_polygon_mask(session.level->polygons->polygons.size());
    game.take_log();
  }

  GlobalNavigationGraph& graph() { return session.level->navigation_graph; }

  // Nodes on the floor at these x (y 512), each linked to the next both ways at `cost`.
  void chain(const std::vector<float>& xs, std::uint16_t cost) {
    // Clears the level's graph so that only the chain's nodes and links remain.
    GlobalNavigationGraph& g = graph();
    g.nodes.clear();
    g.links.clear();
    for (std::size_t i = 0; i < xs.size(); ++i) {
      NavNode node;
      node.position = Vec3{xs[i], 512, 128};
      // Each node's links start where the list ends, previous neighbour first, then the next one.
      node.first_link = static_cast<std::uint32_t>(g.links.size());
      if (i > 0) g.links.push_back(make_nav_link(static_cast<std::uint16_t>(i - 1), cost));
      if (i + 1 < xs.size()) g.links.push_back(make_nav_link(static_cast<std::uint16_t>(i + 1), cost));
      node.link_count = static_cast<std::uint8_t>(g.links.size() - node.first_link);
      g.nodes.push_back(node);
    }
    // The tree is reset and rebuilt over every node, so nearest-node lookups find the new chain.
    g.node_tree = NavNodeTree{};
    std::vector<std::uint16_t> ids;
    for (std::uint16_t i = 0; i < g.nodes.size(); ++i) ids.push_back(i);
    build_navgraph_tree(g.node_tree, ids, g.nodes);
  }

  // The node's standing box moved to its position, the box the debug views draw for a node.
  Box3 node_box(std::uint16_t node) {
    const Vec3& p = graph().nodes[node].position;
    const Box3& s = graph().standing_box;
    return Box3{p[0] + s.min_x, p[1] + s.min_y, p[2] + s.min_z, p[0] + s.max_x, p[1] + s.max_y, p[2] + s.max_z};
  }
  void player_at(float x) { session.current_world->player.position = Vec3{x, 512, 128}; }
};

TEST(ShowNearbyNavigationNodes, FloodsUpTo1024AndShowsThePathToTheLastNode) {
  DebugCase c;
  // Six nodes 100 apart, each link costing 300; the player at 110 is nearest node 0.
  c.chain({100, 200, 300, 400, 500, 600}, 300);
  c.player_at(110);
  show_nearby_navigation_nodes(c.session);
  // Costs 0, 300, 600, 900 are shown; 1200 ends the flood (counted, not shown).
  const std::vector<NavDebugBox> expected = {
      {c.node_box(0), {255, 255, 255}},
      {c.node_box(1), {255, 255 - 300 * 255 / 1024, 255}},
      {c.node_box(2), {255, 255 - 600 * 255 / 1024, 255}},
      {c.node_box(3), {255, 255 - 900 * 255 / 1024, 255}},
  };
  // Four flooded nodes, then three path boxes.
  ASSERT_EQ(c.navigation.nearby_nodes.size(), 7u);
  EXPECT_EQ(std::vector<NavDebugBox>(c.navigation.nearby_nodes.begin(), c.navigation.nearby_nodes.begin() + 4),
            expected);
  // The path: nodes 1, 2, 3 as half-size boxes, darker green first.
  for (std::size_t j = 0; j < 3; ++j) {
    const NavDebugBox& box = c.navigation.nearby_nodes[4 + j];
    // Each path box is centred on its node's box, 15 wide in x and y and 32 high.
    const Vec3 centre = box_centre(c.node_box(static_cast<std::uint16_t>(j + 1)));
    EXPECT_EQ(box.box, (Box3{centre[0] - 7.5f, centre[1] - 7.5f, centre[2] - 16, centre[0] + 7.5f, centre[1] + 7.5f,
                             centre[2] + 16}));
    // Green rises by j * 255 / 3: 0, 85, 170.
    EXPECT_EQ(box.colour, (std::array<std::uint8_t, 3>{64, static_cast<std::uint8_t>(j * 255 / 3), 64}));
  }
  const std::vector<std::string> log = c.game.take_log();
  ASSERT_EQ(log.size(), 2u);
  // Nodes 0 to 4 are visited; node 4, at 1200, stops the flood.
  EXPECT_EQ(log[0], "Visited 5 nodes");
  EXPECT_EQ(log[1].rfind("Search duration is ", 0), 0u);
  // The flood and the path each take a search stamp.
  EXPECT_EQ(c.navigation.route_search.stamp, 2u);  // the first search had stamp 1
}

TEST(ShowNearbyNavigationNodes, AStartWhoseLinksCostTooMuchShowsOnlyItself) {
  for (const bool linked : {true, false}) {
    DebugCase c;
    // A 2000 link is dearer than the 1024 limit, so even the neighbour is only counted.
    c.chain(linked ? std::vector<float>{100, 300} : std::vector<float>{100}, 2000);
    c.player_at(110);
    show_nearby_navigation_nodes(c.session);
    EXPECT_EQ(c.navigation.nearby_nodes, (std::vector<NavDebugBox>{{c.node_box(0), {255, 255, 255}}}));
    // A linked neighbour is counted as visited though it is not shown.
    EXPECT_EQ(c.game.take_log().front(), linked ? "Visited 2 nodes" : "Visited 1 nodes");
  }
}

TEST(RunDebugRouteSearch, ShowsTheRouteFromRedToYellowAndTheStartInBlue) {
  DebugCase c;
  c.chain({100, 200, 300, 400, 500}, 100);
  c.player_at(110);
  // Node 4, at 500, is nearest the target.
  c.navigation.target = Vec3{490, 512, 128};
  run_debug_route_search(c.session);
  const std::vector<NavDebugBox>& boxes = c.navigation.nearby_nodes;
  ASSERT_EQ(boxes.size(), 10u);  // five expanded, four on the route, the start
  for (std::uint16_t i = 0; i < 5; ++i) {
    const Vec3& p = c.graph().nodes[i].position;
    // Expanded nodes are grey boxes 16 wide, from 60 to 4 units below the node.
    EXPECT_EQ(boxes[i], (NavDebugBox{Box3{p[0] - 8, p[1] - 8, p[2] - 60, p[0] + 8, p[1] + 8, p[2] - 4}, {128, 128, 128}}));
  }
  // Green for route step i is i * 255 / 4.
  const std::uint8_t greens[] = {0, 63, 127, 191};
  for (std::uint16_t i = 0; i < 4; ++i) {
    EXPECT_EQ(boxes[5 + i], (NavDebugBox{c.node_box(static_cast<std::uint16_t>(i + 1)), {255, greens[i], 0}}));
  }
  EXPECT_EQ(boxes[9], (NavDebugBox{c.node_box(0), {0, 0, 255}}));
  EXPECT_EQ(c.game.take_log().front(), "Visited 5 nodes");
}

TEST(RunDebugRouteSearch, NoRouteAndNothingToSearch) {
  DebugCase c;
  c.chain({100, 200, 300}, 100);
  // Link 2 is node 1's link towards node 2; pointing it back at node 0 leaves only nodes 0 and 1
  // reachable.
  c.graph().links[2] = make_nav_link(0, 100);  // node 1 no longer leads on to node 2
  c.player_at(110);
  c.navigation.target = Vec3{290, 512, 128};
  run_debug_route_search(c.session);
  const std::vector<std::string> log = c.game.take_log();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], "Visited 2 nodes");
  EXPECT_EQ(log[1].rfind("Search duration is ", 0), 0u);
  EXPECT_EQ(log[2], "No route was found");
  // Only the two expanded nodes are listed when no route is found.
  EXPECT_EQ(c.navigation.nearby_nodes.size(), 2u);  // the two expanded nodes
}

TEST(RunDebugRouteSearch, TheSameNearestNodeOrNoTargetShowsAndLogsNothing) {
  DebugCase c;
  c.chain({100, 200}, 100);
  c.player_at(110);
  c.navigation.nearby_nodes.push_back(NavDebugBox{});
  run_debug_route_search(c.session);  // no target
  EXPECT_TRUE(c.navigation.nearby_nodes.empty());
  // The target's nearest node is node 0, the same as the player's.
  c.navigation.target = Vec3{120, 512, 128};
  c.navigation.nearby_nodes.push_back(NavDebugBox{});
  run_debug_route_search(c.session);
  EXPECT_TRUE(c.navigation.nearby_nodes.empty());
  EXPECT_TRUE(c.game.take_log().empty());
  EXPECT_EQ(c.navigation.route_search.stamp, 1u);
}

TEST(NavigationDebug, WithoutAGameTheListIsEmptiedAndNothingElseHappens) {
  DebugCase c;
  // With no world, neither function reads the graph or the target.
  c.session.current_world.reset();
  c.navigation.target = Vec3{};
  c.navigation.nearby_nodes.push_back(NavDebugBox{});
  show_nearby_navigation_nodes(c.session);
  EXPECT_TRUE(c.navigation.nearby_nodes.empty());
  c.navigation.nearby_nodes.push_back(NavDebugBox{});
  run_debug_route_search(c.session);
  EXPECT_TRUE(c.navigation.nearby_nodes.empty());
  EXPECT_TRUE(c.game.take_log().empty());
}

TEST(NavigationDebug, Formats) {
  EXPECT_EQ(format_visited_nodes(12), "Visited 12 nodes");
  // A count beyond the signed 32-bit range still prints in full.
  EXPECT_EQ(format_search_duration(4000000000u), "Search duration is 4000000000 microseconds");
}

}  // namespace
}  // namespace vb
