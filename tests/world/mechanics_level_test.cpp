/*
 * Checks that the mechanics level loads as the tests rely on: the mover count and the map objects
 * their boxes name, the locked door's area kind and travel, group indices, the decoded waiting
 * group record, the trigger list and two of its parameters, both actors active, a non-empty
 * polygon-1011 tree and a player box.
 */
#include <gtest/gtest.h>

#include "mechanics_fixture.h"

namespace vb {
namespace {

TEST(MechanicsLevel, LoadsWithItsMoversGroupsTriggersAndActors) {
  test::Mechanics m;
  const WorldState& world = m.world();
  ASSERT_EQ(world.moving_objects.size(), test::kMechanicsMoverCount);
  // Box j names map object kFirstMoverObject + j, so a mover, its box and its map object share one
  // offset.
  for (std::uint32_t j = 0; j < world.moving_object_boxes.size(); ++j) {
    EXPECT_EQ(world.moving_object_boxes[j].map_object, test::kFirstMoverObject + j);
  }
  const std::vector<MapObject>& objects = m.level().map_objects->objects;
  const MapObject& locked = objects[test::kFirstMoverObject + test::kLockedDoor];
  EXPECT_EQ(locked.area_kind, 8u);
  EXPECT_EQ(mover_travel(locked), 128);
  EXPECT_EQ(objects[test::kFirstMoverObject + test::kWaitingDoorA].group_index, 1);
  // A group index of -1 puts the rising door in no group.
  EXPECT_EQ(objects[test::kFirstMoverObject + test::kRisingDoor].group_index, -1);
  ASSERT_EQ(m.level().map_objects->records_32.size(), 2u);
  // records_32 has two records; the waiting doors' group 1 reads back with bit number 1 and wait
  // set.
  const MoverGroup waiting = decode_mover_group(m.level().map_objects->records_32[1]);
  EXPECT_EQ(waiting.bit_number, 1u);
  EXPECT_EQ(waiting.wait, 1u);
  const std::vector<TriggerBox>& triggers = m.level().map_objects->trigger_boxes;
  ASSERT_EQ(triggers.size(), std::size(test::kTriggerKinds));
  EXPECT_EQ(triggers[0].parameter, test::kExitTargetMap);
  EXPECT_EQ(triggers[4].parameter, test::kDamageZoneDamage);
  EXPECT_EQ(world.actors.at(test::kCrateActor).active, 1);
  EXPECT_EQ(world.actors.at(test::kGuardActor).active, 1);
  EXPECT_FALSE(m.level().polygon_1011_tree.nodes.empty());
  EXPECT_NE(world.player.box_index, kNoIndex);
}

}  // namespace
}  // namespace vb
