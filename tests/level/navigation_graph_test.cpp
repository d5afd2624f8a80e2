#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>
#include <sstream>

#include "level/navigation_candidates.h"
#include "navigation_graph_support.h"

namespace vb::test {
namespace {

using ::testing::ElementsAre;
using ::testing::Each;

// A closed room with a flat floor at z 256.
LevelBuilder flat_room(std::int32_t size = 512) {
  LevelBuilder builder;
  builder.room({0, 0, 0}, {size, size, 256});
  return builder;
}

TEST(NavigationGraph, FlatFloorHasOneNodePerGridPointWithEdgePointsMovedInside) {
  const NavigationTestLevel level(flat_room());
  const auto graph = build_quietly(level);
  ASSERT_TRUE(graph);
  // 9 x 9 grid points from 0 to 512; those on the walls move 16 units inside.
  ASSERT_EQ(graph->nodes.size(), 81u);
  std::set<std::pair<float, float>> positions;
  for (const NavNode& node : graph->nodes) {
    EXPECT_EQ(node.position[2], 256.0f);
    positions.insert({node.position[0], node.position[1]});
  }
  const float expected[] = {16, 64, 128, 192, 256, 320, 384, 448, 496};
  for (float x : expected) {
    for (float y : expected) EXPECT_TRUE(positions.count({x, y})) << x << ", " << y;
  }
  EXPECT_EQ(graph->node_tree.items.size(), 81u);
  EXPECT_EQ(graph->standing_box, (Box3{-15, -15, -64, 15, 15, 0}));
  EXPECT_EQ(graph->grid_size, 64.0f);
}

TEST(NavigationGraph, FlatFloorLinksEightNeighboursAndEightKnightMovesWithRoundedUpCosts) {
  const NavigationTestLevel level(flat_room());
  const auto graph = build_quietly(level);
  ASSERT_TRUE(graph);
  const std::uint16_t centre = node_at(*graph, {256, 256, 256});
  ASSERT_NE(centre, kNoNode);
  const NavNode& node = graph->nodes[centre];
  ASSERT_EQ(node.link_count, 16);
  std::multiset<std::uint16_t> costs;
  for (std::uint32_t k = node.first_link; k < node.first_link + node.link_count; ++k) {
    const NavLink link = graph->links[k];
    costs.insert(nav_link_cost(link));
    const Vec3& target = graph->nodes[nav_link_target(link)].position;
    const float dx = target[0] - 256, dy = target[1] - 256;
    EXPECT_EQ(nav_link_cost(link), static_cast<std::uint16_t>(std::ceil(std::sqrt(dx * dx + dy * dy))));
  }
  EXPECT_EQ(costs.count(64), 4u);
  EXPECT_EQ(costs.count(91), 4u);   // diagonal, 90.5
  EXPECT_EQ(costs.count(144), 8u);  // two cells and one, 143.1
  // The nearest first: the four axis neighbours come before anything farther.
  for (std::uint32_t k = node.first_link; k < node.first_link + 4; ++k) {
    EXPECT_EQ(nav_link_cost(graph->links[k]), 64);
  }
  // A flat room's links all go both ways, and each node's links are its own slice.
  std::uint32_t expected_first = 0;
  for (std::uint16_t i = 0; i < graph->nodes.size(); ++i) {
    EXPECT_EQ(graph->nodes[i].first_link, expected_first);
    expected_first += graph->nodes[i].link_count;
    for (std::uint32_t k = graph->nodes[i].first_link; k < expected_first; ++k) {
      EXPECT_TRUE(link_between(*graph, nav_link_target(graph->links[k]), i));
    }
  }
  EXPECT_EQ(expected_first, graph->links.size());
}

TEST(NavigationGraph, LargeNodesNeedRoomForTheLargeBox) {
  LevelBuilder builder;
  builder.room({0, 0, 0}, {512, 512, 256});
  builder.room({512, 0, 160}, {768, 512, 256});  // too low for a large actor (96 < 128)
  const NavigationTestLevel level(builder);
  const auto graph = build_quietly(level);
  ASSERT_TRUE(graph);
  const std::uint16_t open = node_at(*graph, {256, 256, 256});
  const std::uint16_t near_wall = node_at(*graph, {496, 256, 256});
  const std::uint16_t low = node_at(*graph, {640, 256, 256});
  ASSERT_NE(open, kNoNode);
  ASSERT_NE(near_wall, kNoNode);
  ASSERT_NE(low, kNoNode);
  EXPECT_EQ(graph->nodes[open].flags, kNavNodeLarge);
  EXPECT_EQ(graph->nodes[near_wall].flags, 0);  // the large box reaches past the wall at 512
  EXPECT_EQ(graph->nodes[low].flags, 0);
}

// Two floors of one room with a pit between them, x 224..352, too deep to climb out of.
TEST(NavigationGraph, NoLinkCrossesAGap) {
  LevelBuilder builder;
  builder.room({0, 0, 0}, {576, 256, 512});
  builder.begin_object({0, 0, 200}, {576, 256, 256});
  builder.add_rectangle({0, 0, 256}, {224, 256, 256}, Facing::up);
  builder.add_rectangle({352, 0, 256}, {576, 256, 256}, Facing::up);
  const NavigationTestLevel level(builder);
  for (bool fast : {false, true}) {
    const auto graph = build_quietly(level, fast);
    ASSERT_TRUE(graph);
    const std::uint16_t left = node_at(*graph, {192, 128, 256});
    const std::uint16_t right = node_at(*graph, {384, 128, 256});
    ASSERT_NE(left, kNoNode);
    ASSERT_NE(right, kNoNode);
    EXPECT_TRUE(graph->nodes[left].link_count > 0);
    if (!fast) {
      EXPECT_FALSE(link_between(*graph, left, right));
      EXPECT_FALSE(link_between(*graph, right, left));
      // Nodes in the pit can be reached by falling but never left.
      for (const NavNode& node : graph->nodes) {
        if (node.position[2] != 512) continue;
        for (std::uint32_t k = node.first_link; k < node.first_link + node.link_count; ++k) {
          EXPECT_EQ(graph->nodes[nav_link_target(graph->links[k])].position[2], 512);
        }
      }
    }
  }
}

struct StepCase {
  std::int32_t height;
  bool climbable;
};

class NavigationStep : public ::testing::TestWithParam<StepCase> {};

// A room whose floor rises by a step at x 256: a walker climbs up to 17 units, and drops down
// any height.
TEST_P(NavigationStep, ClimbsOnlyLowSteps) {
  const StepCase c = GetParam();
  LevelBuilder builder;
  builder.room({0, 0, 0}, {512, 256, 256});
  builder.step({256, 0, 256 - c.height}, {512, 256, 256});
  const NavigationTestLevel level(builder);
  const auto graph = build_quietly(level);
  ASSERT_TRUE(graph);
  const std::uint16_t low = node_at(*graph, {192, 128, 256});
  // The floor under the block is sampled first: its candidate rises in steps of 6 until the
  // box clears the block, and the block's own sample, a few units lower, is dropped as a repeat.
  const std::uint16_t high = node_above(*graph, 320, 128);
  ASSERT_NE(low, kNoNode);
  ASSERT_EQ(graph->nodes[high].position[0], 320);
  EXPECT_LE(graph->nodes[high].position[2], static_cast<float>(256 - c.height));
  EXPECT_GT(graph->nodes[high].position[2], static_cast<float>(256 - c.height - 6));
  EXPECT_EQ(route_exists(*graph, low, high), c.climbable);
  EXPECT_TRUE(route_exists(*graph, high, low));
  // No single link goes up more than a step (and the few units a node may stand above its floor).
  for (const NavNode& node : graph->nodes) {
    for (std::uint32_t k = node.first_link; k < node.first_link + node.link_count; ++k) {
      EXPECT_LE(node.position[2] - graph->nodes[nav_link_target(graph->links[k])].position[2], c.climbable ? 24 : 6);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Heights, NavigationStep,
                         ::testing::Values(StepCase{8, true}, StepCase{16, true}, StepCase{24, false},
                                           StepCase{40, false}));

TEST(NavigationGraph, SlopeNodesFollowTheFloorAndLinkByWalking) {
  LevelBuilder builder;
  builder.room({0, 0, 0}, {640, 256, 256});
  builder.ramp(192, 256, 448, 192, 0, 256);  // rises 64 over 256: 14 degrees
  const NavigationTestLevel level(builder);
  const auto graph = build_quietly(level);
  ASSERT_TRUE(graph);
  // On a slope the box at the sample cuts into the rising floor, so the node stands a few units
  // higher (the buried room floor's rising candidates come first and may win).
  const std::uint16_t foot = node_at(*graph, {128, 128, 256});
  const std::uint16_t up = node_above(*graph, 256, 128);
  const std::uint16_t higher = node_above(*graph, 320, 128);
  ASSERT_NE(foot, kNoNode);
  // Slope surface: z 240 at x 256 and z 224 at x 320.
  EXPECT_EQ(graph->nodes[up].position[0], 256);
  EXPECT_EQ(graph->nodes[higher].position[0], 320);
  EXPECT_THAT(graph->nodes[up].position[2], ::testing::AllOf(::testing::Ge(240 - 8), ::testing::Lt(240)));
  EXPECT_THAT(graph->nodes[higher].position[2], ::testing::AllOf(::testing::Ge(224 - 8), ::testing::Lt(224)));
  EXPECT_TRUE(route_exists(*graph, foot, higher));
  EXPECT_TRUE(route_exists(*graph, higher, foot));
  // Links between nodes of different heights come from the walk, whose cost is never below
  // the horizontal distance.
  for (const NavNode& node : graph->nodes) {
    for (std::uint32_t k = node.first_link; k < node.first_link + node.link_count; ++k) {
      const Vec3& target = graph->nodes[nav_link_target(graph->links[k])].position;
      const float dx = target[0] - node.position[0], dy = target[1] - node.position[1];
      EXPECT_GE(nav_link_cost(graph->links[k]), std::floor(std::sqrt(dx * dx + dy * dy)));
    }
  }
  EXPECT_TRUE(link_between(*graph, up, higher));
  EXPECT_TRUE(link_between(*graph, higher, up));
}

TEST(NavigationGraph, NoLinkGoesThroughAWall) {
  LevelBuilder builder;
  builder.room({0, 0, 0}, {512, 512, 256});
  builder.thin_wall(288, 0, 512, 0, 256);
  const NavigationTestLevel level(builder);
  for (bool fast : {false, true}) {
    const auto graph = build_quietly(level, fast);
    ASSERT_TRUE(graph);
    EXPECT_GT(graph->links.size(), 0u);
    EXPECT_EQ(links_crossing_x(*graph, 288), 0u) << fast;
  }
}

TEST(NavigationGraph, PatrolListGetsItsNearestNodesAndNoneBeyondItsPoints) {
  NavigationTestLevel level(flat_room());
  level.add_patrol({{100, 100, 256}, {300, 200, 256}, {40, 480, 256}});
  const auto graph = build_quietly(level);
  ASSERT_TRUE(graph);
  ASSERT_EQ(graph->patrol_infos.size(), 1u);
  const PatrolNavigationInfo& info = graph->patrol_infos[0];
  // Patrol points that fit become nodes of their own, the nearest to themselves.
  EXPECT_EQ(info.nodes[0], node_at(*graph, {100, 100, 256}));
  EXPECT_EQ(info.nodes[1], node_at(*graph, {300, 200, 256}));
  EXPECT_EQ(info.nodes[2], node_at(*graph, {40, 480, 256}));
  EXPECT_EQ(info.large_nodes[0], node_at(*graph, {100, 100, 256}));
  EXPECT_EQ(info.large_nodes[1], node_at(*graph, {300, 200, 256}));
  // Too near the walls for the large box: the nearest large node is another one.
  EXPECT_NE(info.large_nodes[2], kNoNode);
  EXPECT_NE(info.large_nodes[2], info.nodes[2]);
  EXPECT_EQ(graph->nodes[info.large_nodes[2]].flags, kNavNodeLarge);
  for (std::uint32_t k = 3; k < kPatrolNavigationPoints; ++k) {
    EXPECT_EQ(info.nodes[k], kNoNode);
    EXPECT_EQ(info.large_nodes[k], kNoNode);
  }
}

TEST(NavigationGraph, EarlierCandidatesWinOverNearRepeats) {
  NavigationTestLevel level(flat_room());
  // 3 apart and 10 above: one node at the first; exactly 4 apart: two nodes.
  level.add_patrol({{100, 100, 256}, {103, 100, 246}, {300, 300, 256}, {304, 300, 256}});
  const auto graph = build_quietly(level);
  ASSERT_TRUE(graph);
  EXPECT_EQ(graph->nodes.size(), 81u + 3u);
  EXPECT_NE(node_at(*graph, {100, 100, 256}), kNoNode);
  EXPECT_EQ(node_at(*graph, {103, 100, 246}), kNoNode);
  EXPECT_NE(node_at(*graph, {300, 300, 256}), kNoNode);
  EXPECT_NE(node_at(*graph, {304, 300, 256}), kNoNode);
}

TEST(NavigationGraph, ActorsOfTypeFourAddTheirPlaceAsANode) {
  LevelBuilder builder = flat_room();
  builder.place(1, {100, 100, 224});  // type 4: 32 units lower is the floor
  builder.place(0, {300, 300, 224});  // another type: nothing
  builder.place(7, {200, 300, 224});  // no such description: nothing
  NavigationTestLevel level(builder);
  level.actors.resize(2);
  level.actors[1].actor_type = 4;
  const auto graph = build_quietly(level);
  ASSERT_TRUE(graph);
  EXPECT_EQ(graph->nodes.size(), 82u);
  EXPECT_NE(node_at(*graph, {100, 100, 256}), kNoNode);
}

TEST(NavigationGraph, EmptyLevelGivesAnEmptyGraphAndZeroCounts) {
  const NavigationTestLevel level{LevelBuilder{}};
  CapturedStdout out;
  ConsoleLog log;
  const auto graph = build_global_navigation_graph(level.view(), false, log, 1000000000u, 4);
  const std::string text = out.take();
  ASSERT_TRUE(graph);
  EXPECT_TRUE(graph->nodes.empty());
  EXPECT_TRUE(graph->links.empty());
  EXPECT_TRUE(graph->patrol_infos.empty());
  ASSERT_EQ(graph->node_tree.nodes.size(), 1u);
  EXPECT_EQ(graph->node_tree.nodes[0].leaf, 1);
  EXPECT_EQ(graph->node_tree.nodes[0].b, 0u);
  EXPECT_THAT(text, ::testing::StartsWith("Has 0 initial nodes in global navigation graph\n"
                                          "Has 0 nodes in global navigation graph after deduplication\n"
                                          "Has 0 edges in global navigation graph\n"));
}

TEST(NavigationGraph, LogsCountsThenEachStepsTimeInWholeMilliseconds) {
  NavigationTestLevel level(flat_room());
  level.add_patrol({{100, 100, 256}});
  CapturedStdout out;
  ConsoleLog log;
  const auto graph = build_global_navigation_graph(level.view(), false, log, 1000000000u, 2);
  const std::string text = out.take();
  ASSERT_TRUE(graph);
  std::vector<std::string> lines;
  for (std::uint64_t n = log.first_line; n < log.next_line; ++n) lines.emplace_back(log.line(n));
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], "Has 82 initial nodes in global navigation graph");
  EXPECT_EQ(lines[1], "Has 82 nodes in global navigation graph after deduplication");
  EXPECT_EQ(lines[2], "Has " + std::to_string(graph->links.size()) + " edges in global navigation graph");
  EXPECT_EQ(lines[3], "Global navigation graph building timings: ");
  const char* labels[] = {"initial nodes creation", "nodes deduplication", "large nodes marking",
                          "nodes hierarchy building", "output edges creation", "navigation infos creation",
                          "total"};
  std::uint64_t sum = 0;
  for (int i = 0; i < 7; ++i) {
    const std::regex form(std::string(" ") + labels[i] + ": (0|[1-9][0-9]*) ms");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines[4 + i], match, form)) << lines[4 + i];
    if (i < 6) sum += std::stoull(match[1]);
    else EXPECT_LE(sum, std::stoull(match[1]));  // parts truncate separately
  }
  // Every line also went to standard output.
  std::string expected;
  for (const std::string& line : lines) expected += line + "\n";
  EXPECT_EQ(text, expected);
}

