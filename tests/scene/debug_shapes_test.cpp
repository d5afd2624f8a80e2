/*
 * Turns boxes, bounding-box tree nodes and navigation-graph nodes into lists of coloured debug
 * lines, and checks that the frame builder adds those lines only when the matching debug setting
 * is on. Boxes always come out as 12 edges, so the frame tests count lines in multiples of 12 and
 * check only the first lines, their colours and the odd extra line. The three-node tree (a root
 * over two leaves) and the three-node navigation graph are shared helpers. DebugFixture puts that
 * graph, two actors and three entity boxes into a FrameFixture, and each frame test then switches
 * on one setting and builds.
 */
#include "scene/debug_shapes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frame_fixture.h"

namespace vb {
namespace {

using test::FrameFixture;

// Red marks the node at the chosen depth and the lines from it to its children; brown marks those
// children, as the level test's colour list shows.
constexpr DebugColour kRed{255, 0, 0};
constexpr DebugColour kBrown{170, 85, 0};

// A third field of 0 marks an inner node; the last two fields are child indices into the node
// list.
BBoxTreeNode inner(const Box3& box, std::uint32_t left, std::uint32_t right) { return BBoxTreeNode{box, 0, left, right}; }
// A third field of 1 marks a leaf; its child indices are unused, and the tests show no lines from
// a leaf to children.
BBoxTreeNode leaf(const Box3& box) { return BBoxTreeNode{box, 1, 0, 0}; }

// A root over two leaves.
MapBoxTree three_node_tree() {
  MapBoxTree tree;
  // The root box 0..4 holds both leaves, and the leaves meet only at the point (2, 2, 2), which
  // the point test uses to reach both of them.
  tree.nodes = {inner({0, 0, 0, 4, 4, 4}, 1, 2), leaf({0, 0, 0, 2, 2, 2}), leaf({2, 2, 2, 4, 4, 4})};
  return tree;
}

std::vector<DebugColour> colours(const DebugLineList& lines) {
  std::vector<DebugColour> found;
  for (const DebugLine& line : lines) found.push_back(line.colour);
  return found;
}

TEST(DebugShapes, BoxEdgesRunAlongXThenYThenZ) {
  DebugLineList lines;
  add_debug_box(Box3{0, 1, 2, 10, 11, 12}, kRed, lines);
  // Edges come in three groups of four: along x, then along y, then along z. Within each group the
  // other two coordinates run min/min, max/min, min/max, max/max, with the first of them changing
  // fastest.
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], (DebugLine{{0, 1, 2}, {10, 1, 2}, kRed}));
  EXPECT_EQ(lines[1], (DebugLine{{0, 11, 2}, {10, 11, 2}, kRed}));
  EXPECT_EQ(lines[3], (DebugLine{{0, 11, 12}, {10, 11, 12}, kRed}));
  EXPECT_EQ(lines[4], (DebugLine{{0, 1, 2}, {0, 11, 2}, kRed}));
  EXPECT_EQ(lines[5], (DebugLine{{10, 1, 2}, {10, 11, 2}, kRed}));
  EXPECT_EQ(lines[8], (DebugLine{{0, 1, 2}, {0, 1, 12}, kRed}));
  EXPECT_EQ(lines[11], (DebugLine{{10, 11, 2}, {10, 11, 12}, kRed}));
}

TEST(DebugShapes, TreeLevelShowsOneDepthAndItsChildren) {
  DebugLineList lines;
  draw_bbox_tree_level_debug(three_node_tree(), 0, lines);
  // The root box comes first, then one line from the root's centre to each child's centre, then
  // both child boxes.
  ASSERT_EQ(lines.size(), 12u + 2 + 12 + 12);
  std::vector<DebugColour> expected(12, kRed);
  expected.insert(expected.end(), 2, kRed);
  expected.insert(expected.end(), 24, kBrown);
  EXPECT_EQ(colours(lines), expected);
  // The centres are root (2, 2, 2), first leaf (1, 1, 1) and second leaf (3, 3, 3).
  EXPECT_EQ(lines[12], (DebugLine{{2, 2, 2}, {1, 1, 1}, kRed}));
  EXPECT_EQ(lines[13], (DebugLine{{2, 2, 2}, {3, 3, 3}, kRed}));

  lines.clear();
  draw_bbox_tree_level_debug(three_node_tree(), 1, lines);
  EXPECT_EQ(lines.size(), 24u);  // the two leaves; leaves draw no lines to children
}

