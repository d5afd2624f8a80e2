/*
 * Tests moving objects on the mechanics level: the kind table giving direction, speed, sound and
 * return for each kind, how a touch starts a delay after which a mover opens, travels and stays or
 * comes back, lifts carrying the player and projectiles, a closing door meeting the player, key
 * cards, waiting groups, unknown kinds, blocked moves and bad indices. set_mover and touch_door
 * put a mover or the player into a chosen position before the full tick, update_moving_objects or
 * move_box_against_level runs.
 */
#include "world/movers/moving_objects.h"

#include <gtest/gtest.h>

#include "level/bbox_tree_builders.h"
#include "mechanics_fixture.h"

namespace vb {
namespace {

namespace sound = test::mechanics_sound;
using test::Mechanics;

const MovingObjectState& mover(Mechanics& m, std::uint32_t j) { return m.world().moving_objects.at(j); }
const MovingObjectBox& mover_box(Mechanics& m, std::uint32_t j) { return m.world().moving_object_boxes.at(j); }

// Puts mover j in a state at an offset, its box where the offset puts it.
void set_mover(Mechanics& m, std::uint32_t j, MovingObjectPhase phase, float offset) {
  MovingObjectState& state = m.world().moving_objects.at(j);
  state.state = phase;
  state.offset = offset;
  MovingObjectBox& box = m.world().moving_object_boxes.at(j);
  // The box is rebuilt from its map object at the new offset, so state and box agree; changing
  // only the offset would leave the box where the old state put it.
  box = placed_moving_object_box(m.level().map_objects->objects.at(box.map_object), box.map_object, offset);
}

// Stands the player against the -x face of a door slab whose x range starts at 3200.
void touch_door(Mechanics& m, float y) { m.put_player({3200 - 16, y, 256}); }

TEST(MovingObjects, KindTables) {
  struct Case {
    std::uint8_t kind;
    Vec3 direction;
    float speed;
    std::optional<SoundRole> sound;
    bool returns;
  };
  // Only kinds 26, 28 and 30 return on their own; 54, 60, 70, 76 and kinds not in the table, such
  // as 0, 17, 18 and 80, give no direction, speed 4 and no sound.
  const Case cases[] = {
      {16, {0, 0, -1}, 4, SoundRole::drzwi_standard, false},
      {24, {0, 0, 1}, 4, SoundRole::winda_standard, false},
      {26, {0, 0, -1}, 4, SoundRole::winda_standard, true},
      {28, {0, 0, 1}, 4, SoundRole::winda_standard, true},
      {30, {0, 0, -1}, 4, SoundRole::winda_standard, true},
      {34, {0, -1, 0}, 4, SoundRole::drzwi_standard, false},
      {38, {0, 1, 0}, 4, SoundRole::drzwi_standard, false},
      {44, {-1, 0, 0}, 4, SoundRole::drzwi_standard, false},
      {52, {0, -1, 0}, 1, SoundRole::przelacznik_standard, false},
      {54, {}, 4, std::nullopt, false},
      {56, {0, 1, 0}, 1, SoundRole::przelacznik_standard, false},
      {58, {1, 0, 0}, 1, SoundRole::przelacznik_standard, false},
      {60, {}, 4, std::nullopt, false},
      {62, {-1, 0, 0}, 1, SoundRole::przelacznik_standard, false},
      {68, {0, -1, 0}, 1, SoundRole::przelacznik_standard, false},
      {70, {}, 4, std::nullopt, false},
      {74, {1, 0, 0}, 1, SoundRole::przelacznik_standard, false},
      {76, {}, 4, std::nullopt, false},
      {78, {-1, 0, 0}, 1, SoundRole::przelacznik_standard, false},
      {17, {}, 4, std::nullopt, false},
      {18, {}, 4, std::nullopt, false},
      {80, {}, 4, std::nullopt, false},
      {0, {}, 4, std::nullopt, false},
  };
  for (const Case& c : cases) {
    const MoverKind kind = mover_kind(c.kind);
    EXPECT_EQ(kind.direction, c.direction) << int(c.kind);
    EXPECT_EQ(kind.speed, c.speed) << int(c.kind);
    EXPECT_EQ(kind.sound, c.sound) << int(c.kind);
    EXPECT_EQ(kind.returns, c.returns) << int(c.kind);
  }
}

TEST(MovingObjects, ATouchedDoorOpensFifteenTicksLaterTravelsAndStaysOpen) {
  Mechanics m;
  touch_door(m, 128);
  const Box3 closed = map_object_bounds(m.level().map_objects->objects[test::kFirstMoverObject + test::kRisingDoor]);
  m.tick();
  // The touching tick loads the timer with kMoverDelay, and it counts down once per tick even with
  // the player gone.
  EXPECT_EQ(mover(m, test::kRisingDoor).timer, kMoverDelay);
  m.put_player({3100, 128, 256});  // gone: the count goes on
  m.ticks(14);
  EXPECT_EQ(mover(m, test::kRisingDoor).state, MovingObjectPhase::closed);
  // Fourteen more ticks bring the timer to 1 while still closed, so the door opens on the
  // fifteenth tick after the touch.
  EXPECT_EQ(mover(m, test::kRisingDoor).timer, 1u);
  m.tick();
  EXPECT_EQ(mover(m, test::kRisingDoor).state, MovingObjectPhase::opening);
  EXPECT_EQ(mover(m, test::kRisingDoor).sound, (SoundSlot{1, sound::door, 255}));
  // The offset is still 0 on the tick the door starts opening; travel begins on the next tick.
  EXPECT_EQ(mover(m, test::kRisingDoor).offset, 0.0f);
  m.tick();
  EXPECT_EQ(mover(m, test::kRisingDoor).offset, 4.0f);
  // At offset 4 the box is the closed bounds shifted by -4 in z and padded by 1.01 on both ends.
  EXPECT_EQ(mover_box(m, test::kRisingDoor).min[2], closed.min_z - 4 - 1.01f);
  EXPECT_EQ(mover_box(m, test::kRisingDoor).max[2], closed.max_z - 4 + 1.01f);
  // Together with the first travel tick, 31 more make 32 ticks of 4, the door's full 128.
  m.ticks(31);  // 128 units at 4 per tick
  EXPECT_EQ(mover(m, test::kRisingDoor).state, MovingObjectPhase::open);
  EXPECT_EQ(mover(m, test::kRisingDoor).offset, 128.0f);
  m.ticks(40);
  EXPECT_EQ(mover(m, test::kRisingDoor).state, MovingObjectPhase::open);  // a door waits for a touch
  // The stamp stays 1: no further sound is started after the opening one.
  EXPECT_EQ(mover(m, test::kRisingDoor).sound.stamp, 1u);
}

TEST(MovingObjects, ALiftReturnsOnItsOwnAndCarriesThePlayer) {
  Mechanics m;
  m.put_player({3520, 128, 240});
  m.ticks(3);
  ASSERT_NEAR(m.player().position[2], 240, 0.1f);
  // Standing on the lift counts as a touch, so after 3 ticks the timer has counted down twice.
  ASSERT_EQ(mover(m, test::kLiftUp).timer, kMoverDelay - 2);  // touched by the player on it
  m.ticks(kMoverDelay - 2);
  EXPECT_EQ(mover(m, test::kLiftUp).state, MovingObjectPhase::opening);
  EXPECT_EQ(mover(m, test::kLiftUp).sound.sound, sound::lift);
  m.ticks(24);
  EXPECT_EQ(mover(m, test::kLiftUp).state, MovingObjectPhase::open);
  // The lift's travel of 96 takes the player from z 240 to 144 while he stays on the ground.
  EXPECT_NEAR(m.player().position[2], 240 - 96, 0.5f);
  EXPECT_EQ(m.player().on_ground, 1);
  // After its own delay the lift starts back without a touch and the player rides it down to 240.
  m.ticks(kMoverDelay + 1);  // the lift's own delay, then it goes down again
  EXPECT_EQ(mover(m, test::kLiftUp).state, MovingObjectPhase::closing);
  m.ticks(30);
  EXPECT_EQ(mover(m, test::kLiftUp).state, MovingObjectPhase::closed);
  EXPECT_NEAR(m.player().position[2], 240, 0.5f);
}

TEST(MovingObjects, ALiftCarriesABouncingProjectileAndStopsAnother) {
  Mechanics m;
  const MovingObjectBox lift = mover_box(m, test::kLiftUp);  // its top face is at z 240
  allocate_pool_slot(m.world().projectiles, Projectile{test::kGrenadeTool, 5, 0, {3500, 100, 239}, {}});
  allocate_pool_slot(m.world().projectiles, Projectile{test::kBulletTool, 5, 0, {3540, 100, 239}, {}});
  allocate_pool_slot(m.world().projectiles, Projectile{test::kBulletTool, 5, 0, {3540, 100, 200}, {}});
  const std::uint32_t events = m.world().sound_events.next;
  // The lift top is at z 240; the grenade at 239 bounces, the bullet at 3540, 239 is destroyed and
  // the bullet at z 200 is out of reach.
  ASSERT_TRUE(move_box_against_level(m.resources(), m.level(), m.world(), lift, {0, 0, -4}));
  const Projectile& grenade = m.world().projectiles.slots[0].record;
  ASSERT_TRUE(pool_slot_live(m.world().projectiles, 0));
  // Carried up with the platform, then off it at the mirrored relative speed, halved.
  const float d = -4.0625f;
  // With d = -4.0625, up = 4.0625 * -0.5 - 4.0625 = -6.09375, and the position then is 240 + d +
  // up / 32, about 235.747.
  const float up = (0 - d) * -0.5f + d;
  EXPECT_FLOAT_EQ(grenade.velocity[2], up);
  EXPECT_NEAR(grenade.position[2], 240 + d + up * 0.03125f, 1e-3f);
  EXPECT_NE(m.world().sound_events.next, events);  // its bounce sounds
  // The destroyed bullet leaves one impact on the lift's map object and polygon, owned by no
  // entity and keeping shooter 5.
  ASSERT_FALSE(pool_slot_live(m.world().projectiles, 1));
  ASSERT_EQ(m.world().hits.size(), 1u);
  const ImpactRecord& hit = m.world().hits[0];
  EXPECT_EQ(hit.map_object, test::kFirstMoverObject + test::kLiftUp);
  EXPECT_NE(hit.polygon, kNoIndex);
  EXPECT_EQ(hit.hit_owner, kNoIndex);
  EXPECT_EQ(hit.shooter, 5u);
  EXPECT_NEAR(hit.point[2], 240 + d, 1e-3f);
  EXPECT_TRUE(pool_slot_live(m.world().projectiles, 2));  // out of reach
  EXPECT_EQ(m.world().projectiles.slots[2].record.position[2], 200.0f);
}

TEST(MovingObjects, ADoorClosingOnThePlayerAgainstTheFloorReverses) {
  Mechanics m;
  // At offset 70 the closing door's bottom is 6 units above the player's head.
  set_mover(m, test::kRisingDoor, MovingObjectPhase::closing, 70);  // its bottom 6 above his head
  m.put_player({3208, 128, 256});
  m.ticks(3);
  EXPECT_EQ(mover(m, test::kRisingDoor).state, MovingObjectPhase::opening);
  EXPECT_EQ(mover(m, test::kRisingDoor).sound, (SoundSlot{1, sound::door, 255}));
  EXPECT_NEAR(m.player().position[2], 256, 0.1f);
  // The door reversed to opening rather than pressing the player into the floor; an offset of at
  // least 62 means it came down at most 8.
  EXPECT_GE(mover(m, test::kRisingDoor).offset, 62.0f);
}

TEST(MovingObjects, ADoorClosingOnThePlayerPushesHimWhenHeCanGiveWay) {
  Mechanics m;
  // The sliding door moves towards -y when it opens, so it closes towards +y.
  set_mover(m, test::kSlidingDoor, MovingObjectPhase::closing, 100);  // its +y face at 348
  m.put_player({3208, 348 + 14.5f, 256});
  m.tick();
  EXPECT_EQ(mover(m, test::kSlidingDoor).state, MovingObjectPhase::closing);
  EXPECT_EQ(mover(m, test::kSlidingDoor).offset, 96.0f);
  // One tick closes the door by 4, from offset 100 to 96, moving its face to 352, and the player
  // is pushed to 352 + 14 with his entity box moved along.
  EXPECT_NEAR(m.player().position[1], 352 + 14, 0.2f);
  const EntityBox& box = m.world().entity_boxes.at(m.player().box_index);
  EXPECT_EQ(box.min[1], m.player().position[1] - 14);
}

TEST(MovingObjects, ALockedDoorNeedsItsKeyCard) {
  Mechanics m;
  // A known tick shows that key_message_tick takes the tick of the touch.
  m.world().tick = 5000;
  touch_door(m, 640);
  m.tick();
  EXPECT_EQ(m.player().key_message, ToolType::karta_a);
  EXPECT_EQ(m.player().key_message_tick, 5000u);
  m.ticks(20);
  EXPECT_EQ(mover(m, test::kLockedDoor).state, MovingObjectPhase::closed);
  // Without the card no touch is counted, so the timer stays 0 after 20 ticks.
  EXPECT_EQ(mover(m, test::kLockedDoor).timer, 0u);
  // Giving the card lets the next touch load the delay.
  m.player().inventory[static_cast<std::size_t>(ToolType::karta_a)] = 1;
  m.tick();
  EXPECT_EQ(mover(m, test::kLockedDoor).timer, kMoverDelay);
}

TEST(MovingObjects, AWaitingGroupIgnoresTouchesAndStartsWithItsStarter) {
  Mechanics m;
  // Touching waiting door A itself for 20 ticks starts nothing.
  m.put_player({3904 - 16, 128, 256});
  m.ticks(20);
  EXPECT_EQ(mover(m, test::kWaitingDoorA).state, MovingObjectPhase::closed);
  EXPECT_EQ(mover(m, test::kWaitingDoorA).timer, 0u);
  touch_door(m, 896);
  m.ticks(kMoverDelay + 1);  // the touch, then the starter's delay
  EXPECT_EQ(mover(m, test::kGroupStarter).state, MovingObjectPhase::opening);
  // When the starter opens, each member of its group gets kMoverDelay and opens that many ticks
  // later.
  EXPECT_EQ(mover(m, test::kWaitingDoorA).timer, kMoverDelay);
  EXPECT_EQ(mover(m, test::kWaitingDoorB).timer, kMoverDelay);
  EXPECT_EQ(mover(m, test::kRisingDoor).timer, 0u);  // not of the group
  m.ticks(kMoverDelay);
  EXPECT_EQ(mover(m, test::kWaitingDoorA).state, MovingObjectPhase::opening);
  EXPECT_EQ(mover(m, test::kWaitingDoorB).state, MovingObjectPhase::opening);
}

TEST(MovingObjects, AMoverOfNoKnownKindRunsItsStatesWithoutMovingOrSounding) {
  Mechanics m;
  const MovingObjectBox still = mover_box(m, test::kStillMover);
  m.put_player({3700 - 16, 896, 256});
  m.ticks(kMoverDelay + 1);
  EXPECT_EQ(mover(m, test::kStillMover).state, MovingObjectPhase::opening);
  m.ticks(32);
  EXPECT_EQ(mover(m, test::kStillMover).state, MovingObjectPhase::open);
  EXPECT_EQ(mover(m, test::kStillMover).offset, 128.0f);
  // The offset runs to 128 as for any mover, but the box never moves and no sound stamp is set.
  EXPECT_EQ(mover_box(m, test::kStillMover), still);
  EXPECT_EQ(mover(m, test::kStillMover).sound.stamp, 0u);
}

TEST(MovingObjects, FiveEntitiesInTheWayBlockTheMove) {
  Mechanics m;
  const MovingObjectBox lift = mover_box(m, test::kLiftUp);
  const std::size_t base = m.world().entity_boxes.size();
  for (std::uint32_t n = 0; n < 5; ++n) {
    // Five 8-wide boxes at x 3466, 3490, 3514, 3538 and 3562, each with its top at 239.9 just
    // under the lift's top face.
    const float x = 3466 + 24 * static_cast<float>(n);
    m.world().entity_boxes.push_back(EntityBox{{x, 180, 200}, {x + 8, 188, 239.9f}, kNoIndex});
  }
  EXPECT_FALSE(move_box_against_level(m.resources(), m.level(), m.world(), lift, {0, 0, -4}));
  m.world().entity_boxes.pop_back();
  EXPECT_TRUE(move_box_against_level(m.resources(), m.level(), m.world(), lift, {0, 0, -4}));
  for (std::size_t i = base; i < m.world().entity_boxes.size(); ++i) {
    // Each of the four pushed boxes ends with its top at 239.9 - 4.0625 + 0.1 = 235.9375, flush
    // with the lift's moved face at 240 - 4.0625.
    EXPECT_NEAR(m.world().entity_boxes[i].max[2], 239.9f - 4.0625f + 0.1f, 0.02f) << i;
  }
}

TEST(MovingObjects, AnUnsafeGroupOrObjectIndexMovesNothingElse) {
  Mechanics m;
  // A box naming no map object is left alone.
  m.world().moving_object_boxes.at(test::kStillMover).map_object = 100000;
  const MovingObjectBox broken = mover_box(m, test::kStillMover);
  m.ticks(3);
  EXPECT_EQ(mover_box(m, test::kStillMover), broken);
}

TEST(MovingObjects, OnlyGroupIndicesFrom0To31AreStartedByTheirGroup) {
  // The starter's record raises bit 8. Group indices 40 and -24 name no record and no bit:
  // taken modulo 32 they would alias bit 8.
  test::LevelBuilder level;
  level.room({0, 0, 0}, {1024, 1024, 256});
  const std::int32_t starter = level.mover_group(8, false);
  level.mover({100, 64, 128}, {116, 192, 256}, 16, 128, starter);
  // Only 8 is a group from 0 to 31; 40, -24 and 32 fall outside that range and must not start with
  // the starter.
  const std::int32_t groups[] = {8, 40, -24, 32};
  std::int32_t y = 256;
  for (const std::int32_t group : groups) {
    level.mover({600, y, 128}, {616, y + 96, 256}, 16, 128, group);
    y += 160;
  }
  level.place(0, {900, 900, 256});
  test::TestGame game{test::mechanics_tables({{level, "", "tekstury = 0\n"}})};
  test::TestLevel t = test::start_test_level(game, 0, 0);
  ASSERT_EQ(t.world.moving_objects.size(), 5u);
  // A timer of 1 makes the starter open on this one update, which starts its group.
  t.world.moving_objects[0].timer = 1;
  update_moving_objects(game.resources(), t.level, t.world);
  EXPECT_EQ(t.world.moving_objects[0].state, MovingObjectPhase::opening);
  EXPECT_EQ(t.world.moving_objects[1].timer, kMoverDelay);
  // moving_objects[j] was placed with groups[j - 1], since mover 0 is the starter.
  for (std::size_t j = 2; j < 5; ++j) EXPECT_EQ(t.world.moving_objects[j].timer, 0u) << groups[j - 1];
}

}  // namespace
}  // namespace vb
