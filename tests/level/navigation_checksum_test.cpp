#include <gtest/gtest.h>

#include "navigation_graph_support.h"
#include "support/generated_level.h"

namespace vb::test {
namespace {

// FNV-1a over the bytes of each field, so that padding never takes part.
class Checksum {
 public:
  template <class T>
  void add(const T& value) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    for (std::size_t i = 0; i < sizeof(T); ++i) hash_ = (hash_ ^ bytes[i]) * 0x100000001b3ull;
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

std::uint64_t graph_checksum(const GlobalNavigationGraph& graph) {
  Checksum sum;
  for (const NavNode& node : graph.nodes) {
    for (float coordinate : node.position) sum.add(coordinate);
    sum.add(node.first_link);
    sum.add(node.link_count);
    sum.add(node.flags);
  }
  for (NavLink link : graph.links) sum.add(link);
  for (const PatrolNavigationInfo& info : graph.patrol_infos) {
    for (std::uint16_t node : info.nodes) sum.add(node);
    for (std::uint16_t node : info.large_nodes) sum.add(node);
  }
  return sum.value();
}

// Generated rooms (steps, a ramp, a thin wall, a pane, doors) with a slanted wedge of
// oblique edges in every third room and two patrol lists across the map.
NavigationTestLevel checksum_level() {
  constexpr std::uint32_t kRoomsX = 12, kRoomsY = 8;
  LevelBuilder builder = generated_level(kRoomsX, kRoomsY);
  constexpr std::int32_t s = kGeneratedRoomSize, floor = kGeneratedRoomHeight;
  for (std::uint32_t j = 0; j < kRoomsY; ++j) {
    for (std::uint32_t i = 0; i < kRoomsX; ++i) {
      if ((i + j) % 3 != 0) continue;
      const std::int32_t x = static_cast<std::int32_t>(i) * s + 150, y = static_cast<std::int32_t>(j) * s + 110;
      builder.begin_object({x, y, floor - 20}, {x + 50, y + 50, floor});
      builder.add_polygon(kPlainTexture, {{{x, y, floor}, {x + 50, y + 10, floor - 20}, {x + 20, y + 50, floor - 12},
                                           {x + 20, y + 50, floor - 12}}});
    }
  }
  NavigationTestLevel level(builder);
  level.add_patrol({{40, 140, floor}, {5 * s + 40, 140, floor}, {3 * s + 200, 2 * s + 100, floor}});
  level.add_patrol({{s + 130, s + 130, floor - 40}, {2 * s + 60, 60, floor}});
  return level;
}

struct ChecksumCase {
  bool fast;
  std::size_t nodes;
  std::size_t links;
  std::uint64_t checksum;
};

// Pins the whole graph of a small map, for the build's reachability tests and its fast one:
// a change that every thread count makes alike would pass the thread-count comparison, not
// this.
TEST(NavigationGraphChecksum, GeneratedMapGivesThePinnedGraph) {
  const NavigationTestLevel level = checksum_level();
  for (const ChecksumCase& c : {
           ChecksumCase{false, 1621, 10160, 0x6caf2dcfe1431509},
           ChecksumCase{true, 1621, 11876, 0x235e0ae59bc5dc9b},
       }) {
    SCOPED_TRACE(c.fast ? "fast" : "full");
    const auto graph = build_quietly(level, c.fast, 3);
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->nodes.size(), c.nodes);
    EXPECT_EQ(graph->links.size(), c.links);
    EXPECT_EQ(graph_checksum(*graph), c.checksum);
  }
}

}  // namespace
}  // namespace vb::test
