/*
 * Tests update_items and the per-tick use of power-ups: keeping and cycling the selected inventory
 * item, and using health kits, armour and weapons from it. It also covers switching power-ups on
 * and off and spending their items over time. Pockets builds an ArmedWorld whose entities add
 * rounds, a pistol that fires them, armour with bohater_ma_max 150, a health kit and six power-up
 * tools. It also loads the message prefixes and sounds the tests read. Inventory slots are indexed
 * by ToolType values, which the k constants name, so a test gives an item by writing a count into
 * inventory. Results are read from the player, the message list and the last player sound.
 */
#include "world/weapons/items_and_powerups.h"

#include <cstdint>

#include <gtest/gtest.h>

#include "support/world/armed_world.h"

namespace vb {
namespace {

using test::ArmedWorld;

// Inventory indices equal to the ToolType values of the armour, health kit and power-up tools; the
// casts to ToolType below rely on this.
constexpr std::size_t kArmour = 23, kKit = 25, kJetpack = 26, kNightVision = 27, kInfrared = 28, kFlashlight = 29,
                      kCamouflage = 31, kSuit = 32;

// A pistol (BRON_A, rounds POCISK_A), armour (most 150), the health kit and the power-ups; the
// player starts with nothing but the entities' start amounts, which are 0.
struct Pockets {
  Pockets()
      : a(test::open_room(), [] {
          EntitiesDescription e = test::armed_entities();
          ToolDescription rounds = test::plain_tool(ToolType::pocisk_a);
          // The rounds are added first so that the pistol's ammo_przedm can hold their index.
          const auto rounds_index = static_cast<std::int32_t>(test::add_tool(e, rounds));
          ToolDescription pistol = test::plain_tool(ToolType::bron_a);
          pistol.nazwa = "Pistol";
          pistol.ammo_przedm = rounds_index;
          test::add_tool(e, pistol);
          ToolDescription armour = test::plain_tool(ToolType::oslona);
          armour.bohater_ma_max = 150;
          test::add_tool(e, armour);
          for (const ToolType type : {ToolType::apteczka, ToolType::plecak_lot, ToolType::noktowizor,
                                      ToolType::podczerwien, ToolType::latarka, ToolType::niewidzialnosc,
                                      ToolType::kwas_skaf}) {
            test::add_tool(e, test::plain_tool(type));
          }
          return e;
        }()) {
    // The first line prefixes a selection message and the second a missing-ammo message, each
    // followed by the tool's nazwa, as in "Selected Pistol".
    a.strings->lines = {"Selected ", "No ammo for "};
    // Distinct sound numbers let the tests tell the cycling, armour and health kit sounds apart.
    a.sounds->roles[static_cast<std::size_t>(SoundRole::menu_standard)] = 11;
    a.sounds->roles[static_cast<std::size_t>(SoundRole::podnies_oslona)] = 12;
    a.sounds->roles[static_cast<std::size_t>(SoundRole::podnies_apteczka)] = 13;
  }

  PlayerState& player() { return a.world.player; }
  // A default command presses nothing, which lets the automatic selection run on its own.
  void update(const PlayerCommand& command = {}) { update_items(a.resources, *a.entities, command, a.world); }

  // A command pressing only inventory_use, which acts on the selected item.
  static PlayerCommand use() {
    PlayerCommand command;
    command.inventory_use = 1;
    return command;
  }

