/*
 * Checks WorldState. It covers the values make_level_world_state starts with, the fixed sizes and
 * types of its arrays and fields, and the no-index defaults of new actor and route records. It
 * also checks copying: a copy compares equal, and changing it leaves the source alone.
 * filled_world puts content in each kind of member so that deep comparison is exercised.
 */
#include "world_state/world_state.h"

#include <cstdint>
#include <type_traits>

#include <gtest/gtest.h>

namespace vb {
namespace {

TEST(WorldState, NewLevelStartsEmptyWithItsInitialValues) {
  const WorldState world = make_level_world_state(2);

  EXPECT_EQ(world.skill, 2u);
  // A new level starts at tick 4096, not 0.
  EXPECT_EQ(world.tick, 4096u);
  EXPECT_EQ(world.random_state, 0u);
  // The second shout member starts at the all-ones value that the other fields use as "no index".
  EXPECT_EQ(world.shout_state, (ShoutState{0, 0xffffffffu}));
  EXPECT_EQ(world.message_count, 0u);
  EXPECT_EQ(world.next_map_request, 0u);
  EXPECT_EQ(world.game_end_flag, 0);
  EXPECT_EQ(world.scare_mask, 0u);
  EXPECT_EQ(world.sky_shots, 0u);
  EXPECT_TRUE(world.actors.empty());
  EXPECT_TRUE(world.actor_routes.empty());
  EXPECT_TRUE(world.entity_boxes.empty());
  EXPECT_TRUE(world.hits.empty());
  EXPECT_TRUE(world.moving_objects.empty());
  EXPECT_TRUE(world.moving_object_boxes.empty());
  EXPECT_TRUE(world.disabled_polygons.words.empty());
  EXPECT_EQ(world.sound_events.next, 0u);

  const PlayerState& player = world.player;
  EXPECT_EQ(player.position, (Vec3{0, 0, 0}));
  EXPECT_EQ(player.yaw, 0.0f);
  EXPECT_EQ(player.velocity, (Vec3{0, 0, 0}));
  EXPECT_EQ(player.noclip, 0);
  EXPECT_EQ(player.invisible, 0);
  EXPECT_EQ(player.invulnerable, 0);
  EXPECT_EQ(player.health, 0);
  EXPECT_EQ(player.armour, 0);
  EXPECT_EQ(player.crouch, 0.0f);
  // 0xffffffff means the player owns no entity box yet.
  EXPECT_EQ(player.box_index, 0xffffffffu);
  for (const std::int32_t amount : player.inventory) EXPECT_EQ(amount, 0);
  EXPECT_EQ(player.inventory.size(), 35u);
  EXPECT_EQ(player.weapon_switch_timer, 12u);
  EXPECT_EQ(player.weapon_slot, ToolType::none);
  EXPECT_EQ(player.chosen_weapon_slot, ToolType::none);
  EXPECT_EQ(player.selected_item, ToolType::none);
  EXPECT_FALSE(player.death_view.has_value());
  EXPECT_FALSE(player.weapon_use.shot_counter.has_value());
  EXPECT_FALSE(player.kick_use.shot_counter.has_value());

  // Nothing is pooled, and every unwritten mark points at no box.
  EXPECT_EQ(world.projectiles, ProjectilePool{});
  EXPECT_EQ(world.flames, FlamePool{});
  EXPECT_EQ(world.birds, PerchedEntityPool{});
  EXPECT_EQ(world.rats, RoamingEntityPool{});
  for (const auto& slot : world.swirl_puffs.slots) EXPECT_EQ(slot.present, 0);
  for (const std::uint32_t word : world.sparks.occupancy) EXPECT_EQ(word, 0u);
  // The wall and blood mark rings are checked together: 64 records each, all zero, with no box.
  for (const WallMarkRing* ring : {&world.wall_marks, &world.blood_marks}) {
    EXPECT_EQ(ring->counter, 0u);
    EXPECT_EQ(ring->records.size(), 64u);
    for (const WallMark& mark : ring->records) {
      EXPECT_EQ(mark.position, (Vec3{0, 0, 0}));
      EXPECT_EQ(mark.yaw, 0.0f);
      EXPECT_EQ(mark.pitch, 0.0f);
      EXPECT_EQ(mark.box_index, 0xffffffffu);
    }
  }
  EXPECT_EQ(world.footprints.counter, 0u);
}

TEST(WorldState, FixedSizesMatchTheRecordLayout) {
  const WorldState world;
  // Each occupancy word covers 32 slots: 96 projectile slots need 3 words, 16 smoke words mean 512
  // slots, and 6 flame words mean 192 slots.
  EXPECT_EQ(world.projectiles.slots.size(), 96u);
  EXPECT_EQ(world.projectiles.occupancy.size(), 3u);
  EXPECT_EQ(world.smoke_puffs.occupancy.size(), 16u);
  EXPECT_EQ(world.flames.occupancy.size(), 6u);
  EXPECT_EQ(world.trail_puffs.slots.size(), 256u);
  EXPECT_EQ(world.birds.slots.size(), 96u);
  EXPECT_EQ(world.rats.slots.size(), 32u);
  EXPECT_EQ(world.footprints.records.size(), 32u);
  EXPECT_EQ(world.sound_events.events.size(), 80u);
  EXPECT_EQ(world.messages.size(), 8u);
  EXPECT_EQ(world.player.sound_slots.size(), 5u);
  // The static_asserts fix these types and widths at compile time.
  static_assert(std::is_same_v<decltype(WorldState::tick), std::uint32_t>);
  static_assert(std::is_same_v<decltype(PlayerState::health), std::int32_t>);
  static_assert(std::is_same_v<decltype(ActorRoute::goal_node), std::uint16_t>);
  static_assert(sizeof(ToolType) == 1);
}

TEST(WorldState, NewActorAndRouteRecordsPointAtNothing) {
  const ActorState actor;
  EXPECT_EQ(actor.active, 0);
  // A new actor uses the 32-bit sentinel 0xffffffff for its box, target and item goal, and a route
  // uses the 16-bit 0xffff for its nodes.
  EXPECT_EQ(actor.box_index, 0xffffffffu);
  EXPECT_EQ(actor.target, 0xffffffffu);
  EXPECT_EQ(actor.item_goal, 0xffffffffu);
  EXPECT_FALSE(actor.last_seen.has_value());

  const ActorRoute route;
  EXPECT_EQ(route.search_tick, 0u);
  EXPECT_EQ(route.goal_node, 0xffff);
  EXPECT_EQ(route.current_node, 0xffff);
  for (const std::uint16_t node : route.route) EXPECT_EQ(node, 0xffff);
  EXPECT_EQ(route.point_index, 0);
}

// A state with something in every list, pool, ring and optional member.
WorldState filled_world() {
  WorldState world = make_level_world_state(3);
  world.tick = 5000;
  world.random_state = 1234;
  world.player.health = 80;
  world.player.inventory[2] = 50;
  world.player.death_view = DeathView{4999, 1.0f, 0.5f, 0.25f, 0.125f};
  world.player.weapon_use.shot_counter = 3;
  ActorState actor;
  actor.active = 1;
  actor.position = {1, 2, 3};
  actor.last_seen = Vec3{4, 5, 6};
  world.actors = {actor, ActorState{}};
  world.actor_routes.resize(2);
  world.entity_boxes.push_back(EntityBox{{-1, -1, -1}, {1, 1, 1}, 0});
  world.hits.push_back(ImpactRecord{});
  world.moving_objects.push_back(MovingObjectState{MovingObjectPhase::opening, {}, 7, 2.5f});
  world.moving_object_boxes.push_back(MovingObjectBox{{0, 0, 0}, {8, 8, 8}, 4});
  // A 100-polygon mask needs 4 words. Polygon 70 is word 2, bit 6, the word that the copy test
  // clears below.
  world.disabled_polygons = make_disabled_polygon_mask(100);
  disable_polygon(world.disabled_polygons, 70);
  allocate_pool_slot(world.projectiles, Projectile{1, kPlayerOwner, 0, {1, 1, 1}, {0, 0, 9}});
  allocate_pool_slot(world.rats, Rat{});
  push_ring_record(world.footprints, Footprint{{1, 2, 3}, 0.5f, 1});
  push_message(world, "hello");
  world.sound_events.next = 5;
  return world;
}

TEST(WorldState, CopyIsEqualAndIndependent) {
  const WorldState source = filled_world();
  WorldState copy = source;
  EXPECT_EQ(copy, source);

  // Each edit changes a different kind of member: an actor field, a list length, a cleared list, a
  // mask word, an optional, a pool slot and a scalar.
  copy.actors[0].position[0] = 99;
  copy.actors.push_back(ActorState{});
  copy.entity_boxes.clear();
  copy.disabled_polygons.words[2] = 0;
  copy.player.death_view.reset();
  free_pool_slot(copy.projectiles, 0);
  copy.random_state = 7;

  EXPECT_NE(copy, source);
  // The source is compared with a freshly built filled_world, which shows that none of the edits
  // reached it.
  EXPECT_EQ(source, filled_world());
}

}  // namespace
}  // namespace vb
