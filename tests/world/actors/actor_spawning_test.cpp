/*
 * Checks the presence filter and spawn_triggered_actors. presence_mask_keeps tests a placement
 * number against the low three bits of a mask. removed_by_presence picks that mask from
 * params.redukcja_zaludnienia by skill and applies it only to combatants without zabron_redukcji.
 * spawn_triggered_actors activates the actors of placements whose patrol area the living player's
 * entity box touches. SpawnCase builds such a level, and the tests check the fields copied into
 * each actor, the entity boxes added, that a second pass changes nothing, and each condition that
 * blocks spawning.
 */
#include "world/actors/actor_spawning.h"

#include <memory>

#include <gtest/gtest.h>

#include "world/entity_boxes.h"

namespace vb {
namespace {

// Each mask's kept numbers are listed for 0..7. The loop runs to 15 and the expected list is
// doubled, so the pattern must repeat every eight placements. Mask 0 keeps all eight and mask 7
// keeps only number 7.
TEST(PresenceMask, KeptPlacementNumbersModulo8) {
  const std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>> cases = {
      {0, {0, 1, 2, 3, 4, 5, 6, 7}}, {1, {0, 1, 2, 4, 5, 6, 7}}, {2, {0, 2, 3, 4, 6, 7}}, {3, {0, 2, 4, 6, 7}},
      {4, {1, 3, 5, 7}},             {5, {1, 5, 7}},             {6, {3, 7}},             {7, {7}},
  };
  for (const auto& [mask, kept] : cases) {
    std::vector<std::uint32_t> got;
    for (std::uint32_t i = 0; i < 16; ++i) {
      if (presence_mask_keeps(mask, i)) got.push_back(i % 8);
    }
    std::vector<std::uint32_t> expected = kept;
    expected.insert(expected.end(), kept.begin(), kept.end());
    EXPECT_EQ(got, expected) << "mask " << mask;
  }
  EXPECT_TRUE(presence_mask_keeps(0xfffffff8u, 3));  // only the low three bits count
}

TEST(PresenceMask, OnlyCombatantsWithoutTheFlagAreRemoved) {
  GameParams params;
  // Indexed by skill: skill 1 gets mask 7, which drops placement 0 and keeps placement 7, and the
  // other skills get mask 0, which keeps all. The calls pass params, skill, description and
  // placement number.
  params.redukcja_zaludnienia = {0, 7, 0, 0};
  ActorDescription combatant;
  combatant.actor_type = 2;
  ActorDescription item;
  // Type 4 is left alone, while the type-2 description is removed.
  item.actor_type = 4;
  ActorDescription kept = combatant;
  kept.zabron_redukcji = 1;
  EXPECT_TRUE(removed_by_presence(params, 1, combatant, 0));
  EXPECT_FALSE(removed_by_presence(params, 1, combatant, 7));
  EXPECT_FALSE(removed_by_presence(params, 0, combatant, 0));
  EXPECT_FALSE(removed_by_presence(params, 1, item, 0));
  EXPECT_FALSE(removed_by_presence(params, 1, kept, 0));
  EXPECT_FALSE(removed_by_presence(params, 4, combatant, 0));  // no such skill: no mask
}

// Builds an animation part with liczba_obr 1 and szer_x, szer_y and szer_z all set to half; every
// description except number 2 keeps one with half 10 as its only operation.
AnimationPart box_part(std::int32_t half) {
  AnimationPart part;
  part.liczba_obr = 1;
  part.szer_x = part.szer_y = part.szer_z = half;
  return part;
}

// A level whose placements 0..3 wait for the player in the area x 0..100 (all axes); the
// player stands with his box at x 100..128.
struct SpawnCase {
  LoadedLevel level;
  WorldState world = make_level_world_state(1);
  GameParams params;

  SpawnCase() {
    auto entities = std::make_shared<EntitiesDescription>();
    // Four descriptions: 1 is a combatant with health, header_value_4, ilosc_amunicji and a sound;
    // 2 loses its only operation; 3 is a combatant with zabron_redukcji set.
    entities->actors.resize(4);
    for (ActorDescription& d : entities->actors) {
      d.operations.resize(1);
      d.operations[0].animation = box_part(10);
    }
    entities->actors[1].actor_type = 2;
    entities->actors[1].health = 70;
    entities->actors[1].header_value_4 = 30;
    entities->actors[1].ilosc_amunicji = 12;
    entities->actors[1].operations[0].sound = OptionalPart<SoundPart>{1, SoundPart{200, 0}};
    entities->actors[2].operations.clear();
    entities->actors[3].actor_type = 2;
    entities->actors[3].zabron_redukcji = 1;
    entities->actors[3].health = 10;
    level.entities = entities;
    auto placements = std::make_shared<ZpozAnt>();
    PatrolPointList area;
    area.area.centre = {50, 50, 50};
    area.area.half_extent = {50, 50, 50};
    area.area_in_use = 1;
    // Patrol list 0 holds the area in use; list 1 is the same area with area_in_use cleared, used
    // by the "area not in use" case.
    placements->patrol_lists = {area, area};
    placements->patrol_lists[1].area_in_use = 0;
    // Six placements with descriptions 1, 1, 2, 1, 3, 1. Actor slot i receives placement i, so
    // slot 2 stays empty for the missing operation, slot 3 is the combatant removed by mask 1, and
    // slot 4 is the zabron_redukcji combatant.
    for (std::uint16_t d : {1, 1, 2, 1, 3, 1}) {
      EntityPlacement p;
      p.actor_description = d;
      p.position = {10, 20, 30};
      p.angle = 256;
      p.patrol_list = 0;
      p.in_use = 1;
      placements->placements.push_back(p);
    }
    level.placements = placements;
    params.redukcja_zaludnienia = {0, 1, 0, 0};  // skill 1 removes placement 3
    world.actors.resize(6);
    world.player.health = 100;
    world.player.position = Vec3{114, 50, 100};
    // The player's box spans x 100..128 around x 114, so it meets the area's x 100 face exactly.
    // The "a hair away" case moves its min to 100.01, and then nothing spawns.
    add_player_entity_box(EntitiesDescription{}, world);
  }

