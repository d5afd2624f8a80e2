#include "level/level_polygons.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "game_files/map_files_writer.h"

namespace vb {
namespace {

TEST(ObjectPolygons, RangesAreCutToThePolygonList) {
  struct Case {
    std::uint32_t first;
    std::int32_t count;
    std::uint32_t want_first;
    std::uint32_t want_end;
  };
  const Case cases[] = {
      {2, 3, 2, 5},                    // inside
      {8, 5, 8, 10},                   // runs past the end
      {12, 1, 10, 10},                 // starts past the end
      {0xFFFFFFF0u, 0x20, 10, 10},     // would wrap to 0x10 in 32 bits
      {4, 0x7FFFFFFF, 4, 10},          // a count near the i32 limit
      {4, -1, 4, 4},                   // a negative count is empty
      {4, INT32_MIN, 4, 4},
  };
  for (const Case& c : cases) {
    const ObjectPolygons range = object_polygons(test::make_map_object({}, c.first, c.count), 10);
    EXPECT_EQ(range.first, c.want_first) << c.first << " " << c.count;
    EXPECT_EQ(range.end, c.want_end) << c.first << " " << c.count;
  }
}

}  // namespace
}  // namespace vb
