/*
 * Tests for_each_map_room, which walks map objects as rooms. An object with a non-negative group
 * count heads a room and takes that many following objects, whatever their own counts. The visitor
 * gets the head index and the end index, and a room that runs past the list is cut at its end.
 */
#include "scene/map_rooms.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace vb {
namespace {

using Rooms = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

std::vector<MapObject> objects_with_counts(std::initializer_list<std::int32_t> counts) {
  std::vector<MapObject> objects;
  for (const std::int32_t count : counts) {
    objects.emplace_back();
    objects.back().group_count = count;
  }
  return objects;
}

// In {0, 4, -1}, object 1 asks for four followers but only one remains, so its room ends at 3.
TEST(MapRooms, HeadsTakeTheirFollowersAndTheLastRoomIsCutAtTheEnd) {
  struct Case {
    std::initializer_list<std::int32_t> counts;
    Rooms rooms;
  };
  const Case cases[] = {
      {{}, {}},
      {{0, 0}, {{0, 1}, {1, 2}}},
      {{2, -1, -1, 0}, {{0, 3}, {3, 4}}},
      {{-1, -1, 1, -1}, {{2, 4}}},  // followers without a head are passed over
      {{1, 5, -1}, {{0, 2}}},       // a follower's own count does not start a room
      {{0, 4, -1}, {{0, 1}, {1, 3}}},
  };
  for (const Case& c : cases) {
    const std::vector<MapObject> objects = objects_with_counts(c.counts);
    Rooms rooms;
    for_each_map_room(objects, [&](std::uint32_t head, std::uint32_t end) { rooms.emplace_back(head, end); });
    EXPECT_EQ(rooms, c.rooms) << objects.size();
  }
}

// The first visit returns true and the walk goes on; the second returns false, so object 3 is
// never visited.
TEST(MapRooms, AVisitReturningFalseEndsTheWalk) {
  const std::vector<MapObject> objects = objects_with_counts({0, 1, -1, 0});
  Rooms rooms;
  for_each_map_room(objects, [&](std::uint32_t head, std::uint32_t end) {
    rooms.emplace_back(head, end);
    return head == 0;
  });
  EXPECT_EQ(rooms, (Rooms{{0, 1}, {1, 3}}));
}

}  // namespace
}  // namespace vb
