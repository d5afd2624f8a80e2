#include "world/actors/actor_update.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/actor_arenas.h"
#include "support/world/actor_test_level.h"
#include "support/world/navigation_graphs.h"

namespace vb {
namespace {

EntitiesDescription two_kinds() {
  EntitiesDescription entities;
  entities.actors.push_back(test::combatant_description(1, 16));  // walks the graph
  entities.actors.push_back(test::combatant_description(0));      // stands
  return entities;
}

struct UpdateLevel : test::ActorTestLevel {
  UpdateLevel() : ActorTestLevel(arena(), two_kinds(), test::line_graph(), {400, 400, 256}) {}
  static test::LevelBuilder arena() {
    test::LevelBuilder level = test::pillar_arena(512);
    level.patrol_points({});
    return level;
  }
};

TEST(ActorUpdate, AnInactiveSlotIsSkippedWithoutTouchingTheBoxes) {
  UpdateLevel level;
  const std::uint32_t actor = level.add_actor(1, {100, 100, 256});
  level.world.actors[actor].active = 0;
  const std::vector<EntityBox> boxes = level.world.entity_boxes;
  const ActorState before = level.world.actors[actor];
  level.update(actor);
  EXPECT_EQ(level.world.entity_boxes, boxes);
  EXPECT_EQ(level.world.actors[actor], before);
}

TEST(ActorUpdate, TheOwnBoxIsReleasedAndAFreshOneAppended) {
  UpdateLevel level;
  // Boxes: the player's, then a's, then b's.
  const std::uint32_t a = level.add_actor(1, {100, 100, 256});
  const std::uint32_t b = level.add_actor(1, {300, 100, 256});
  ASSERT_EQ(level.world.actors[a].box_index, 1u);
  level.update(a);
  // b's box moved into a's old place; a's new box is the last one.
  EXPECT_EQ(level.world.actors[b].box_index, 1u);
  EXPECT_EQ(level.world.entity_boxes[1].owner, b);
  EXPECT_EQ(level.world.actors[a].box_index, 2u);
  EXPECT_EQ(level.world.entity_boxes[2].owner, a);
  EXPECT_EQ(level.world.entity_boxes.size(), 3u);
  // The last box: nothing else moves.
  level.update(a);
  EXPECT_EQ(level.world.actors[a].box_index, 2u);
  EXPECT_EQ(level.world.actors[b].box_index, 1u);
  // The player's box moves into the place of a released first box.
  level.world.entity_boxes[0].owner = a;
  level.world.entity_boxes[2].owner = kPlayerOwner;
  level.world.actors[a].box_index = 0;
  level.world.player.box_index = 2;
  level.update(a);
  EXPECT_EQ(level.world.player.box_index, 0u);
  EXPECT_EQ(level.world.entity_boxes[0].owner, kPlayerOwner);
}

TEST(ActorUpdate, CountsTheOperationsTicksAndClearsTheHitMark) {
  UpdateLevel level;
  const std::uint32_t actor = level.add_actor(1, {100, 100, 256});
  level.world.actors[actor].hit_this_tick = 1;
  level.world.actors[actor].operation_ticks = 7;
  level.update(actor);
  EXPECT_EQ(level.world.actors[actor].operation_ticks, 8u);
  EXPECT_EQ(level.world.actors[actor].hit_this_tick, 0);
  EXPECT_EQ(level.world.actors[actor].active, 1);
}

TEST(ActorUpdate, PerceptionRunsOnEverySecondTickByTheSlotsParity) {
  UpdateLevel level;
  const std::uint32_t even = level.add_actor(1, {400, 100, 256});  // slot 0, facing the player (+y)
  const std::uint32_t odd = level.add_actor(1, {380, 100, 256});   // slot 1
  level.update(even);  // tick 4096: slot 0 looks
  level.update(odd);
  EXPECT_EQ(level.world.actors[even].sees_target, 1);
  EXPECT_EQ(level.world.actors[even].target, kPlayerOwner);
  EXPECT_EQ(level.world.actors[odd].sees_target, 0);
  EXPECT_EQ(level.world.actors[odd].target, kNoIndex);
  // Out of sight on the next tick: slot 0 does not look again and keeps what it saw.
  level.world.player.invisible = 1;
  level.world.tick += 1;
  level.update(even);
  level.update(odd);
  EXPECT_EQ(level.world.actors[even].sees_target, 1);
  EXPECT_EQ(level.world.actors[odd].target, kPlayerOwner);
  EXPECT_EQ(level.world.actors[odd].sees_target, 0);
}

TEST(ActorUpdate, TheRouteRecordIsWrittenBackOnlyForANavigatingActor) {
  UpdateLevel level;
  const std::uint32_t walker = level.add_actor(0, {128, 256, 256}, 0, 0);
  level.update(walker);
  EXPECT_EQ(level.world.actor_routes[0].current_node, 1);
  // Without a record (an emitted actor, say) the graph stages do not run, the others do.
  const std::uint32_t stray = level.add_actor(0, {192, 300, 256}, 0, 7);
  level.world.actors[stray].hit_this_tick = 1;
  level.world.tick += 1;  // slot 1 perceives on odd ticks
  level.update(stray);
  EXPECT_EQ(level.world.actor_routes.size(), 1u);
  EXPECT_EQ(level.world.actors[stray].hit_this_tick, 0);
  EXPECT_EQ(level.world.actors[stray].target, kPlayerOwner);
}

TEST(ActorUpdate, AnActorOutsideItsDescriptionIsLeftAlone) {
  // Indices from a damaged save: a description or an operation the level does not have.
  for (const auto& [description, operation] : {std::pair{5u, 0u}, std::pair{1u, 3u}}) {
    UpdateLevel level;
    const std::uint32_t actor = level.add_actor(1, {100, 100, 256});
    level.world.actors[actor].description = description;
    level.world.actors[actor].operation = operation;
    const WorldState before = level.world;
    level.update(actor);
    EXPECT_EQ(level.world, before) << description << " " << operation;
  }
}

TEST(ActorUpdate, TheTickUpdatesEveryActorInItsPhase) {
  UpdateLevel level;
  const std::uint32_t a = level.add_actor(1, {100, 100, 256});
  const std::uint32_t b = level.add_actor(1, {300, 100, 256});
  level.tick();
  EXPECT_EQ(level.world.actors[a].operation_ticks, 1u);
  EXPECT_EQ(level.world.actors[b].operation_ticks, 1u);
  EXPECT_EQ(level.world.tick, kFirstTick + 1);
}

}  // namespace
}  // namespace vb
