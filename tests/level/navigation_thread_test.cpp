#include <gtest/gtest.h>

#include "navigation_graph_support.h"

namespace vb::test {
namespace {

void expect_same_graph(const GlobalNavigationGraph& a, const GlobalNavigationGraph& b) {
  EXPECT_EQ(a.nodes, b.nodes);
  EXPECT_EQ(a.node_tree.nodes, b.node_tree.nodes);
  EXPECT_EQ(a.node_tree.items, b.node_tree.items);
  EXPECT_EQ(a.links, b.links);
  EXPECT_EQ(a.patrol_infos, b.patrol_infos);
}

// A small room with a step, a slope, a wall and a patrol list: a few dozen nodes, so that the
// tests stay quick under the thread sanitizer while every link test takes part.
NavigationTestLevel threaded_level() {
  LevelBuilder builder;
  builder.room({0, 0, 0}, {320, 192, 256});
  builder.step({64, 0, 240}, {128, 128, 256});
  builder.ramp(160, 256, 224, 240, 64, 192);
  builder.thin_wall(272, 0, 96, 0, 256);
  NavigationTestLevel level(builder);
  level.add_patrol({{32, 170, 256}, {200, 40, 256}, {300, 170, 256}});
  return level;
}

TEST(NavigationThreads, GraphIsTheSameForEveryThreadCount) {
  const NavigationTestLevel level = threaded_level();
  const auto reference = build_quietly(level, false, 1);
  ASSERT_TRUE(reference);
  ASSERT_GT(reference->nodes.size(), 20u);
  ASSERT_GT(reference->links.size(), 100u);
  for (std::uint32_t threads : {2u, 3u, 8u, 32u}) {
    SCOPED_TRACE(threads);
    const auto graph = build_quietly(level, false, threads);
    ASSERT_TRUE(graph);
    expect_same_graph(*reference, *graph);
  }
}

TEST(NavigationThreads, FastReachabilityGraphIsTheSameForEveryThreadCount) {
  const NavigationTestLevel level = threaded_level();
  const auto reference = build_quietly(level, true, 1);
  ASSERT_TRUE(reference);
  for (std::uint32_t threads : {3u, 32u}) {
    SCOPED_TRACE(threads);
    const auto graph = build_quietly(level, true, threads);
    ASSERT_TRUE(graph);
    expect_same_graph(*reference, *graph);
  }
}

// A stop that says yes while the workers sample or link (asked by this thread as it waits for
// them): every slice ends and nothing is built.
TEST(NavigationThreads, AStopEndsTheWorkersSlices) {
  const NavigationTestLevel level = threaded_level();
  for (std::uint32_t threads : {2u, 8u}) {
    for (const int yes_at : {1, 3}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, yes at ask " + std::to_string(yes_at));
      int asked = 0;
      CapturedStdout out;
      ConsoleLog log;
      EXPECT_FALSE(build_global_navigation_graph(level.view(), false, log, 1000000000u, threads,
                                                 [&asked, yes_at] { return ++asked >= yes_at; }));
      EXPECT_EQ(asked, yes_at);
    }
  }
}

// More threads than map objects and nodes: the empty slices add nothing.
TEST(NavigationThreads, MoreThreadsThanWork) {
  LevelBuilder builder;
  builder.room({0, 0, 0}, {128, 128, 128});
  const NavigationTestLevel level(builder);
  const auto one = build_quietly(level, false, 1);
  const auto many = build_quietly(level, false, 32);
  ASSERT_TRUE(one);
  ASSERT_TRUE(many);
  EXPECT_EQ(one->nodes.size(), 9u);
  expect_same_graph(*one, *many);
}

}  // namespace
}  // namespace vb::test