  ArmedWorld a;
};

TEST(Items, TheSelectionKeepsToAnOwnedItem) {
  Pockets p;
  // With nothing owned, the selection stays none.
  p.update();
  EXPECT_EQ(p.player().selected_item, ToolType::none);
  p.player().inventory[kFlashlight] = 3;
  p.player().inventory[kKit] = 1;
  // With the flashlight and a kit owned, the kit (25) wins as first in cycle order; an automatic
  // choice neither stamps item_change_tick nor plays a sound.
  p.update();
  EXPECT_EQ(p.player().selected_item, ToolType::apteczka) << "the first owned in cycle order";
  EXPECT_EQ(p.player().item_change_tick, 0u);
  EXPECT_TRUE(p.a.player_silent());
  p.player().inventory[kKit] = 0;
  // Once the kits run out, the selection moves to the flashlight that remains.
  p.update();
  EXPECT_EQ(p.player().selected_item, ToolType::latarka);
  // A value outside the known ToolType list is replaced by an owned item too.
  p.player().selected_item = ToolType{200};  // from a saved game
  p.update();
  EXPECT_EQ(p.player().selected_item, ToolType::latarka);
}

TEST(Items, TheButtonsCycleThroughTheOwnedOnes) {
  // Each case starts from one of three owned items, presses previous, next or both, and names the
  // item expected after.
  struct Case {
    ToolType from;
    bool previous, next;
    ToolType to;
  };
  // Owned: the pistol (2), the health kit (25) and the camouflage (31).
  const Case cases[] = {
      {ToolType::apteczka, false, true, ToolType::niewidzialnosc},
      {ToolType::niewidzialnosc, false, true, ToolType::bron_a},   // wraps
      {ToolType::bron_a, true, false, ToolType::niewidzialnosc},   // wraps backwards
      {ToolType::apteczka, true, true, ToolType::niewidzialnosc},  // both from the same start
  };
  // Each press that changes the item stamps item_change_tick with the current tick and plays the
  // menu sound 11; pressing both moves as next alone does.
  for (const Case& c : cases) {
    Pockets p;
    p.player().inventory[2] = 1;
    p.player().inventory[kKit] = 1;
    p.player().inventory[kCamouflage] = 1;
    p.player().selected_item = c.from;
    PlayerCommand command;
    command.inventory_previous = c.previous ? 1 : 0;
    command.inventory_next = c.next ? 1 : 0;
    p.update(command);
    EXPECT_EQ(p.player().selected_item, c.to);
    EXPECT_EQ(p.player().item_change_tick, p.a.world.tick);
    EXPECT_EQ(p.a.last_player_sound(), 11);
  }

  // A single owned item: no change and no sound, but the list is shown again.
  Pockets p;
  p.player().inventory[kKit] = 1;
  p.player().selected_item = ToolType::apteczka;
  PlayerCommand command;
  command.inventory_next = 1;
  // With one owned item the press has nowhere to go: the item stays and no sound plays, but
  // item_change_tick is still stamped so the list shows again.
  p.update(command);
  EXPECT_EQ(p.player().selected_item, ToolType::apteczka);
  EXPECT_EQ(p.player().item_change_tick, p.a.world.tick);
  EXPECT_TRUE(p.a.player_silent());
}

TEST(Items, HealthKitsAndArmourFillOnlyWhatFits) {
  // Each case sets health or armour and the item count, then gives the expected value, count and
  // sound after one use; sound 0 means silence.
  struct Case {
    std::size_t slot;
    std::int32_t value, items;
    std::int32_t value_after, items_after;
    std::uint8_t sound;  // 0: none
  };
  // Each item adds one point up to the cap, 100 for health or the armour tool's bohater_ma_max of
  // 150, and only the items spent are taken: 90 with 25 kits uses 10 and leaves 15. At or above
  // the cap, or with a negative count, nothing changes. INT32_MIN + 5 shows the room is computed
  // without overflowing.
  const Case cases[] = {
      {kKit, 90, 25, 100, 15, 13},        // cap: the player's full health
      {kKit, 100, 25, 100, 25, 0},        // already full
      {kKit, 20, 30, 50, 0, 13},          // all the kits
      {kArmour, 100, 80, 150, 30, 12},    // cap: the armour's most
      {kArmour, 200, 5, 200, 5, 0},       // above the cap already
      {kArmour, 0, -4, 0, -4, 0},         // a negative count adds nothing
      {kArmour, INT32_MIN, 5, INT32_MIN + 5, 0, 12},  // room beyond 32 bits
  };
  for (const Case& c : cases) {
    Pockets p;
    // A reference to whichever value the slot fills, so one set of checks covers health and
    // armour.
    std::int32_t& value = c.slot == kKit ? p.player().health : p.player().armour;
    value = c.value;
    p.player().inventory[c.slot] = c.items;
    p.player().selected_item = static_cast<ToolType>(c.slot);
    p.update(Pockets::use());
    EXPECT_EQ(value, c.value_after) << c.slot << " " << c.value;
    EXPECT_EQ(p.player().inventory[c.slot], c.items_after) << c.slot << " " << c.value;
    if (c.sound == 0) {
      EXPECT_TRUE(p.a.player_silent()) << c.slot << " " << c.value;
    } else {
      EXPECT_EQ(p.a.last_player_sound(), c.sound) << c.slot << " " << c.value;
    }
  }

  // Without an armour tool the cap is 100.
  Pockets p;
  // With no tool of the armour type, the cap falls back to 100, so 500 items fill only to 100.
  p.a.entities->first_tool_by_type[kArmour] = -1;
  p.player().inventory[kArmour] = 500;
  p.player().selected_item = ToolType::oslona;
  p.update(Pockets::use());
  EXPECT_EQ(p.player().armour, 100);
}

TEST(Items, UsingAWeaponAsksForItUnlessItHasNoAmmunition) {
  Pockets p;
  p.player().inventory[2] = 1;
  p.player().selected_item = ToolType::bron_a;
  // kick stands as the chosen weapon beforehand so a change can be seen.
  p.player().chosen_weapon_slot = ToolType::kick;
  const std::uint32_t messages = p.a.world.message_count;
  // Without rounds of pocisk_a, the pistol's ammo_przedm, the request is refused with "No ammo for
  // Pistol".
  p.update(Pockets::use());
  EXPECT_EQ(p.player().chosen_weapon_slot, ToolType::kick);
  EXPECT_EQ(p.a.last_message(), "No ammo for Pistol");
  p.player().inventory[static_cast<std::size_t>(ToolType::pocisk_a)] = 5;
  // With 5 rounds, the pistol becomes chosen_weapon_slot and "Selected Pistol" is posted.
  p.update(Pockets::use());
  EXPECT_EQ(p.player().chosen_weapon_slot, ToolType::bron_a);
  EXPECT_EQ(p.a.last_message(), "Selected Pistol");
  // Using it again once it is chosen posts no third message.
  p.update(Pockets::use());
  EXPECT_EQ(p.a.world.message_count, messages + 2) << "already asked for";
}

TEST(PowerUps, SwitchingOnNeedsTheItemOffNeverDoes) {
  Pockets p;
  PlayerCommand press;
  press.flashlight = 1;
  // Without the item, the button cannot switch the light on.
  p.update(press);
  EXPECT_EQ(p.player().flashlight_on, 0);
  p.player().inventory[kFlashlight] = 1;
  p.update(press);
  EXPECT_EQ(p.player().flashlight_on, 1);
  p.player().inventory[kFlashlight] = 0;
  // Switching off needs no item: the press turns the light off with none owned.
  p.update(press);
  EXPECT_EQ(p.player().flashlight_on, 0);

  // Through the selected item: camouflage has no button of its own.
  p.player().inventory[kCamouflage] = 2;
  p.player().selected_item = ToolType::niewidzialnosc;
  // inventory_use on a selected power-up switches it; this is the only way camouflage gets turned
  // on.
  p.update(Pockets::use());
  EXPECT_EQ(p.player().camouflage_on, 1);

  // Each button switches its own.
  p.player().inventory[kJetpack] = 1;
  p.player().inventory[kSuit] = 1;
  PlayerCommand both;
  both.jetpack = 1;
  both.acid_protection_suit = 1;
  // Two buttons pressed in one command each switch their own power-up on.
  p.update(both);
  EXPECT_EQ(p.player().jetpack_on, 1);
  EXPECT_EQ(p.player().acid_suit_on, 1);
}

TEST(PowerUps, NightVisionAndInfraredExcludeEachOther) {
  Pockets p;
  p.player().inventory[kNightVision] = 5;
  p.player().inventory[kInfrared] = 5;
  PlayerCommand night;
  night.night_vision = 1;
  PlayerCommand infrared;
  infrared.infrared_vision = 1;
  p.update(night);
  EXPECT_EQ(p.player().night_vision_on, 1);
  // Switching infrared on turns night vision off, and the reverse holds.
  p.update(infrared);
  EXPECT_EQ(p.player().infrared_on, 1);
  EXPECT_EQ(p.player().night_vision_on, 0);
  p.update(night);
  EXPECT_EQ(p.player().night_vision_on, 1);
  EXPECT_EQ(p.player().infrared_on, 0);
  // Switching one off does not bring the other back.
  p.update(night);  // off again: infrared stays off
  EXPECT_EQ(p.player().night_vision_on, 0);
  EXPECT_EQ(p.player().infrared_on, 0);
  p.player().infrared_on = 1;
  // Using the selected noktowizor applies the same exclusion: infrared goes off.
  p.player().selected_item = ToolType::noktowizor;
  p.update(Pockets::use());
  EXPECT_EQ(p.player().night_vision_on, 1);
  EXPECT_EQ(p.player().infrared_on, 0);
}

TEST(PowerUps, ActivePowerUpsUseUpAnItemEvery30TicksEvenWhenDead) {
  Pockets p;
  PlayerState& player = p.player();
  player.inventory[kFlashlight] = 2;
  player.inventory[kJetpack] = 1;
  player.inventory[kCamouflage] = 0;
  player.inventory[kSuit] = 9;
  player.flashlight_on = 1;
  player.jetpack_on = 1;
  // camouflage_on with no items goes off at the next count instead of spending anything.
  player.camouflage_on = 1;  // without items: goes off at the next count
  player.acid_suit_on = 0;
  std::vector<std::uint32_t> flashlight_ticks;
  for (int i = 0; i < 70; ++i) {
    // The player dies partway through the run, and spending goes on regardless.
    if (i == 20) player.health = 0;
    const std::int32_t before = player.inventory[kFlashlight];
    const std::uint32_t tick = p.a.world.tick;
    p.a.tick();
    if (player.inventory[kFlashlight] != before) flashlight_ticks.push_back(tick);
    // tick holds the value from before the call, so this checks the state just after the count
    // made on tick 4110.
    if (tick == 4110) {
      EXPECT_EQ(player.jetpack_on, 0) << "its last item used up";
      EXPECT_EQ(player.inventory[kJetpack], 0);
      EXPECT_EQ(player.camouflage_on, 0);
      EXPECT_EQ(player.flashlight_on, 1);
    }
  }
  // Items are spent on ticks 4110 and 4140, 30 apart; with both flashlight items gone, the
  // flashlight is off.
  EXPECT_EQ(flashlight_ticks, (std::vector<std::uint32_t>{4110, 4140}));
  EXPECT_EQ(player.flashlight_on, 0);
  EXPECT_EQ(player.inventory[kSuit], 9) << "an inactive power-up keeps its items";
}

TEST(Items, TheDeadUseNothing) {
  Pockets p;
  p.player().health = 0;
  p.player().inventory[kKit] = 5;
  p.player().inventory[kFlashlight] = 5;
  PlayerCommand all = Pockets::use();
  all.flashlight = 1;
  all.inventory_next = 1;
  // A dead player's command pressing use, the flashlight and next changes nothing: no selection,
  // no light and no health from the kits.
  p.update(all);
  EXPECT_EQ(p.player().selected_item, ToolType::none);
  EXPECT_EQ(p.player().flashlight_on, 0);
  EXPECT_EQ(p.player().health, 0);
}

}  // namespace
}  // namespace vb
