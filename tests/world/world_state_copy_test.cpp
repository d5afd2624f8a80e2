/*
 * Checks copy_world_state and copy_player_state. A fresh copy equals its source and its lists have
 * capacities equal to the source's lengths. An in-place copy grows lists to exactly the needed
 * size and never shrinks their buffers. Freed slots and absent optional members are carried over.
 * Copies made over and over in a steady state make no heap allocations. The global operator new is
 * replaced to count every allocation in the program, and the steady-state test reads that counter
 * only around its own copies.
 */
#include "world/world_state_copy.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "support/world/world_driver.h"

// Counts the allocations of the whole test program; the copy tests look at the count around
// their copies only.
namespace {
// This counter is atomic and is incremented once per call to the global scalar operator new; the
// array form is routed through that same function.
std::atomic<std::size_t> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  // A zero-byte request is turned into malloc(1) so a usable pointer still comes back. If malloc
  // fails, bad_alloc is thrown, as operator new requires.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// Every replaced delete releases memory with free to match the malloc above. The sized forms
// ignore the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace vb {
namespace {

// The world has actors lists of the given length and one more entity box than actors. The polygon
// mask covers 1000 polygons, which takes 32 words because 1000 / 32 rounds up to 32. It also holds
// 100 sparks at positions (1, 2, i).
WorldState busy_world(std::size_t actors) {
  WorldState world = make_level_world_state(2);
  world.tick = 5000;
  world.random_state = 1234;
  world.player.health = 55;
  world.player.death_view = DeathView{4100, 1, 2, 3, 4};
  world.actors.resize(actors);
  for (std::size_t i = 0; i < actors; ++i) {
    world.actors[i].active = 1;
    world.actors[i].health = static_cast<std::int32_t>(i);
    world.actors[i].last_seen = Vec3{1, 2, static_cast<float>(i)};
  }
  world.actor_routes.resize(actors);
  world.entity_boxes.resize(actors + 1);
  world.hits.resize(3);
  world.moving_objects.resize(4);
  world.moving_object_boxes.resize(4);
  world.disabled_polygons = make_disabled_polygon_mask(1000);
  for (std::uint32_t i = 0; i < 100; ++i) allocate_pool_slot(world.sparks, Particle{{1, 2, static_cast<float>(i)}});
  allocate_pool_slot(world.birds, Bird{});
  push_message(world, "hello");
  world.next_map_request = 3;
  return world;
}

TEST(CopyWorldState, AFreshCopyIsEqualWithListsOfExactlyTheSourcesLengths) {
  const WorldState source = busy_world(5);
  std::optional<WorldState> target;
  copy_world_state(target, source);
  ASSERT_TRUE(target.has_value());
  EXPECT_EQ(*target, source);
  // Capacity equals length: 5 actors, 6 boxes and 32 mask words, with no growth slack.
  EXPECT_EQ(target->actors.capacity(), 5u);
  EXPECT_EQ(target->entity_boxes.capacity(), 6u);
  EXPECT_EQ(target->disabled_polygons.words.capacity(), 32u);
  EXPECT_EQ(test::hash_world_state(*target), test::hash_world_state(source));
}

TEST(CopyWorldState, InPlaceGrowsListsExactlyAndNeverShrinksThem) {
  std::optional<WorldState> target = busy_world(2);
  // Copying a 7-actor world over a 2-actor one must grow the capacity to exactly 7.
  copy_world_state(target, busy_world(7));
  EXPECT_EQ(target->actors.size(), 7u);
  EXPECT_EQ(target->actors.capacity(), 7u);
  EXPECT_EQ(*target, busy_world(7));

  // The buffer address is saved so the smaller copy below can be shown to reuse it: the size drops
  // to 3 while the capacity stays 7.
  const ActorState* buffer = target->actors.data();
  copy_world_state(target, busy_world(3));
  EXPECT_EQ(*target, busy_world(3));
  EXPECT_EQ(target->actors.capacity(), 7u);
  EXPECT_EQ(target->actors.data(), buffer);
}

TEST(CopyWorldState, FreedSlotsStayAbsentWithTheirGenerationAndOptionalMembersFollow) {
  WorldState source = busy_world(2);
  // The target starts as a copy of the unchanged source, so the copy below has to clear slot 10
  // and reset both optionals.
  std::optional<WorldState> target = source;
  free_pool_slot(source.sparks, 10);
  // Slot 10 is freed first and its record edited afterwards. The target keeps its earlier record
  // (1, 2, 10), yet the two worlds still compare equal, so the records of absent slots are neither
  // copied nor compared.
  source.sparks.slots[10].record.position = {9, 9, 9};  // stale: not copied
  source.player.death_view.reset();
  source.actors[1].last_seen.reset();
  copy_world_state(target, source);
  EXPECT_EQ(target->sparks.slots[10].present, 0);
  EXPECT_EQ(target->sparks.slots[10].generation, 1u);
  EXPECT_EQ(target->sparks.slots[10].record.position, (Vec3{1, 2, 10}));
  EXPECT_EQ(target->sparks.occupancy, source.sparks.occupancy);
  EXPECT_FALSE(target->player.death_view.has_value());
  EXPECT_FALSE(target->actors[1].last_seen.has_value());
  EXPECT_EQ(*target, source);
  EXPECT_EQ(test::hash_world_state(*target), test::hash_world_state(source));
}

// The three optionals are refilled in turn each step, the way a caller keeps previous,
// extrapolated and former states.
TEST(CopyWorldState, TheSteadyStateAllocatesNothing) {
  WorldState current = busy_world(40);
  std::optional<WorldState> previous;
  std::optional<WorldState> extrapolated;
  std::optional<WorldState> former;
  std::size_t counted = 0;
  for (int step = 0; step < 20; ++step) {
    const std::size_t before = allocations.load();
    copy_world_state(previous, current);
    // Former is first filled at step 1, the first step on which extrapolated already exists.
    if (extrapolated) copy_world_state(former, *extrapolated);
    copy_world_state(extrapolated, current);
    // Steps 0 and 1 create the three targets and so allocate. Allocations are counted only from
    // step 2 on, when every target already exists.
    if (step >= 2) counted += allocations.load() - before;
    // The world changes between steps, within the sizes it has reached.
    current.tick += 1;
    // The changes stay inside sizes already reached: the box count is unchanged, hits is resized
    // to at most 3 (busy_world starts it at 3), and one spark is freed.
    current.entity_boxes.pop_back();
    current.entity_boxes.push_back(EntityBox{});
    current.hits.resize(static_cast<std::size_t>(step % 4));
    free_pool_slot(current.sparks, static_cast<std::uint32_t>(step));
  }
  EXPECT_EQ(counted, 0u);
  // Previous and extrapolated are copied from the same current world in the same step, so they
  // must be equal.
  EXPECT_EQ(*previous, *extrapolated);
}

TEST(CopyWorldState, CopyPlayerState) {
  const WorldState source = busy_world(1);
  PlayerState player;
  copy_player_state(player, source.player);
  EXPECT_EQ(player, source.player);
}

}  // namespace
}  // namespace vb
