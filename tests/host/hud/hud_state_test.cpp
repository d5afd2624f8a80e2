/*
 * Checks how build_hud_state turns a game session into the numbers the HUD shows: whether a HUD
 * exists at all, the time, health and armour, the weapon's icon and ammunition, the item selector,
 * the items in use and the key cards. Every test starts from HudGame, whose level holds a fixed
 * tool list built by entities_with. It then changes the player's inventory counters, switches or
 * the world tick and reads back one HudState. The last test checks hud_tool_of on its own; the HUD
 * uses it to find a tool by its type.
 */
#include "host/hud/hud_state.h"

#include <gtest/gtest.h>

#include <memory>

namespace vb {
namespace {

// One tool as the tests give it; max and ammo, which fill bohater_ma_max and ammo_przedm, default
// to 0 and -1.
struct ToolSpec {
  ToolType type;
  std::uint32_t icon;
  std::uint32_t max = 0;
  std::int32_t ammo = -1;
};

// Tools 0..n-1 as given, each the first of its type.
std::shared_ptr<EntitiesDescription> entities_with(const std::vector<ToolSpec>& tools) {
  auto entities = std::make_shared<EntitiesDescription>();
  for (const ToolSpec& spec : tools) {
    ToolDescription tool;
    tool.typ_przedmiotu = spec.type;
    tool.ikona = spec.icon;
    tool.bohater_ma_max = spec.max;
    tool.ammo_przedm = spec.ammo;
    const auto type = static_cast<std::size_t>(spec.type);
    // Types at or past kToolTypeCount get no entry, so such a tool sits in the list but no lookup
    // by type reaches it; a later tool of a type already seen is skipped the same way.
    if (type < kToolTypeCount && entities->first_tool_by_type[type] < 0) {
      entities->first_tool_by_type[type] = static_cast<std::int32_t>(entities->tools.size());
    }
    entities->tools.push_back(tool);
  }
  return entities;
}

// A running game whose entities have a weapon (icon 300: low byte 44) using ammunition 1
// (maximum 100), the selector's items and the key cards.
struct HudGame {
  GameSession session;
  // Declared after session so that it binds to the world make_session has already put in place; it
  // refers into session and holds only while that world exists.
  PlayerState& player;

  HudGame()
      : session(make_session()), player(session.current_world->player) {}

  static GameSession make_session() {
    GameSession session;
    // The level is filled before current_world is set, both on the local session that is returned.
    session.level.emplace();
    session.level->entities = entities_with({
        {ToolType::bron_a, 300, 0, 1},       // 0
        {ToolType::pocisk_a, 40, 100},       // 1
        {ToolType::bron_b, 11, 0, 99},       // 2: its ammunition is no tool
        {ToolType::apteczka, 12},            // 3
        {ToolType::latarka, 13},             // 4
        {ToolType::kwas_skaf, 14},           // 5
        {ToolType::noktowizor, 15},          // 6
        {ToolType::podczerwien, 16},         // 7
        {ToolType::plecak_lot, 17},          // 8
        {ToolType::niewidzialnosc, 18},      // 9
        {ToolType::karta_a, 20},             // 10
        {ToolType::karta_c, 22},             // 11
        {ToolType::bron_c, 23, 0, 13},       // 12: its ammunition has a type outside the inventory
        {static_cast<ToolType>(200), 24},    // 13
    });
    session.current_world = WorldState{};
    return session;
  }