TEST(DebugShapes, SingleLeafTree) {
  MapBoxTree tree;
  tree.nodes = {leaf({0, 0, 0, 1, 1, 1})};
  DebugLineList lines;
  draw_bbox_tree_level_debug(tree, 0, lines);
  EXPECT_EQ(lines.size(), 12u);
  lines.clear();
  // Depth 5 lies below the only node, so nothing is drawn; a tree with no nodes also draws
  // nothing.
  draw_bbox_tree_level_debug(tree, 5, lines);
  EXPECT_TRUE(lines.empty());
  draw_bbox_tree_level_debug(MapBoxTree{}, 0, lines);
  EXPECT_TRUE(lines.empty());
}

TEST(DebugShapes, TreePointViewFollowsTheNodesHoldingThePoint) {
  DebugLineList lines;
  // Bounds count as inclusive. (1, 1, 1) draws the root and the first leaf, 24 lines with the
  // brown leaf box second. (2, 2, 2) touches both leaves and adds the second leaf, for 36 lines.
  // (5, 1, 1) lies outside the root and draws nothing.
  draw_bbox_tree_point_debug(three_node_tree(), Vec3{1, 1, 1}, lines);
  EXPECT_EQ(colours(lines).size(), 24u);
  EXPECT_EQ(lines[12].colour, kBrown);
  lines.clear();
  draw_bbox_tree_point_debug(three_node_tree(), Vec3{2, 2, 2}, lines);  // on both leaves' bounds
  EXPECT_EQ(lines.size(), 36u);
  lines.clear();
  draw_bbox_tree_point_debug(three_node_tree(), Vec3{5, 1, 1}, lines);
  EXPECT_TRUE(lines.empty());
}

GlobalNavigationGraph three_node_graph() {
  GlobalNavigationGraph graph;
  // Each node holds its position, its first link index, its link count and its flags. Node 0 takes
  // links 0 and 1, node 1 has none, and node 2's single link names node 9, which does not exist.
  graph.nodes = {NavNode{{0, 0, 100}, 0, 2, 0}, NavNode{{64, 0, 100}, 2, 0, kNavNodeLarge},
                 NavNode{{0, 64, 100}, 2, 1, 0}};
  graph.links = {make_nav_link(1, 64), make_nav_link(2, 64), make_nav_link(9, 1)};
  return graph;
}

TEST(DebugShapes, NavigationNodeIsAPyramidOverItsFloorBoxWithItsLinks) {
  const GlobalNavigationGraph graph = three_node_graph();
  DebugLineList lines;
  draw_navgraph_debug(graph, 1, lines);  // a large node without links
  ASSERT_EQ(lines.size(), 9u);
  // A large node is a square of half-width 24.5 around the node at its own height, four slant
  // lines to a point 64 lower, and a vertical line from that point back up: 9 lines.
  EXPECT_EQ(lines[0], (DebugLine{{39.5f, -24.5f, 100}, {39.5f, 24.5f, 100}, kLargeNavNodeColour}));
  EXPECT_EQ(lines[8], (DebugLine{{64, 0, 36}, {64, 0, 100}, kLargeNavNodeColour}));

  lines.clear();
  draw_navgraph_debug(graph, 0, lines);
  ASSERT_EQ(lines.size(), 11u);
  // An ordinary node uses half-width 7.5 and a point 32 lower, here (0, 0, 68). Its links run from
  // that point to each linked node's position.
  EXPECT_EQ(lines[4], (DebugLine{{-7.5f, -7.5f, 100}, {0, 0, 68}, kNavNodeColour}));
  EXPECT_EQ(lines[9], (DebugLine{{0, 0, 68}, {64, 0, 100}, kNavLinkColour}));
  EXPECT_EQ(lines[10], (DebugLine{{0, 0, 68}, {0, 64, 100}, kNavLinkColour}));

  // A link to a node that does not exist, and a node that does not, draw nothing more.
  lines.clear();
  draw_navgraph_debug(graph, 2, lines);
  EXPECT_EQ(lines.size(), 9u);
  // Node 3 is past the node list. The list was not cleared, so a count still at 9 shows that
  // nothing was added.
  draw_navgraph_debug(graph, 3, lines);
  EXPECT_EQ(lines.size(), 9u);
}

