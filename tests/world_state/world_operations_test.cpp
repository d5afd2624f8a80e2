/*
 * Checks world_state operations. remove_entity_box moves the last box into the removed index and
 * updates the box_index of that box's owner, whether the player (kPlayerOwner) or an active actor
 * chosen by owner index. push_message writes into an 8-entry ring and cuts texts to 128
 * characters. push_ring_record stores record n at n modulo the ring size. A disabled-polygon mask
 * holds one bit per polygon, 32 per word.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "world_state/world_state.h"

namespace vb {
namespace {

// Only the owner matters in these tests; every box has the same unit extent.
EntityBox box_of(std::uint32_t owner) { return EntityBox{{0, 0, 0}, {1, 1, 1}, owner}; }

// Three actors (1 inactive) and the player own boxes 0..3 in the order given.
WorldState world_with_boxes(std::uint32_t last_owner) {
  WorldState world = make_level_world_state(0);
  world.actors.resize(3);
  world.actors[0].active = 1;
  world.actors[2].active = 1;
  // Actor 1 is inactive, and its box_index of 77 is a marker that shows whether anything writes to
  // it.
  world.actors[1].box_index = 77;
  world.entity_boxes = {box_of(0), box_of(2), box_of(kPlayerOwner), box_of(last_owner)};
  world.actors[0].box_index = 0;
  world.actors[2].box_index = 1;
  world.player.box_index = 2;
  return world;
}

TEST(RemoveEntityBox, MovesTheLastBoxAndFixesItsOwner) {
  {
    WorldState world = world_with_boxes(kPlayerOwner);
    // Removing box 0 moves box 3, owned by the player, into index 0, so player.box_index becomes
    // 0.
    remove_entity_box(world, 0);
    EXPECT_EQ(world.entity_boxes.size(), 3u);
    EXPECT_EQ(world.entity_boxes[0].owner, kPlayerOwner);
    EXPECT_EQ(world.player.box_index, 0u);
    EXPECT_EQ(world.actors[0].box_index, 0u);  // the removed owner is the caller's to clear
  }
  {
    WorldState world = world_with_boxes(2);
    remove_entity_box(world, 0);
    // When the moved box belongs to active actor 2, that actor's box_index follows it to 0.
    EXPECT_EQ(world.actors[2].box_index, 0u);
  }
  {
    WorldState world = world_with_boxes(1);  // an inactive owner keeps its old value
    remove_entity_box(world, 1);
    EXPECT_EQ(world.entity_boxes[1].owner, 1u);
    EXPECT_EQ(world.actors[1].box_index, 77u);
  }
  {
    // Owner 40 is beyond the three actors, so no box_index is updated, but the box still moves.
    WorldState world = world_with_boxes(40);  // no such actor: the box still moves
    remove_entity_box(world, 1);
    EXPECT_EQ(world.entity_boxes.size(), 3u);
    EXPECT_EQ(world.entity_boxes[1].owner, 40u);
  }
}

TEST(RemoveEntityBox, LastOrMissingIndexMovesNothing) {
  WorldState world = world_with_boxes(0);
  const WorldState before = world;
  // Index 4 is past the end and kNoIndex names no box; both calls leave the world unchanged.
  remove_entity_box(world, 4);
  remove_entity_box(world, kNoIndex);
  EXPECT_EQ(world, before);

  // Removing the last index just shortens the list, with no owner to update.
  remove_entity_box(world, 3);
  EXPECT_EQ(world.entity_boxes.size(), 3u);
  EXPECT_EQ(world.actors, before.actors);
  EXPECT_EQ(world.player, before.player);
}

TEST(PushMessage, NinthOverwritesFirstAndLongTextsAreCut) {
  WorldState world = make_level_world_state(0);
  // Nine messages go into the 8-entry ring: message 8 lands at 8 mod 8 = 0, and message_count
  // keeps counting to 9.
  for (int i = 0; i < 9; ++i) {
    world.tick = 5000 + static_cast<std::uint32_t>(i);
    push_message(world, "message " + std::to_string(i));
  }
  EXPECT_EQ(world.message_count, 9u);
  EXPECT_EQ(message_text(world.messages[0]), "message 8");
  EXPECT_EQ(world.messages[0].tick, 5008u);
  EXPECT_EQ(message_text(world.messages[1]), "message 1");

  const std::string long_text(130, 'x');
  // The tenth message goes to 9 mod 8 = 1 and keeps only its first 128 characters.
  push_message(world, long_text);
  EXPECT_EQ(message_text(world.messages[1]), long_text.substr(0, 128));

  push_message(world, "short");  // the rest of an earlier text is cleared
  EXPECT_EQ(message_text(world.messages[2]), "short");
  EXPECT_EQ(world.messages[2].text[127], '\0');
}

TEST(WorldRingAndMask, RingCounterKeepsCountingAndMaskHasOneBitPerPolygon) {
  FootprintRing ring;
  // With 34 records in a 32-entry ring, records 32 and 33 overwrite indices 0 and 1, index 2 still
  // holds record 2, and the counter reads 34.
  for (std::uint32_t i = 0; i < 34; ++i) push_ring_record(ring, Footprint{{float(i), 0, 0}, 0, 0});
  EXPECT_EQ(ring.counter, 34u);
  EXPECT_EQ(ring.records[0].position[0], 32.0f);
  EXPECT_EQ(ring.records[1].position[0], 33.0f);
  EXPECT_EQ(ring.records[2].position[0], 2.0f);

  // The word count is the polygon count divided by 32, rounded up: 0 gives 0, 32 gives 1 and 33
  // gives 2.
  EXPECT_EQ(make_disabled_polygon_mask(0).words.size(), 0u);
  EXPECT_EQ(make_disabled_polygon_mask(32).words.size(), 1u);
  DisabledPolygonMask mask = make_disabled_polygon_mask(33);
  ASSERT_EQ(mask.words.size(), 2u);
  // Polygon 32 is word 1, bit 0, and polygon 5 is word 0, bit 5. Polygon 64 is outside the
  // 33-polygon level and is ignored.
  disable_polygon(mask, 32);
  disable_polygon(mask, 5);
  disable_polygon(mask, 64);  // beyond the level
  EXPECT_EQ(mask.words[0], 1u << 5);
  EXPECT_EQ(mask.words[1], 1u);
  EXPECT_TRUE(polygon_disabled(mask, 32));
  // Polygon 33 lies inside an existing word but was never disabled.
  EXPECT_FALSE(polygon_disabled(mask, 33));
  EXPECT_FALSE(polygon_disabled(mask, 64));
}

}  // namespace
}  // namespace vb