  template <class Change>
  void change_placements(Change change) {
    // Copies the shared placement list, edits every placement of the copy and installs it, leaving
    // the earlier shared object as it was.
    auto placements = std::make_shared<ZpozAnt>(*level.placements);
    for (EntityPlacement& p : placements->placements) change(p);
    level.placements = placements;
  }

  void spawn() {
    GameResources resources;
    // Each call wraps params in fresh resources, so a case can change params before spawning.
    resources.game_params = std::make_shared<const GameParams>(params);
    spawn_triggered_actors(resources, level, world);
  }
};

TEST(SpawnTriggeredActors, ThePlayerTouchingTheAreaSpawnsTheWaitingActors) {
  SpawnCase c;
  c.spawn();
  const ActorState& actor = c.world.actors[0];
  EXPECT_EQ(actor.active, 1);
  EXPECT_EQ(actor.description, 1u);
  EXPECT_EQ(actor.position, (Vec3{10, 20, 30}));
  // The placement's angle 256 is scaled by kRadiansPerAngleUnit. Health, armour and ammunition
  // come from description 1's health, header_value_4 and ilosc_amunicji, and sound slot 0 comes
  // from its sound part with 200.
  EXPECT_EQ(actor.yaw, 256.0f * kRadiansPerAngleUnit);
  EXPECT_EQ(actor.health, 70);
  EXPECT_EQ(actor.armour, 30);
  EXPECT_EQ(actor.ammunition, 12);
  EXPECT_EQ(actor.alerted, 1);
  EXPECT_EQ(actor.route_index, 0u);
  EXPECT_EQ(actor.operation, 0u);
  EXPECT_EQ(actor.target, kNoIndex);
  EXPECT_EQ(actor.item_goal, kNoIndex);
  EXPECT_EQ(actor.sound_slots[0], (SoundSlot{1, 200, 255}));
  EXPECT_EQ(actor.sound_slots[1], SoundSlot{});
  // Box 0 is the player's, so the first spawned actor gets box 1, owned by actor slot 0.
  EXPECT_EQ(actor.box_index, 1u);
  EXPECT_EQ(c.world.entity_boxes[1].owner, 0u);

  EXPECT_EQ(c.world.actors[1].active, 1);
  EXPECT_EQ(c.world.actors[1].sound_slots, c.world.actors[0].sound_slots);
  EXPECT_EQ(c.world.actors[2].active, 0);  // its description has no operation
  EXPECT_EQ(c.world.actors[3].active, 0);  // removed at this skill
  EXPECT_EQ(c.world.actors[4].active, 1);  // never removed
  EXPECT_EQ(c.world.actors[4].sound_slots, ActorState{}.sound_slots);
  EXPECT_EQ(c.world.actors[5].active, 1);
  // One player box plus one box for each of the four spawned actors.
  EXPECT_EQ(c.world.entity_boxes.size(), 5u);

  // Spawned once: a second pass changes nothing.
  const WorldState after = c.world;
  c.spawn();
  EXPECT_EQ(c.world, after);
}

TEST(SpawnTriggeredActors, WhatSpawnsNothing) {
  struct Case {
    const char* name;
    void (*change)(SpawnCase&);
  };
  // Each case changes one thing in a level that otherwise spawns. "descriptions out of range" uses
  // 4, one past the four descriptions. "player without a box" only unlinks the player from its
  // box, which stays in the list.
  const Case cases[] = {
      {"dead player", [](SpawnCase& c) { c.world.player.health = 0; }},
      {"player without a box", [](SpawnCase& c) { c.world.player.box_index = kNoIndex; }},
      {"player a hair away",
       [](SpawnCase& c) {
         c.world.entity_boxes[0].min[0] = 100.01f;
       }},
      {"area not in use",
       [](SpawnCase& c) { c.change_placements([](EntityPlacement& p) { p.patrol_list = 1; }); }},
      {"no point list",
       [](SpawnCase& c) { c.change_placements([](EntityPlacement& p) { p.patrol_list = -1; }); }},
      {"placements not in use",
       [](SpawnCase& c) { c.change_placements([](EntityPlacement& p) { p.in_use = 0; }); }},
      {"descriptions out of range",
       [](SpawnCase& c) { c.change_placements([](EntityPlacement& p) { p.actor_description = 4; }); }},
      {"no actor slots", [](SpawnCase& c) { c.world.actors.clear(); }},
  };
  for (const Case& c : cases) {
    SpawnCase spawn;
    c.change(spawn);
    spawn.spawn();
    for (const ActorState& actor : spawn.world.actors) EXPECT_EQ(actor.active, 0) << c.name;
    // Only the player's box is left in every case, so no actor was given a box.
    EXPECT_EQ(spawn.world.entity_boxes.size(), 1u) << c.name;
  }
}

}  // namespace
}  // namespace vb