// The frame's debug views over a fixture with a navigation graph and two actors.
struct DebugFixture : FrameFixture {
  DebugFixture() {
    level.navigation_graph = three_node_graph();
    // Both actors share one description. Their boxes are entries 0 and 1 of entity_boxes, and the
    // third box belongs to the player.
    const std::uint32_t description = add_description();
    add_actor(description, {10, 0, 100});
    add_actor(description, {50, 0, 100});
    current.entity_boxes = {EntityBox{{0, -10, 50}, {20, 10, 100}, 0}, EntityBox{{40, -10, 50}, {60, 10, 100}, 1},
                            EntityBox{{-8, -8, 0}, {8, 8, 64}, kPlayerOwner}};
    current.actors[0].box_index = 0;
    current.actors[1].box_index = 1;
    current.player.position = {60, 60, 100};
  }
};

TEST(FrameDebug, EntityBoxesThenMovingObjects) {
  DebugFixture fixture;
  fixture.current.moving_object_boxes = {MovingObjectBox{{0, 0, 0}, {1, 1, 1}, 0}};
  fixture.settings.g_debug_show_entity_bounding_boxes = true;
  const FrameDescription frame = fixture.build();
  ASSERT_EQ(frame.debug_lines.size(), 48u);
  EXPECT_EQ(frame.debug_lines[0], (DebugLine{{0, -10, 50}, {20, -10, 50}, {255, 0, 255}}));
  EXPECT_EQ(frame.debug_lines[36].from, (Vec3{0, 0, 0}));
}

TEST(FrameDebug, ActorsSeeingThePlayerWithAValidBox) {
  DebugFixture fixture;
  fixture.settings.g_debug_highlight_enemies_seeing_player = true;
  fixture.current.actors[0].sees_target = 1;
  fixture.current.actors[1].sees_target = 1;
  // Box index 7 is past the three entity boxes, so only actor 0's box is drawn.
  fixture.current.actors[1].box_index = 7;
  const FrameDescription frame = fixture.build();
  ASSERT_EQ(frame.debug_lines.size(), 12u);
  EXPECT_EQ(frame.debug_lines[0].colour, (DebugColour{0, 0, 255}));
}

TEST(FrameDebug, AttackAndPickupTargetsByTargetFlag) {
  DebugFixture fixture;
  fixture.settings.g_debug_show_entity_attack_targets = true;
  fixture.settings.g_debug_show_entity_pickup_targets = true;
  fixture.current.actors[0].alerted = 2;
  fixture.current.actors[0].target = kPlayerOwner;
  fixture.current.actors[0].item_goal = 1;
  FrameDescription frame = fixture.build();
  // Flag 2: the attack target only: a line from the box centre and a box around it.
  ASSERT_EQ(frame.debug_lines.size(), 13u);
  // The line runs from actor 0's box centre (10, 0, 75) to the player at (60, 60, 100). The box
  // around the centre has half-size 8, so its first corner is (10, 0, 75) − 8 = (2, −8, 67).
  EXPECT_EQ(frame.debug_lines[0], (DebugLine{{10, 0, 75}, {60, 60, 100}, {240, 60, 20}}));
  EXPECT_EQ(frame.debug_lines[1].from, (Vec3{2, -8, 67}));

  fixture.current.actors[0].alerted = 1;
  fixture.current.actors[0].target = 1;
  frame = fixture.build();
  ASSERT_EQ(frame.debug_lines.size(), 26u);
  EXPECT_EQ(frame.debug_lines[0].to, (Vec3{50, 0, 100}));
  EXPECT_EQ(frame.debug_lines[13], (DebugLine{{10, 0, 75}, {50, 0, 100}, {80, 60, 240}}));

  // Targets that are not active actors show nothing.
  fixture.current.actors[0].target = 5;
  fixture.current.actors[0].item_goal = 0xffffu;
  EXPECT_TRUE(fixture.build().debug_lines.empty());
}

