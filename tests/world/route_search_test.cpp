#include "world/route_search.h"

#include <gtest/gtest.h>

namespace vb {
namespace {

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

}  // namespace
}  // namespace vb
