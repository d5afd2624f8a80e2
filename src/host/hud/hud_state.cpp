/*
 * Turns the running game's player state and the level's entity description into the figures and
 * icons the status bar shows. hud_tool_of maps a tool type to its description through
 * first_tool_by_type. build_hud_state uses it for the weapon and its ammunition, the inventory
 * selector, items in use and key cards. Anything without a description is left at its default.
 */
#include "host/hud/hud_state.h"

#include "common/f32_math.h"
#include "session/logic_clock.h"

namespace vb {

namespace {

constexpr std::uint32_t kLowCounter = 21;
constexpr std::uint32_t kFullSelectorTicks = 30;

// The item flags of the player in the order the status bar lists items in use.
struct ItemInUse {
  ToolType type;
  // A pointer to the PlayerState flag that marks this item as in use.
  std::uint8_t PlayerState::*flag;
};
constexpr std::array<ItemInUse, 6> kItemsInUse = {{
    {ToolType::kwas_skaf, &PlayerState::acid_suit_on},
    {ToolType::noktowizor, &PlayerState::night_vision_on},
    {ToolType::podczerwien, &PlayerState::infrared_on},
    {ToolType::latarka, &PlayerState::flashlight_on},
    {ToolType::plecak_lot, &PlayerState::jetpack_on},
    {ToolType::niewidzialnosc, &PlayerState::camouflage_on},
}};

constexpr std::array<ToolType, 3> kCardTypes = {ToolType::karta_a, ToolType::karta_b, ToolType::karta_c};

// Only the low 8 bits of the icon number are kept.
std::uint8_t icon_of(const ToolDescription& tool) { return static_cast<std::uint8_t>(tool.ikona & 0xFF); }

// The inventory is indexed by the tool type's number, and the returned value is that type's
// counter.
std::int32_t counter(const PlayerState& player, ToolType type) {
  return player.inventory[static_cast<std::size_t>(type)];
}

}  // namespace

const ToolDescription* hud_tool_of(const EntitiesDescription& entities, ToolType type) {
  const auto number = static_cast<std::size_t>(type);
  if (number >= entities.first_tool_by_type.size()) return nullptr;
  // A negative entry means the description names no tool for this type.
  const std::int32_t index = entities.first_tool_by_type[number];
  if (index < 0 || static_cast<std::size_t>(index) >= entities.tools.size()) return nullptr;
  return &entities.tools[static_cast<std::size_t>(index)];
}

std::optional<HudState> build_hud_state(const GameSession& session) {
  if (session.spectator || !session.level || !session.current_world || !session.level->entities) {
    return std::nullopt;
  }
  const WorldState& world = *session.current_world;
  const PlayerState& player = world.player;
  const EntitiesDescription& entities = *session.level->entities;

  HudState hud;
  // Tick 45 with a clock fraction of 0.5 gives 45.5 / 30 ≈ 1.52 seconds.
  hud.time = (logic_clock_fraction(session.logic_clock) + static_cast<float>(world.tick)) / 30.0f;
  hud.health = static_cast<std::uint16_t>(player.health);
  // A negative health turns into a large unsigned value and so never counts as low.
  hud.health_low = static_cast<std::uint32_t>(player.health) < kLowCounter;
  hud.armour = static_cast<std::uint16_t>(player.armour);
  hud.armour_low = static_cast<std::uint32_t>(player.armour) < kLowCounter;

  if (const ToolDescription* weapon = hud_tool_of(entities, player.weapon_slot)) {
    hud.weapon_icon = icon_of(*weapon);
    const std::int32_t a = weapon->ammo_przedm;
    if (a >= 0 && static_cast<std::size_t>(a) < entities.tools.size()) {
      const ToolDescription& ammunition = entities.tools[static_cast<std::size_t>(a)];
      const auto type = static_cast<std::size_t>(ammunition.typ_przedmiotu);
      // An ammunition of no known type has no counter to show.
      if (type < player.inventory.size()) {
        const std::int32_t amount = player.inventory[type];
        hud.ammo = static_cast<std::int16_t>(amount);
        // Widened to 64 bits so the product cannot overflow. With a maximum of 200, 20 rounds or
        // fewer count as low.
        hud.ammo_low = std::int64_t{amount} * 10 <= std::int64_t{ammunition.bohater_ma_max};
      }
    }
  }

  if (const ToolDescription* selected = hud_tool_of(entities, player.selected_item)) {
    // More than 30 ticks after the last item change, only the selected icon is shown. Otherwise
    // the whole selector shows every selector tool whose counter is non-zero.
    if (player.item_change_tick + kFullSelectorTicks < world.tick) {
      hud.selector_icons[0] = icon_of(*selected);
      hud.selector_count = 1;
    } else {
      for (ToolType type : kSelectorToolTypes) {
        const ToolDescription* tool = hud_tool_of(entities, type);
        if (counter(player, type) == 0 || tool == nullptr) continue;
        // selector_index stays 0 when the selected tool is not among the listed ones.
        if (tool == selected) hud.selector_index = hud.selector_count;
        hud.selector_icons[hud.selector_count++] = icon_of(*tool);
      }
    }
  }

  for (const ItemInUse& item : kItemsInUse) {
    if (hud.active_item_count >= kHudActiveItemCapacity) break;
    const ToolDescription* tool = hud_tool_of(entities, item.type);
    // The flag must equal exactly 1. Items whose tool has no description are skipped without using
    // a slot.
    if (player.*item.flag != 1 || tool == nullptr) continue;
    hud.active_items[hud.active_item_count++] =
        HudItemEntry{icon_of(*tool), static_cast<std::uint16_t>(counter(player, item.type))};
  }

  for (std::size_t k = 0; k < kCardTypes.size(); ++k) {
    const ToolDescription* card = hud_tool_of(entities, kCardTypes[k]);
    // A card not held keeps icon 0, which the status bar skips.
    if (counter(player, kCardTypes[k]) != 0 && card != nullptr) hud.card_icons[k] = icon_of(*card);
  }
  return hud;
}

}  // namespace vb
