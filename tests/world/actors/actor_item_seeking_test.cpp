/*
 * Tests seek_items, which gives a living combatant an item actor to head for. On one draw in
 * sixteen it gathers reachable items that serve it, at most eight, and picks one with a second
 * draw. An existing goal is kept, with no draw, for as long as its item stays active. Ammunition
 * is sought only when the seeker has none, and healing only at or below a nonzero health threshold
 * and short of full health. SeekLevel places the seeker in the arena's middle with no ammunition,
 * draws_choosing finds a random state that steers both draws, and seek runs seek_items and
 * finish_actor_update and then reads back the stored goal.
 */
#include "world/actors/actor_item_seeking.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/actor_arenas.h"
#include "support/world/actor_test_level.h"
#include "world_state/world_random.h"

namespace vb {
namespace {

// Indices into seeking_entities' description list, in the order they are pushed.
constexpr std::uint32_t kSeeker = 0;
constexpr std::uint32_t kAmmunitionBox = 1;  // holds the seeker's ammunition
constexpr std::uint32_t kWeaponBox = 2;      // a weapon that fires it, with rounds
constexpr std::uint32_t kEmptyWeaponBox = 3; // the same weapon without rounds
constexpr std::uint32_t kMedkit = 4;
constexpr std::uint32_t kArmour = 5;
constexpr std::uint32_t kOtherAmmunition = 6;
constexpr std::uint32_t kNotAnItem = 7;  // holds the ammunition, but is no item
constexpr std::uint32_t kBareItem = 8;   // an item without operations

// `kind` becomes the actor type, 4 unless a case needs a non-item. The contents sit in the second
// operation after an empty one, so a search has to look past operation 0.
ActorDescription item(ToolType content, std::uint32_t ammo = 0, std::uint32_t kind = 4) {
  ActorDescription description;
  description.actor_type = kind;
  ActorOperation empty;
  ActorOperation holding;
  holding.crate_contents.present = 1;
  holding.crate_contents.part.przedmiot = static_cast<std::uint8_t>(content);
  holding.crate_contents.part.ammo = ammo;
  description.operations = {empty, holding};  // any operation counts
  return description;
}

// ammo_przedm is the index of the tool a weapon fires; the round itself gets −1 here.
ToolDescription tool(ToolType type, std::int32_t ammunition) {
  ToolDescription t;
  t.typ_przedmiotu = type;
  t.ammo_przedm = ammunition;
  return t;
}

// szukaj_amunicji 1 turns the ammunition search on, and szukaj_apteczek carries the health
// threshold.
EntitiesDescription seeking_entities(std::uint32_t health_threshold) {
  EntitiesDescription entities;
  ActorDescription seeker = test::combatant_description(1);
  seeker.szukaj_amunicji = 1;
  seeker.szukaj_apteczek = health_threshold;
  seeker.operations[0].steering.part.przedmiot = {1, {0, 0, 0, 0, 5}};  // fires tool 0
  entities.actors.push_back(seeker);
  entities.actors.push_back(item(ToolType::pocisk_a));
  entities.actors.push_back(item(ToolType::bron_b, 5));
  entities.actors.push_back(item(ToolType::bron_b, 0));
  entities.actors.push_back(item(ToolType::apteczka));
  entities.actors.push_back(item(ToolType::oslona));
  entities.actors.push_back(item(ToolType::pocisk_c));
  // kNotAnItem holds the same ammunition as kAmmunitionBox but has actor type 1.
  entities.actors.push_back(item(ToolType::pocisk_a, 0, 1));
  ActorDescription bare;
  bare.actor_type = 4;
  entities.actors.push_back(bare);
  // Tool 0: the seeker's weapon, firing tool 1; tool 2: another weapon firing tool 1 too.
  entities.tools = {tool(ToolType::bron_a, 1), tool(ToolType::pocisk_a, -1), tool(ToolType::bron_b, 1)};
  return entities;
}

struct SeekLevel : test::ActorTestLevel {
  std::uint32_t seeker;

  // The default threshold 0 never searches for healing, and ammunition 0 leaves the ammunition
  // search on.
  explicit SeekLevel(std::uint32_t health_threshold = 0)
      : ActorTestLevel(test::pillar_arena(4096), seeking_entities(health_threshold)) {
    seeker = add_actor(kSeeker, {2048, 2048, 256});
    world.actors[seeker].ammunition = 0;
  }

