#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "entities/entities_description.h"
#include "session/game_session.h"

namespace vb {

// An item in use with what is left of it.
struct HudItemEntry {
  std::uint8_t icon = 0;
  std::uint16_t amount = 0;  // low 16 bits of the item's counter

  friend bool operator==(const HudItemEntry&, const HudItemEntry&) = default;
};

inline constexpr std::size_t kHudSelectorCapacity = 20;
inline constexpr std::size_t kHudActiveItemCapacity = 8;

// What the status bar shows in one frame, taken from the running game. Icons are the low 8
// bits of the tool descriptions' icon numbers; only 0..63 name an icon of the HUD picture.
struct HudState {
  float time = 0;  // game seconds: (tick counter + fraction of the logic clock) / 30; drives the blinking
  std::uint16_t health = 0;
  bool health_low = false;  // the counter, taken unsigned, is below 21
  std::uint16_t armour = 0;
  bool armour_low = false;
  std::uint8_t weapon_icon = 0;  // 0 when the weapon in hand has no tool description
  std::int16_t ammo = -1;        // -1 when the weapon uses none
  bool ammo_low = false;         // counter x 10 <= the ammunition's maximum
  std::array<std::uint8_t, kHudSelectorCapacity> selector_icons{};
  std::uint8_t selector_count = 0;
  std::uint8_t selector_index = 0;
  std::array<std::uint8_t, 3> card_icons{};  // key cards A, B, C held; 0 where not held
  std::array<HudItemEntry, kHudActiveItemCapacity> active_items{};
  std::uint8_t active_item_count = 0;

  friend bool operator==(const HudState&, const HudState&) = default;
};

// The tool types of the inventory selector, in their order: the ten weapons, the shield, the
// medical kit, the jet pack, night vision, infrared vision, the flashlight, invisibility and
// the acid protection suit.
inline constexpr std::array<ToolType, 18> kSelectorToolTypes = {
    ToolType::bron_a,     ToolType::bron_b,      ToolType::bron_c,     ToolType::bron_d,      ToolType::bron_e,
    ToolType::bron_f,     ToolType::bron_g,      ToolType::bron_h,     ToolType::bron_i,      ToolType::bron_j,
    ToolType::oslona,     ToolType::apteczka,    ToolType::plecak_lot, ToolType::noktowizor,  ToolType::podczerwien,
    ToolType::latarka,    ToolType::niewidzialnosc, ToolType::kwas_skaf};

// The tool description of a tool type, or null: types outside 0..34, and types the entity
// description names no tool for, have none.
const ToolDescription* hud_tool_of(const EntitiesDescription& entities, ToolType type);

// Nothing in spectator mode, without a level or without a game. Allocates nothing.
std::optional<HudState> build_hud_state(const GameSession& session);

}  // namespace vb