// A quit during a level load: the stop is asked while the build runs, and once it says yes the
// build gives up wherever it is, keeps nothing and logs nothing; a stop that never says yes
// changes nothing. A room of 33 x 33 nodes with a patrol list asks it more than eight times.
TEST(NavigationGraph, AStopGivesTheBuildUpWithNothingKeptAndNoLine) {
  NavigationTestLevel level(flat_room(2048));
  level.add_patrol({{100, 100, 256}});
  const auto reference = build_quietly(level);
  ASSERT_TRUE(reference);
  for (const std::uint32_t threads : {1u, 3u}) {
    for (const int yes_at : {1, 2, 4, 8, 0}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, yes at ask " + std::to_string(yes_at));
      int asked = 0;
      CapturedStdout out;
      ConsoleLog log;
      const auto graph = build_global_navigation_graph(level.view(), false, log, 1000000000u, threads,
                                                       [&asked, yes_at] { return ++asked == yes_at; });
      if (yes_at == 0) {
        ASSERT_TRUE(graph);
        EXPECT_GE(asked, 8);
        EXPECT_EQ(graph->nodes, reference->nodes);
        EXPECT_EQ(graph->links, reference->links);
        EXPECT_EQ(graph->patrol_infos, reference->patrol_infos);
        continue;
      }
      EXPECT_FALSE(graph);
      EXPECT_EQ(asked, yes_at);  // not asked again once it said yes
      EXPECT_EQ(log.next_line, log.first_line);
      EXPECT_EQ(out.take(), "");
    }
  }
}

TEST(NavigationGraph, NodeIndicesMustStayBelowTheNoNodeValue) {
  // Candidates 8 apart: none is a repeat of another.
  const auto grid = [](std::size_t count) {
    std::vector<NavCandidateNode> candidates;
    for (std::size_t i = 0; i < count; ++i) {
      candidates.push_back({static_cast<float>(i % 256) * 8, static_cast<float>(i / 256) * 8, 0});
    }
    return candidates;
  };
  EXPECT_FALSE(deduplicate_navigation_candidates(grid(65535)));
  // A repeat makes no node: 65535 candidates, 65534 nodes.
  auto with_repeat = grid(65534);
  with_repeat.insert(with_repeat.begin() + 1, NavCandidateNode{3, 0, 10});
  const auto most = deduplicate_navigation_candidates(with_repeat);
  ASSERT_TRUE(most);
  ASSERT_EQ(most->size(), 65534u);
  EXPECT_EQ((*most)[1].position, (Vec3{8, 0, 0}));
}

}  // namespace
}  // namespace vb::test