  // Makes the coming draws start a search and then choose entry `pick` of n candidates.
  void draws_choosing(std::uint32_t pick, std::uint32_t n) {
    // The predicate mirrors the two draws seek_items makes. The first draw's low four bits must be
    // 9 to start a search, and the second, taken modulo the candidate count, must equal `pick`.
    world.random_state = test::random_state_where(
        [&](WorldState& w) { return (next_random(w) & 15) == 9 && next_random(w) % n == pick; });
  }

  std::uint32_t seek() {
    ActorUpdate update = begin(seeker);
    seek_items(update);
    // The goal is read from world.actors once finish_actor_update has run, not from the update.
    finish_actor_update(update);
    return world.actors[seeker].item_goal;
  }
};

TEST(ActorItemSeeking, OneSearchInSixteenDraws) {
  // Low bits 9 start a search that finds the box, and 8 starts none.
  for (std::uint32_t wanted : {9u, 8u}) {
    SeekLevel level;
    const std::uint32_t box = level.add_actor(kAmmunitionBox, {2100, 2048, 256});
    level.world.random_state = test::random_state_where([&](WorldState& w) { return (next_random(w) & 15) == wanted; });
    EXPECT_EQ(level.seek(), wanted == 9 ? box : kNoIndex) << wanted;
  }
}

TEST(ActorItemSeeking, WhatServesAsAmmunition) {
  struct Case {
    std::uint32_t description;
    bool found;
  };
  // A weapon counts when it fires the seeker's ammunition tool and carries rounds: 5 in
  // kWeaponBox, 0 in kEmptyWeaponBox. Other ammunition kinds, medkits and non-items do not count.
  for (const Case& c : {Case{kAmmunitionBox, true}, Case{kWeaponBox, true}, Case{kEmptyWeaponBox, false},
                        Case{kOtherAmmunition, false}, Case{kMedkit, false}, Case{kNotAnItem, false}}) {
    SeekLevel level;
    const std::uint32_t box = level.add_actor(c.description, {2100, 2048, 256});
    level.draws_choosing(0, 1);
    EXPECT_EQ(level.seek(), c.found ? box : kNoIndex) << c.description;
  }
  // With rounds left the ammunition search does not run.
  SeekLevel level;
  level.add_actor(kAmmunitionBox, {2100, 2048, 256});
  level.world.actors[level.seeker].ammunition = 1;
  level.draws_choosing(0, 1);
  EXPECT_EQ(level.seek(), kNoIndex);
}

TEST(ActorItemSeeking, ReachIs1536OnTheGroundAnd256InHeight) {
  struct Case {
    Vec3 offset;
    bool found;
  };
  // Worked: the diagonal offset 1086, 1086 lies √(2 × 1086²) ≈ 1535.8 across, inside 1536, so the
  // ground reach is a radius. Height is checked on its own: 256 below is in, 257 above is out.
  for (const Case& c : {Case{{1536, 0, 0}, true}, Case{{1537, 0, 0}, false}, Case{{0, -1536, -256}, true},
                        Case{{0, 0, 257}, false}, Case{{-1086, 1086, 0}, true}}) {
    SeekLevel level;
    const std::uint32_t box =
        level.add_actor(kAmmunitionBox, {2048 + c.offset[0], 2048 + c.offset[1], 256 + c.offset[2]});
    level.draws_choosing(0, 1);
    EXPECT_EQ(level.seek(), c.found ? box : kNoIndex) << c.offset[0] << " " << c.offset[1] << " " << c.offset[2];
  }
}

TEST(ActorItemSeeking, OnlyTheFirstEightItemsCanBeChosen) {
  SeekLevel level;
  std::vector<std::uint32_t> boxes;
  // Boxes are 10 apart and all in reach. Choosing entry 7 of 8 yields boxes[7], so the candidate
  // list holds the first eight in actor order and the last two never enter it.
  for (int i = 0; i < 10; ++i) boxes.push_back(level.add_actor(kAmmunitionBox, {2000.0f + 10 * i, 2100, 256}));
  level.draws_choosing(7, 8);
  EXPECT_EQ(level.seek(), boxes[7]);
}

TEST(ActorItemSeeking, HealthSearchByThresholdAndFullHealth) {
  struct Case {
    std::uint32_t threshold;
    std::int32_t health;
    std::uint32_t item;
    bool found;
  };
  const std::vector<Case> cases = {
      {0, 1, kMedkit, false},    // the default threshold never searches
      {50, 50, kMedkit, true},
      {50, 51, kMedkit, false},
      {50, 50, kArmour, true},   // armour counts as healing
      {50, 50, kAmmunitionBox, false},
      {200, 100, kMedkit, false},  // at full health, whatever the threshold
  };
  for (const Case& c : cases) {
    SeekLevel level(c.threshold);
    // Ammunition 3 switches off the ammunition search, so only the health search can pick
    // anything.
    level.world.actors[level.seeker].ammunition = 3;
    level.world.actors[level.seeker].health = c.health;
    const std::uint32_t box = level.add_actor(c.item, {2100, 2048, 256});
    level.draws_choosing(0, 1);
    EXPECT_EQ(level.seek(), c.found ? box : kNoIndex) << c.threshold << " " << c.health << " " << c.item;
  }
}

TEST(ActorItemSeeking, AGoalIsKeptWhileItsItemIsThereAndDroppedWithTheRouteOnceGone) {
  SeekLevel level;
  // The seeker is given route 0, so dropping its goal can be seen to clear that route too.
  level.world.actor_routes.resize(1);
  level.world.actors[level.seeker].route_index = 0;
  const std::uint32_t box = level.add_actor(kAmmunitionBox, {2100, 2048, 256});
  level.world.actors[level.seeker].item_goal = box;
  level.world.actor_routes[0].goal_node = 3;
  level.world.actor_routes[0].route[0] = 3;
  // The saved state shows that keeping a goal makes no draw.
  const std::uint32_t state = level.world.random_state;
  EXPECT_EQ(level.seek(), box);
  EXPECT_EQ(level.world.random_state, state);  // kept without a draw
  EXPECT_EQ(level.world.actor_routes[0].goal_node, 3);

  // An item is kept as a goal whatever its operations; it is only never chosen without them.
  const std::uint32_t bare = level.add_actor(kBareItem, {2100, 2000, 256});
  level.world.actors[level.seeker].item_goal = bare;
  EXPECT_EQ(level.seek(), bare);
  EXPECT_EQ(level.world.actor_routes[0].goal_node, 3);
  level.world.actors[level.seeker].item_goal = kNoIndex;
  // With no goal, a one-candidate search picks the box, because the bare item, though active and
  // in reach, is not counted.
  level.draws_choosing(0, 1);
  EXPECT_EQ(level.seek(), box);
  level.world.actors[level.seeker].item_goal = bare;

  level.world.actors[bare].active = 0;
  // The predicate keeps any search from starting, so a kNoIndex result shows the inactive goal
  // being dropped rather than replaced.
  level.world.random_state = test::random_state_where([](WorldState& w) { return (next_random(w) & 15) != 9; });
  EXPECT_EQ(level.seek(), kNoIndex);
  EXPECT_EQ(level.world.actor_routes[0].goal_node, kNoNode);
  EXPECT_EQ(level.world.actor_routes[0].route[0], kNoNode);
}

TEST(ActorItemSeeking, DeadActorsAndOthersThanCombatantsSeekNothing) {
  SeekLevel level;
  const std::uint32_t box = level.add_actor(kAmmunitionBox, {2100, 2048, 256});
  level.world.actors[level.seeker].item_goal = box;
  // With health 0 the goal is cleared even though the draws would start a search.
  level.world.actors[level.seeker].health = 0;
  level.draws_choosing(0, 1);
  EXPECT_EQ(level.seek(), kNoIndex);

  const std::uint32_t crate = level.add_actor(kNotAnItem, {1900, 2048, 256});
  level.world.actors[crate].item_goal = box;
  // The update is read straight after seek_items, without finishing it. The type-1 actor's goal is
  // already cleared there.
  ActorUpdate update = level.begin(crate);
  seek_items(update);
  EXPECT_EQ(update.actor.item_goal, kNoIndex);
}

}  // namespace
}  // namespace vb
