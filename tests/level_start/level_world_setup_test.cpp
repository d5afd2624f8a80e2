/*
 * Exercises setup_level_world, which turns a loaded level, the game parameters, the map list, a
 * skill and an optional carried player into a fresh WorldState. SetupGame owns a test game built
 * from a list of maps, each given as a LevelBuilder plus two text fields, and its start method
 * loads one map and runs the setup on it. Each test builds its maps, starts one, then checks the
 * actors, the collision boxes, the player's state and inventory, the doors, the birds and rats,
 * the random generator's state and the first message. Some tests also check the log line the setup
 * writes.
 */
#include "level_start/level_world_setup.h"

#include <gtest/gtest.h>

#include "level_start_game.h"
#include "support/capture_output.h"
#include "world_state/world_random.h"

namespace vb {
namespace {

using test::LevelBuilder;

// Holds one test game for all the starts in a test, so a test can start several maps or skills in
// turn and compare the results.
struct SetupGame {
  test::TestGame game;
  // The game parameters text is optional; the two other setup strings are left empty.
  explicit SetupGame(std::vector<test::GameMap> maps, std::string game_params = "")
      : game(test::TestGameSetup{std::move(maps), test::level_start_entities(), std::move(game_params), "", ""}) {}

  // Loads the map afresh on each call, so repeated starts never share state; a null carried player
  // means a new player.
  WorldState start(std::uint32_t map, std::uint32_t skill, const PlayerState* carried = nullptr) {
    const LoadedLevel level = game.load(map);
    // Swallows whatever the setup prints while the call runs; the log passed in still records its
    // lines.
    test::CapturedStdout quiet;
    return setup_level_world(level, *game.resources().game_params, *game.resources().map_list, skill, carried,
                             game.log());
  }
};

// Placement 0 is the player; 1..8 enemies; 9 an enemy never removed; 10 an item; 11 a
// description without operations; 12 an enemy not in use; 13 a description out of range.
LevelBuilder crowded_room() {
  // Placement 0, the player, comes from plain_room; the places below add placements 1 to 13 in the
  // order the comment above lists.
  LevelBuilder level = test::plain_room(1024);
  // Eight enemies of description 1 along y 100, at x 100, 200, ... 800, become placements 1 to 8.
  for (std::int16_t i = 1; i <= 8; ++i) level.place(1, {static_cast<std::int16_t>(100 * i), 100, 128});
  level.place(2, {100, 300, 128});
  level.place(3, {200, 300, 128});
  level.place(4, {300, 300, 128});
  // Description 1 again but marked unused, so it is placement 12 and stays inactive whatever the
  // skill.
  level.set_in_use(level.place(1, {400, 300, 128}), 0);
  level.place(7, {500, 300, 128});
  return level;
}

TEST(SetupLevelWorld, TheSkillsPresenceMaskChoosesTheEnemies) {
  // Map 0 is a plain room and map 1 the crowded one; the parameter line gives four values, one for
  // each skill 0 to 3.
  SetupGame setup({{test::plain_room(), "", ""}, {crowded_room(), "", ""}}, "redukcja_zaludnienia 0 1 3 7\n");
  // The enemies among placements 1 to 8 that each skill keeps, indexed by skill.
  const std::vector<std::vector<std::uint32_t>> kept = {
      {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 4, 5, 6, 7, 8}, {2, 4, 6, 7, 8}, {7}};
  for (std::uint32_t skill = 0; skill < 4; ++skill) {
    // Drops earlier log lines so that only this start's line is compared below.
    setup.game.take_log();
    const WorldState world = setup.start(1, skill);
    // One actor per placement, inactive ones included.
    ASSERT_EQ(world.actors.size(), 14u);
    std::vector<std::uint32_t> active;
    for (std::uint32_t i = 1; i <= 8; ++i) {
      if (world.actors[i].active != 0) active.push_back(i);
    }
    EXPECT_EQ(active, kept[skill]) << skill;
    EXPECT_EQ(world.actors[0].active, 0);   // the player's placement
    EXPECT_EQ(world.actors[9].active, 1);   // never removed
    EXPECT_EQ(world.actors[10].active, 1);  // items are never removed
    EXPECT_EQ(world.actors[11].active, 0);
    EXPECT_EQ(world.actors[12].active, 0);
    EXPECT_EQ(world.actors[13].active, 0);
    EXPECT_EQ(world.skill, skill);
    // The count adds placement 9, which is never removed: at skill 3 only enemy 7 is kept, so the
    // line says 2 enemies.
    const std::string line = "On map 1 with skill " + std::to_string(skill) + " has " +
                             std::to_string(kept[skill].size() + 1) + " enemies";
    EXPECT_EQ(setup.game.take_log(), std::vector<std::string>{line});
  }
}

TEST(SetupLevelWorld, PlacedActorsTheirRoutesAndBoxes) {
  LevelBuilder level = test::plain_room(1024);
  // Returns the area's index; this one lies inside the room and the next one far outside it.
  const std::uint32_t inside = level.patrol_area({50, 50, 50}, {150, 150, 128});
  const std::uint32_t outside = level.patrol_area({5000, 50, 50}, {5100, 150, 128});
  level.place(1, {300, 400, 128}, 128, static_cast<std::int16_t>(outside));
  level.place(1, {300, 500, 128}, 0, static_cast<std::int16_t>(inside));  // waits for the player
  level.place(3, {600, 500, 128});
  SetupGame setup({{test::plain_room(), "", ""}, {level, "", ""}});
  // Skill 3 is the skill with the fewest enemies in the previous test; this level sets no
  // per-skill values.
  const WorldState world = setup.start(1, 3);

  const ActorState& actor = world.actors[1];
  EXPECT_EQ(actor.active, 1);
  EXPECT_EQ(actor.description, 1u);
  EXPECT_EQ(actor.position, (Vec3{300, 400, 128}));
  // The placement's yaw of 128 angle units is turned into radians.
  EXPECT_EQ(actor.yaw, 128.0f * kRadiansPerAngleUnit);
  EXPECT_EQ(actor.health, 50);
  EXPECT_EQ(actor.armour, 5);
  EXPECT_EQ(actor.ammunition, 9);
  // The route index is kept even though its area lies outside the room.
  EXPECT_EQ(actor.route_index, outside);
  EXPECT_EQ(actor.alerted, 0);
  EXPECT_EQ(actor.target, kNoIndex);
  EXPECT_EQ(actor.sound_slots[0], (SoundSlot{1, 40, 255}));
  // The placement that waits for the player starts inactive; the item gets no route.
  EXPECT_EQ(world.actors[2].active, 0);
  EXPECT_EQ(world.actors[3].active, 1);
  EXPECT_EQ(world.actors[3].route_index, kNoIndex);

  // Two value-initialised routes are set up.
  EXPECT_EQ(world.actor_routes, std::vector<ActorRoute>(2));
  // The enemy's box, then the player's (the item has none).
  ASSERT_EQ(world.entity_boxes.size(), 2u);
  // The enemy's box spans 16 units around it in x and y and 32 in z: 300 - 16 = 284 to 316, 400 -
  // 16 = 384 to 416, 128 - 32 = 96 to 160; its owner is actor index 1.
  EXPECT_EQ(world.entity_boxes[0], (EntityBox{{284, 384, 96}, {316, 416, 160}, 1}));
  EXPECT_EQ(actor.box_index, 0u);
  // The player's box comes after every actor box.
  EXPECT_EQ(world.entity_boxes[1].owner, kPlayerOwner);
  EXPECT_EQ(world.player.box_index, 1u);
}

TEST(SetupLevelWorld, ThePlayerStartsWithTheMapsInventory) {
  SetupGame setup({{test::plain_room(), "", ""}, {test::plain_room(), "", ""}});
  const WorldState world = setup.start(1, 1);
  const PlayerState& player = world.player;
  // The position and the 256-unit yaw come from the player placement that plain_room makes.
  EXPECT_EQ(player.position, (Vec3{128, 128, 128}));
  EXPECT_EQ(player.yaw, 256.0f * kRadiansPerAngleUnit);
  EXPECT_EQ(player.health, 100);
  EXPECT_EQ(player.armour, 0);
  std::array<std::int32_t, kToolTypeCount> inventory{};
  inventory[1] = 1;   // kick
  inventory[2] = 1;   // BRON_A
  inventory[3] = 1;   // BRON_B
  inventory[12] = 1;  // KARTA_A
  inventory[15] = 20;
  EXPECT_EQ(player.inventory, inventory);
  // BRON_B comes later but has no ammunition: BRON_A is taken.
  EXPECT_EQ(player.weapon_slot, ToolType::bron_a);
  EXPECT_EQ(player.chosen_weapon_slot, ToolType::bron_a);
  EXPECT_EQ(player.weapon_switch_timer, 12u);
  // The player's box spans 14 units around it in x and y, and from 64 below the position up to the
  // position: 114 to 142, and 64 to 128.
  EXPECT_EQ(world.entity_boxes.at(player.box_index), (EntityBox{{114, 114, 64}, {142, 142, 128}, kPlayerOwner}));
  // A new world starts at tick 4096 with the generator at 0.
  EXPECT_EQ(world.tick, 4096u);
  EXPECT_EQ(world.random_state, 0u);
  // The mask packs one bit per polygon into words.
  EXPECT_EQ(world.disabled_polygons.words.size(), 1u);  // six polygons
}

TEST(SetupLevelWorld, WithoutAPlayerStartThePlayerIsNowhere) {
  // An empty builder adds no player placement, unlike plain_room.
  LevelBuilder level;
  level.room({0, 0, 0}, {256, 256, 128});
  level.place(1, {100, 100, 128});
  SetupGame setup({{test::plain_room(), "", ""}, {level, "", ""}});
  const WorldState world = setup.start(1, 0);
  // With no start the player stays value-initialised and gets no box.
  EXPECT_EQ(world.player.position, (Vec3{0, 0, 0}));
  EXPECT_EQ(world.player.health, 0);
  EXPECT_EQ(world.player.box_index, kNoIndex);
  EXPECT_EQ(world.player.weapon_slot, ToolType::none);
  EXPECT_EQ(world.entity_boxes.size(), 1u);  // the enemy's
}

// Fills a carried player with values a fresh start would not give, so each check shows what is
// kept and what is reset.
PlayerState carried_player(ToolType weapon) {
  PlayerState carried;
  carried.position = Vec3{1, 2, 3};
  carried.health = 33;
  carried.armour = 44;
  carried.inventory[1] = 1;
  // Weapon 2 has a zero counter, so carrying it as the weapon tests the fallback.
  carried.inventory[2] = 0;
  carried.inventory[3] = 1;
  // Three inventory entries that the start clears, as the test's expectations show.
  carried.inventory[12] = carried.inventory[13] = carried.inventory[14] = 1;
  carried.inventory[16] = 7;
  carried.inventory[25] = 2;
  carried.weapon_slot = weapon;
  carried.selected_item = ToolType::apteczka;
  carried.acid_suit_on = 1;
  carried.infrared_on = 1;
  carried.flashlight_on = 1;
  carried.camouflage_on = 1;
  // The tick and noclip are expected back at 0 after the start.
  carried.item_change_tick = 999;
  carried.noclip = 1;
  return carried;
}

TEST(SetupLevelWorld, ACarriedPlayerKeepsHisThingsButNotTheKeyCards) {
  // Only map 2's text holds usun_zawartosc_kieszeni.
  SetupGame setup({{test::plain_room(), "", ""},
                   {test::plain_room(), "", ""},
                   {test::plain_room(), "", "usun_zawartosc_kieszeni\n"}});
  struct Case {
    ToolType carried_weapon;
    ToolType weapon;
  };
  // A carried weapon is kept only if its counter is above 0 and the type exists; otherwise the
  // kick is chosen.
  const Case cases[] = {
      {ToolType::bron_b, ToolType::bron_b},
      {ToolType::bron_a, ToolType::kick},  // its counter is 0
      {static_cast<ToolType>(200), ToolType::kick},  // no such type
  };
  for (const Case& c : cases) {
    const PlayerState carried = carried_player(c.carried_weapon);
    const WorldState world = setup.start(1, 2, &carried);
    const PlayerState& player = world.player;
    // The position always comes from the map's start, never from the carried player.
    EXPECT_EQ(player.position, (Vec3{128, 128, 128}));
    EXPECT_EQ(player.health, 33);
    EXPECT_EQ(player.armour, 44);
    std::array<std::int32_t, kToolTypeCount> inventory = carried.inventory;
    // Everything else in the carried inventory survives.
    inventory[12] = inventory[13] = inventory[14] = 0;
    EXPECT_EQ(player.inventory, inventory);
    EXPECT_EQ(player.weapon_slot, c.weapon);
    EXPECT_EQ(player.chosen_weapon_slot, c.weapon);
    EXPECT_EQ(player.selected_item, ToolType::apteczka);
    EXPECT_EQ(player.acid_suit_on, 1);
    // Night vision and the jetpack were never switched on in carried_player, so they stay off.
    EXPECT_EQ(player.night_vision_on, 0);
    EXPECT_EQ(player.infrared_on, 1);
    EXPECT_EQ(player.flashlight_on, 1);
    EXPECT_EQ(player.jetpack_on, 0);
    EXPECT_EQ(player.camouflage_on, 1);
    EXPECT_EQ(player.item_change_tick, 0u);
    EXPECT_EQ(player.noclip, 0);
  }

  // A map that empties the pockets: health and armour only.
  const PlayerState carried = carried_player(ToolType::bron_b);
  const WorldState world = setup.start(2, 2, &carried);
  EXPECT_EQ(world.player.health, 33);
  EXPECT_EQ(world.player.armour, 44);
  // On this map the inventory is what a fresh start gives, as if nothing were carried.
  EXPECT_EQ(world.player.inventory, setup.start(2, 2).player.inventory);
  EXPECT_EQ(world.player.weapon_slot, ToolType::bron_a);
  EXPECT_EQ(world.player.selected_item, ToolType::none);
  EXPECT_EQ(world.player.flashlight_on, 0);
}

TEST(SetupLevelWorld, MovingObjectsOnePerDoorOrLift) {
  LevelBuilder level = test::plain_room();
  level.door({100, 100, 64}, {116, 200, 128});
  SetupGame setup({{test::plain_room(), "", ""}, {level, "", ""}});
  const WorldState world = setup.start(1, 0);
  // One moving object for the one door, value-initialised.
  EXPECT_EQ(world.moving_objects, std::vector<MovingObjectState>(1));
  ASSERT_EQ(world.moving_object_boxes.size(), 1u);
  // The door's box is widened by 1.01 on every side; its owner is 1.
  EXPECT_EQ(world.moving_object_boxes[0],
            (MovingObjectBox{{100 - 1.01f, 100 - 1.01f, 64 - 1.01f}, {116 + 1.01f, 200 + 1.01f, 128 + 1.01f}, 1}));
}

TEST(SetupLevelWorld, BirdsAndRatsInTheirBoxes) {
  LevelBuilder level = test::plain_room(2048);
  // Kind 4 makes birds and kind 6 makes rats; here each cell is 125 by 50, as the position check
  // below shows.
  level.trigger_box({100, 100, 10}, {1100, 200, 60}, 4);  // 1000 x 100: 8 x 2 birds
  level.trigger_box({100, 300, 10}, {110, 310, 60}, 6);   // 10 x 10: one rat
  level.trigger_box({100, 400, 10}, {1100, 1400, 60}, 6);  // 1000 x 1000: 16 rats
  level.trigger_box({5000, 100, 10}, {6000, 200, 60}, 4);  // outside every map object: none
  level.trigger_box({100, 1500, 10}, {200, 1600, 60}, 5);  // another kind: none
  SetupGame setup({{test::plain_room(), "", ""}, {level, "", ""}});
  const WorldState world = setup.start(1, 0);

  // The first rat box gives group 1; every other rat counts as large.
  std::uint32_t birds = 0, rats_small = 0, rats_large = 0;
  for (const auto& slot : world.birds.slots) birds += slot.present;
  for (const auto& slot : world.rats.slots) {
    if (slot.present == 0) continue;
    (slot.record.group == 1 ? rats_small : rats_large) += 1;
    // Each filled rat slot starts at generation 1.
    EXPECT_EQ(slot.generation, 1u);
  }
  EXPECT_EQ(birds, 16u);
  EXPECT_EQ(rats_small, 1u);
  EXPECT_EQ(rats_large, 16u);

  // The first bird: five draws from the generator at 0, in the first cell.
  WorldState draws = make_level_world_state(0);
  const float d[5] = {static_cast<float>(next_random(draws)), static_cast<float>(next_random(draws)),
                      static_cast<float>(next_random(draws)), static_cast<float>(next_random(draws)),
                      static_cast<float>(next_random(draws))};
  const Bird& bird = world.birds.slots[0].record;
  // Each coordinate lies within the middle 80% of the cell: min + cell size * (cell + 0.1 + 0.8 *
  // draw / 32768); z is the box's top, 60.
  EXPECT_EQ(bird.position, (Vec3{100 + 125.0f * (0 + 0.1f + d[0] * 0.8f / 32768.0f),
                                 100 + 50.0f * (0 + 0.1f + d[1] * 0.8f / 32768.0f), 60}));
  // The draw scaled to a full circle.
  EXPECT_EQ(bird.yaw, d[2] * 6.2831855f / 32768.0f);
  // Pitch falls in 64 to 191 and the age offset in 0 to 255.
  EXPECT_EQ(bird.pitch, 64 + static_cast<std::uint32_t>(d[3]) % 128);
  EXPECT_EQ(bird.age_offset, static_cast<std::uint32_t>(d[4]) % 256);
  EXPECT_EQ(bird.group, 0);
  EXPECT_EQ(bird.age, 0);
  // The last bird sits in the eighth column of the second row.
  EXPECT_GE(world.birds.slots[15].record.position[0], 100 + 125.0f * 7);
  EXPECT_GE(world.birds.slots[15].record.position[1], 150.0f);

  // The one-rat box comes first, so slot 0 holds its rat: group 1, standing at z 60 with its
  // target on itself.
  const Rat& rat = world.rats.slots[0].record;
  EXPECT_EQ(rat.group, 1);
  EXPECT_EQ(rat.position[2], 60.0f);
  EXPECT_EQ(rat.target[0], rat.position[0]);
  EXPECT_EQ(rat.target[1], rat.position[1]);
  EXPECT_EQ(rat.vertical_speed, 0.0f);
}

TEST(SetupLevelWorld, AFullBirdPoolStillDrawsForEveryCell) {
  LevelBuilder level = test::plain_room(2048);
  // Two 8 x 8 boxes make 128 cells against 96 bird slots, three 32-bit words.
  level.trigger_box({100, 100, 10}, {700, 700, 60}, 4);  // 8 x 8
  level.trigger_box({800, 100, 10}, {1400, 700, 60}, 4);  // 8 x 8 more: 32 find no slot
  level.trigger_box({100, 800, 10}, {110, 810, 60}, 6);  // one rat after them
  SetupGame setup({{test::plain_room(), "", ""}, {level, "", ""}});
  const WorldState world = setup.start(1, 0);
  EXPECT_EQ(world.birds.occupancy, (std::array<std::uint32_t, 3>{0xffffffffu, 0xffffffffu, 0xffffffffu}));
  WorldState draws = make_level_world_state(0);
  // 128 cells * 5 draws + 3 for the rat: the states match only if the 32 cells without a slot
  // still draw.
  for (int i = 0; i < 128 * 5 + 3; ++i) next_random(draws);
  EXPECT_EQ(world.random_state, draws.random_state);
}

TEST(SetupLevelWorld, TheMapsTextIsTheFirstMessageAndStartsAreRepeatable) {
  // 140 characters, longer than a message holds.
  const std::string text(140, 'm');
  SetupGame setup({{test::plain_room(), "", ""}, {test::plain_room(), "", "gatunek_gry 2 " + text + "\n"}});
  const WorldState world = setup.start(1, 0);
  EXPECT_EQ(world.message_count, 1u);
  EXPECT_EQ(world.messages[0].tick, 4096u);
  // The text is cut to its first 128 characters, and the message is stamped with the start tick.
  EXPECT_EQ(message_text(world.messages[0]), text.substr(0, 128));
  // A second start of the same map and skill gives an equal world.
  EXPECT_EQ(setup.start(1, 0), world);
}

}  // namespace
}  // namespace vb