  // Dereferences the optional, so it is only for sessions that do have a HUD.
  HudState hud() { return *build_hud_state(session); }
  // A reference into the player's inventory indexed by the type's number, so writing through it
  // changes the counter the HUD reads.
  std::int32_t& count(ToolType type) { return player.inventory[static_cast<std::size_t>(type)]; }
};

TEST(HudState, NoneInSpectatorModeOrWithoutALevelOrAGame) {
  HudGame g;
  EXPECT_TRUE(build_hud_state(g.session));
  g.session.spectator = true;
  EXPECT_FALSE(build_hud_state(g.session));
  g.session.spectator = false;
  g.session.current_world.reset();
  EXPECT_FALSE(build_hud_state(g.session));
  // A second game is needed because g's world has been reset.
  HudGame h;
  h.session.level.reset();
  EXPECT_FALSE(build_hud_state(h.session));
}

TEST(HudState, TimeCountsTicksAndTheClocksFraction) {
  HudGame g;
  g.session.logic_clock = 10.25f;
  g.session.current_world->tick = 4096;
  // The clock 10.25 gives the fraction 0.25, which is added to the 4096 ticks before dividing by
  // 30.
  EXPECT_EQ(g.hud().time, (0.25f + 4096.0f) / 30.0f);
}

TEST(HudState, HealthAndArmourAreLowBelow21TakenUnsigned) {
  HudGame g;
  struct Case {
    std::int32_t value;
    std::uint16_t shown;
    bool low;
  };
  // -1 comes out as 0xFFFF and is not low, so the low test is made on the unsigned 16-bit value
  // and not on the signed counter; 70000 wraps to 4464.
  for (const Case& c : {Case{15, 15, true}, Case{20, 20, true}, Case{21, 21, false}, Case{0, 0, true},
                        Case{-1, 0xFFFF, false}, Case{70000, 70000 & 0xFFFF, false}}) {
    g.player.health = c.value;
    g.player.armour = c.value;
    const HudState hud = g.hud();
    EXPECT_EQ(hud.health, c.shown) << c.value;
    EXPECT_EQ(hud.health_low, c.low) << c.value;
    EXPECT_EQ(hud.armour, c.shown) << c.value;
    EXPECT_EQ(hud.armour_low, c.low) << c.value;
  }
}

TEST(HudState, TheWeaponShowsItsIconAndItsAmmunition) {
  HudGame g;
  g.player.weapon_slot = ToolType::bron_a;
  struct Case {
    std::int32_t ammo;
    std::int16_t shown;
    bool low;
  };
  // Low at most a tenth of the maximum; shown as a signed 16-bit value.
  for (const Case& c : {Case{10, 10, true}, Case{11, 11, false}, Case{0, 0, true}, Case{40000, -25536, false}}) {
    g.count(ToolType::pocisk_a) = c.ammo;
    const HudState hud = g.hud();
    EXPECT_EQ(hud.weapon_icon, 44);
    EXPECT_EQ(hud.ammo, c.shown) << c.ammo;
    // 40000 shows as -25536 yet is not low, so lowness is not judged from the shown signed value.
    EXPECT_EQ(hud.ammo_low, c.low) << c.ammo;
  }
}

// The weapon's own icon stays whenever its tool is described; the ammunition shows as -1 whenever
// its tool cannot be found or has no counter.
TEST(HudState, AWeaponOrAmmunitionWithoutADescriptionShowsNothingOfIt) {
  HudGame g;
  g.player.weapon_slot = ToolType::bron_b;  // ammunition index past the tool list
  EXPECT_EQ(g.hud().weapon_icon, 11);
  EXPECT_EQ(g.hud().ammo, -1);
  g.player.weapon_slot = ToolType::bron_c;  // ammunition of a type no counter has
  EXPECT_EQ(g.hud().weapon_icon, 23);
  EXPECT_EQ(g.hud().ammo, -1);
  g.player.weapon_slot = ToolType::bron_d;  // no description
  EXPECT_EQ(g.hud().weapon_icon, 0);
  EXPECT_EQ(g.hud().ammo, -1);
  g.player.weapon_slot = static_cast<ToolType>(200);  // a byte no type has
  EXPECT_EQ(g.hud().weapon_icon, 0);
  EXPECT_EQ(g.hud().ammo, -1);
}

TEST(HudState, TheFullSelectorShowsFor30TicksAfterAChange) {
  HudGame g;
  g.player.selected_item = ToolType::latarka;
  g.player.item_change_tick = 5000;
  g.count(ToolType::bron_a) = 1;
  g.count(ToolType::apteczka) = 2;
  g.count(ToolType::latarka) = 3;
  g.count(ToolType::kwas_skaf) = 1;
  g.count(ToolType::bron_d) = 5;  // no description: not listed
  // Tick 5030 is the change tick plus 30, still within the full list; it holds the four described
  // items with positive counts, so bron_a's icon 300 shows as 44 and latarka sits at index 2.
  g.session.current_world->tick = 5030;
  HudState hud = g.hud();
  EXPECT_EQ(hud.selector_count, 4);
  EXPECT_EQ((std::vector<std::uint8_t>(hud.selector_icons.begin(), hud.selector_icons.begin() + 4)),
            (std::vector<std::uint8_t>{44, 12, 13, 14}));
  EXPECT_EQ(hud.selector_index, 2);

  // From T + 31 on, only the selected item, whatever its counter.
  g.count(ToolType::latarka) = 0;
  g.session.current_world->tick = 5031;
  hud = g.hud();
  EXPECT_EQ(hud.selector_count, 1);
  EXPECT_EQ(hud.selector_icons[0], 13);
  EXPECT_EQ(hud.selector_index, 0);

  // Not in the list: the index stays 0.
  g.session.current_world->tick = 5000;
  hud = g.hud();
  // latarka's counter is now 0, so it drops out of the list, leaving three entries.
  EXPECT_EQ(hud.selector_count, 3);
  EXPECT_EQ(hud.selector_index, 0);

  // A selection without a description shows no selector.
  g.player.selected_item = ToolType::oslona;
  EXPECT_EQ(g.hud().selector_count, 0);
}

TEST(HudState, ItemsInUseAndKeyCards) {
  HudGame g;
  g.player.acid_suit_on = 1;
  g.player.night_vision_on = 1;
  g.player.infrared_on = 1;
  g.player.flashlight_on = 1;
  g.player.jetpack_on = 1;
  g.player.camouflage_on = 1;
  g.count(ToolType::latarka) = 70000;
  HudState hud = g.hud();
  ASSERT_EQ(hud.active_item_count, 6);
  // The order the HUD lists items in use differs from the order the switches were set above: the
  // flashlight, icon 13, comes fourth.
  const std::array<std::uint8_t, 6> order = {14, 15, 16, 13, 17, 18};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(hud.active_items[i].icon, order[i]);
  // The flashlight's amount is its counter cut to 16 bits: 70000 gives 4464.
  EXPECT_EQ(hud.active_items[3].amount, 70000 & 0xFFFF);

  g.player.night_vision_on = 2;  // only 1 counts
  EXPECT_EQ(g.hud().active_item_count, 5);

  g.count(ToolType::karta_a) = 1;
  g.count(ToolType::karta_b) = 1;  // no description
  // A negative counter still shows the card, while karta_b shows 0 because it has no description.
  g.count(ToolType::karta_c) = -1;
  hud = g.hud();
  EXPECT_EQ(hud.card_icons, (std::array<std::uint8_t, 3>{20, 0, 22}));
}

TEST(HudToolOf, TakesOnlyIndicesInsideTheToolList) {
  auto entities = entities_with({{ToolType::bron_a, 1}});
  // The lookup returns a pointer into the entities' own tool list.
  EXPECT_EQ(hud_tool_of(*entities, ToolType::bron_a), &entities->tools[0]);
  // Pointing the type at index 1 of a one-tool list must yield no tool.
  entities->first_tool_by_type[static_cast<std::size_t>(ToolType::bron_a)] = 1;
  EXPECT_EQ(hud_tool_of(*entities, ToolType::bron_a), nullptr);
  EXPECT_EQ(hud_tool_of(*entities, static_cast<ToolType>(35)), nullptr);
  EXPECT_EQ(hud_tool_of(*entities, static_cast<ToolType>(255)), nullptr);
}

}  // namespace
}  // namespace vb