TEST(FrameDebug, RouteNodesAndPath) {
  DebugFixture fixture;
  fixture.settings.g_debug_show_entity_target_navigation_graph_nodes = true;
  ActorRoute route;
  route.goal_node = 2;
  route.current_node = 1;
  route.route = filled_array<std::uint16_t, kRouteLength>(kNoNode);
  route.route[0] = 1;
  route.route[1] = 40;  // no such node: left out
  route.route[2] = 2;
  route.route[3] = kNoNode;
  route.route[4] = 0;  // after the end
  fixture.current.actor_routes = {route};
  fixture.current.actors[0].route_index = 0;
  fixture.current.actors[1].route_index = 3;  // no such route
  const FrameDescription frame = fixture.build();
  // The current node's box comes first, then the goal node's box, then two path lines.
  ASSERT_EQ(frame.debug_lines.size(), 12u + 12 + 2);
  // Node 1 at (64, 0, 100) is drawn as a box of half-width 4 whose first corner is at z 80; goal
  // node 2 starts at z 96.
  EXPECT_EQ(frame.debug_lines[0].from, (Vec3{60, -4, 80}));  // the current node, raised
  EXPECT_EQ(frame.debug_lines[12].from, (Vec3{-4, 60, 96}));
  // Path lines run at z 99, from actor 0 at (10, 0, 100) to node 1 and then from node 1 to node 2.
  // Entry 40 is dropped, entries after kNoNode are ignored, and actor 1's route index 3 names no
  // route, so it draws no path.
  EXPECT_EQ(frame.debug_lines[24], (DebugLine{{10, 0, 99}, {64, 0, 99}, {240, 120, 255}}));
  EXPECT_EQ(frame.debug_lines[25], (DebugLine{{64, 0, 99}, {0, 64, 99}, {240, 120, 255}}));
}

TEST(FrameDebug, PatrolRoutesSkipIndicesOutsideTheGraph) {
  DebugFixture fixture;
  fixture.settings.g_debug_show_global_navigation_graph_patrolling_points = true;
  PatrolNavigationInfo patrol;
  patrol.nodes[0] = 0;
  patrol.nodes[1] = 1;
  patrol.nodes[2] = 77;
  patrol.nodes[3] = 2;
  fixture.level.navigation_graph.patrol_infos = {patrol};
  const FrameDescription frame = fixture.build();
  // The three points inside the graph (77 is skipped) get 12 lines each, plus two connecting lines
  // at z 92.
  ASSERT_EQ(frame.debug_lines.size(), 3u * 12 + 2);
  EXPECT_EQ(frame.debug_lines[24], (DebugLine{{0, 0, 92}, {64, 0, 92}, {200, 32, 32}}));
  // The second node connects to the fourth.
  EXPECT_EQ(frame.debug_lines[37], (DebugLine{{64, 0, 92}, {0, 64, 92}, {200, 32, 32}}));
}

TEST(FrameDebug, GraphAndNearestNode) {
  DebugFixture fixture;
  fixture.settings.g_debug_show_global_navigation_graph = true;
  // Node 0 gives 11 lines (9 plus its two links), and nodes 1 and 2 give 9 each.
  EXPECT_EQ(fixture.build().debug_lines.size(), 11u + 9 + 9);
  fixture.settings.g_debug_show_global_navigation_graph = false;
  fixture.settings.g_debug_show_global_navigation_graph_around_player = true;
  // Squared distances from (40, 20) are 976 to node 1, 2000 to node 0 and 3536 to node 2.
  fixture.current.player.position = {40, 20, 100};  // nearest: node 1
  const FrameDescription frame = fixture.build();
  ASSERT_EQ(frame.debug_lines.size(), 9u);
  EXPECT_EQ(frame.debug_lines[0].colour, kLargeNavNodeColour);
  fixture.level.navigation_graph.nodes.clear();
  EXPECT_TRUE(fixture.build().debug_lines.empty());
}

TEST(FrameDebug, LevelTreesAtTheChosenDepth) {
  DebugFixture fixture;
  test::LevelBuilder map;
  map.room({0, 0, 0}, {512, 512, 256});
  map.room({512, 0, 0}, {1024, 512, 256});
  fixture.use_map(map);
  fixture.settings.g_debug_show_room_clusters_hierarchy = true;
  EXPECT_EQ(fixture.build().debug_lines.size(), 12u);  // both objects fit in the root leaf
  fixture.settings.g_debug_show_room_clusters_hierarchy = false;
  fixture.settings.g_debug_show_quads_hierarchy = true;
  // Depth 40 is beyond the quads tree, so nothing is drawn.
  fixture.settings.g_debug_bounding_boxes_hierarchy_level_to_show = 40;
  EXPECT_TRUE(fixture.build().debug_lines.empty());
  fixture.settings.g_debug_show_quads_hierarchy = false;
  fixture.settings.g_debug_show_player_position_in_quads_hierarchy = true;
  fixture.current.player.position = {100, 100, 256};
  const FrameDescription frame = fixture.build();
  ASSERT_FALSE(frame.debug_lines.empty());
  EXPECT_EQ(frame.debug_lines[0].colour, kRed);
}

}  // namespace
}  // namespace vb
