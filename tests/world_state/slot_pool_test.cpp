/*
 * Checks the slot pools. Allocation finds the first occupancy word that is not full and takes its
 * lowest clear bit, so the slot index is word × 32 + bit. Freeing clears the bit and the present
 * flag but keeps the record and generation. Each allocation increments the generation, which wraps
 * at 32 bits. A walk visits, in index order, only the slots whose bit and present flag are both
 * set, and it skips slots freed during the walk.
 */
#include "world_state/slot_pool.h"

#include <cstdint>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "world_state/effect_records.h"

namespace vb {
namespace {

TEST(SlotPool, AllocationTakesTheLowestClearBitOfTheFirstWordNotFull) {
  FlamePool pool;
  pool.occupancy[0] = 0xffffffffu;
  pool.occupancy[1] = 0xffffffffu;
  // 0xfffffff7 has only bit 3 clear, so the slot taken is 2 × 32 + 3 = 67.
  pool.occupancy[2] = 0xfffffff7u;
  const Flame flame{7, 0, {1, 2, 3}};

  EXPECT_EQ(allocate_pool_slot(pool, flame), std::optional<std::uint32_t>(67));
  EXPECT_EQ(pool.occupancy[2], 0xffffffffu);
  EXPECT_EQ(pool.slots[67].present, 1);
  EXPECT_EQ(pool.slots[67].record, flame);
  EXPECT_EQ(pool.slots[67].generation, 1u);
  // Word 2 is now full, so the next slot is word 3, bit 0, which is 96.
  EXPECT_EQ(allocate_pool_slot(pool, flame), std::optional<std::uint32_t>(96));
}

TEST(SlotPool, FreeingKeepsRecordAndGenerationAndReuseCountsAgain) {
  RipplePool pool;
  ASSERT_EQ(allocate_pool_slot(pool, PointParticle{{1, 1, 1}, 0}), std::optional<std::uint32_t>(0));
  ASSERT_EQ(allocate_pool_slot(pool, PointParticle{{2, 2, 2}, 0}), std::optional<std::uint32_t>(1));

  free_pool_slot(pool, 0);
  // Freeing slot 0 leaves only slot 1's bit set.
  EXPECT_EQ(pool.occupancy[0], 0b10u);
  EXPECT_EQ(pool.slots[0].present, 0);
  EXPECT_EQ(pool.slots[0].record.position, (Vec3{1, 1, 1}));
  EXPECT_EQ(pool.slots[0].generation, 1u);
  EXPECT_FALSE(pool_slot_live(pool, 0));
  EXPECT_TRUE(pool_slot_live(pool, 1));

  // The lowest clear bit is 0 again, so slot 0 is reused and its generation goes from 1 to 2.
  ASSERT_EQ(allocate_pool_slot(pool, PointParticle{{3, 3, 3}, 0}), std::optional<std::uint32_t>(0));
  EXPECT_EQ(pool.slots[0].present, 1);
  EXPECT_EQ(pool.slots[0].record.position, (Vec3{3, 3, 3}));
  EXPECT_EQ(pool.slots[0].generation, 2u);

  // A RipplePool holds 32 slots, so index 32 is ignored. The occupancy of 0b11 reflects slot 0
  // being reallocated above.
  free_pool_slot(pool, 32);  // beyond the pool: nothing
  EXPECT_EQ(pool.occupancy[0], 0b11u);
}

TEST(SlotPool, FullPoolRefusesWithoutReplacing) {
  RipplePool pool;
  for (std::uint32_t i = 0; i < 32; ++i) {
    ASSERT_EQ(allocate_pool_slot(pool, PointParticle{{float(i), 0, 0}, 0}), std::optional<std::uint32_t>(i));
  }
  const RipplePool full = pool;
  // A full pool returns nullopt and leaves every slot and word unchanged.
  EXPECT_EQ(allocate_pool_slot(pool, PointParticle{{99, 0, 0}, 0}), std::nullopt);
  EXPECT_EQ(pool, full);
}

TEST(SlotPool, GenerationWraps) {
  RipplePool pool;
  // Allocating from generation 0xffffffff wraps the generation to 0.
  pool.slots[0].generation = 0xffffffffu;
  allocate_pool_slot(pool, PointParticle{});
  EXPECT_EQ(pool.slots[0].generation, 0u);
}

TEST(SlotPool, WalkVisitsLiveSlotsAndSkipsSlotsFreedDuringIt) {
  BubblePool pool;  // four words
  // The 40 allocations fill word 0 and bits 0 to 7 of word 1. Word 2 stays empty.
  for (int i = 0; i < 40; ++i) allocate_pool_slot(pool, PointParticle{});
  free_pool_slot(pool, 3);
  pool.slots[5].present = 0;  // bit set, flag clear: left alone
  // Word 3, bit 4 is slot 96 + 4 = 100. Because word 2 is empty, the walk must skip past it to
  // reach this slot.
  pool.occupancy[3] = 1u << 4;  // word 2 empty, slot 100: bit set
  pool.slots[100].present = 1;

  std::vector<std::uint32_t> visited;
  for_each_live_slot(pool, [&](std::uint32_t index, PointParticle& bubble) {
    visited.push_back(index);
    bubble.age += 1;
    // Freeing slot 8 while visiting slot 6 keeps 8 out of the visit list, while 7 is still
    // visited.
    if (index == 6) free_pool_slot(pool, 8);
  });

  std::vector<std::uint32_t> expected = {0, 1, 2, 4, 6, 7};
  for (std::uint32_t i = 9; i < 40; ++i) expected.push_back(i);
  expected.push_back(100);
  EXPECT_EQ(visited, expected);
  EXPECT_EQ(pool.slots[7].record.age, 1u);
  // Slot 5 was not visited, so its age stays 0.
  EXPECT_EQ(pool.slots[5].record.age, 0u);
}

}  // namespace
}  // namespace vb
