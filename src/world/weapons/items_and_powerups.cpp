/*
 * Runs the player's inventory each tick. It picks a held item, cycles the selection with the
 * previous and next buttons, uses the selected item and switches power-ups from their own buttons.
 * Every 30 ticks it uses up one unit of each power-up that is on. The selection lives in
 * selected_item and is refilled from the cycle order whenever its count is zero. Power-up flags
 * are reached through member pointers, so one toggle routine serves all of them.
 */
#include "world/weapons/items_and_powerups.h"

#include <algorithm>
#include <array>

#include "world/effects/sound_events.h"
#include "world/player/player_tools.h"

namespace vb {
namespace {

// The weapons and items in the order the inventory buttons cycle through them.
constexpr std::array<std::uint8_t, 18> kItemCycle = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 23, 25, 26, 27, 28, 29, 31, 32};
constexpr auto kCycleLength = static_cast<std::int32_t>(kItemCycle.size());

constexpr std::uint32_t kArmourSlot = 23;
constexpr std::uint32_t kHealthKitSlot = 25;
constexpr std::uint32_t kJetpackSlot = 26;
constexpr std::uint32_t kNightVisionSlot = 27;
constexpr std::uint32_t kInfraredSlot = 28;
constexpr std::uint32_t kFlashlightSlot = 29;
constexpr std::uint32_t kCamouflageSlot = 31;
constexpr std::uint32_t kAcidSuitSlot = 32;

constexpr std::size_t kWeaponSelectedText = 0;
constexpr std::size_t kNoAmmunitionText = 1;
constexpr std::int32_t kDefaultCap = 100;
constexpr std::uint32_t kPowerUpPeriod = 30;

struct PowerUp {
  std::uint32_t slot;
  std::uint8_t PlayerState::*flag;
};
// In the order they use up their items.
constexpr std::array<PowerUp, 6> kPowerUps = {{
    {kAcidSuitSlot, &PlayerState::acid_suit_on},
    {kNightVisionSlot, &PlayerState::night_vision_on},
    {kInfraredSlot, &PlayerState::infrared_on},
    {kFlashlightSlot, &PlayerState::flashlight_on},
    {kJetpackSlot, &PlayerState::jetpack_on},
    {kCamouflageSlot, &PlayerState::camouflage_on},
}};

// Gives -1 for a slot not in the cycle, and then no cycling happens that tick.
std::int32_t cycle_position(ToolType slot) {
  const auto found = std::find(kItemCycle.begin(), kItemCycle.end(), static_cast<std::uint8_t>(slot));
  return found == kItemCycle.end() ? -1 : static_cast<std::int32_t>(found - kItemCycle.begin());
}

// A press of the previous (step -1) or next (step 1) item button, searching from position q.
void cycle_selection(const GameResources& resources, WorldState& world, std::int32_t q, std::int32_t step) {
  PlayerState& player = world.player;
  for (std::int32_t k = 1; k <= kCycleLength; ++k) {
    // The double modulo keeps a negative sum in range: q 0 and step -1 at k 1 give ((-1 % 18) +
    // 18) % 18 = 17, the last entry. At k 18 the search comes back to q, so the current item is
    // the last candidate and stays chosen when nothing else is held.
    const std::int32_t position = ((q + step * k) % kCycleLength + kCycleLength) % kCycleLength;
    const ToolType slot = static_cast<ToolType>(kItemCycle[static_cast<std::size_t>(position)]);
    if (inventory_count(player, static_cast<std::uint32_t>(slot)) == 0) continue;
    // The menu sound plays only for a real change, but the change tick is set even when the same
    // item is picked again.
    if (slot != player.selected_item) {
      play_sound_on_channel(static_cast<std::uint32_t>(resources.sound_descriptions->role(SoundRole::menu_standard)),
                            player.sound_slots);
    }
    player.selected_item = slot;
    player.item_change_tick = world.tick;
    return;
  }
}

// Moves as much of the item in `slot` into `value` as fits below `cap`.
void fill_from_item(const GameResources& resources, PlayerState& player, std::int32_t& value, std::int32_t cap,
                    std::uint32_t slot, SoundRole sound) {
  std::int32_t& count = player.inventory[slot];
  // The sums are taken in 64 bits so cap - value cannot overflow. For example, armour 80, cap 100
  // and 50 held move 20, leaving 30. A value already at or above the cap, or a count at or below
  // 0, moves nothing and plays no sound.
  const std::int64_t room = std::max<std::int64_t>(std::int64_t{cap} - value, 0);
  const std::int64_t add = std::min<std::int64_t>(room, count);
  if (add <= 0) return;
  value = static_cast<std::int32_t>(value + add);
  count = static_cast<std::int32_t>(count - add);
  play_sound_on_channel(static_cast<std::uint32_t>(resources.sound_descriptions->role(sound)), player.sound_slots);
}

// A power-up goes on only while its item is held; it can always go off.
void toggle(PlayerState& player, std::uint8_t PlayerState::*flag, std::uint32_t slot) {
  std::uint8_t& on = player.*flag;
  if (on != 0 || inventory_count(player, slot) != 0) on = on != 0 ? 0 : 1;
}

// Night vision and infrared exclude each other.
void toggle_vision(PlayerState& player, std::uint8_t PlayerState::*flag, std::uint8_t PlayerState::*other,
                   std::uint32_t slot) {
  if (player.*flag != 0) {
    player.*flag = 0;
  } else if (inventory_count(player, slot) != 0) {
    player.*flag = 1;
    // Turning one vision mode on switches the other off; turning it off leaves the other as it is.
    player.*other = 0;
  }
}

void use_item(const GameResources& resources, const EntitiesDescription& entities, WorldState& world) {
  PlayerState& player = world.player;
  const auto slot = static_cast<std::uint32_t>(player.selected_item);
  if (weapon_slot(slot)) {
    const ToolDescription* tool = slot_tool(entities, slot);
    // A weapon slot never reaches the power-up switch below, even when the weapon cannot be
    // chosen.
    if (inventory_count(player, slot) == 0 || !tool) return;
    // Without ammunition the weapon is not chosen and only the message is posted; choosing the
    // weapon already chosen posts nothing.
    if (!has_ammunition(entities, player, *tool)) {
      post_tool_message(world, *resources.string_table, kNoAmmunitionText, tool);
    } else if (player.chosen_weapon_slot != player.selected_item) {
      player.chosen_weapon_slot = player.selected_item;
      post_tool_message(world, *resources.string_table, kWeaponSelectedText, tool);
    }
    return;
  }
  switch (slot) {
    case kArmourSlot: {
      const ToolDescription* armour = slot_tool(entities, kArmourSlot);
      // Armour fills up to the armour tool's bohater_ma_max, or to 100 when the entities have no
      // such tool.
      const std::int32_t cap = armour ? static_cast<std::int32_t>(armour->bohater_ma_max) : kDefaultCap;
      fill_from_item(resources, player, player.armour, cap, kArmourSlot, SoundRole::podnies_oslona);
      break;
    }
    case kHealthKitSlot: {
      // Health fills up to the health of the first actor description, or to 100 when there is
      // none.
      const std::int32_t cap =
          entities.actors.empty() ? kDefaultCap : static_cast<std::int32_t>(entities.actors.front().health);
      fill_from_item(resources, player, player.health, cap, kHealthKitSlot, SoundRole::podnies_apteczka);
      break;
    }
    case kJetpackSlot:
      toggle(player, &PlayerState::jetpack_on, kJetpackSlot);
      break;
    case kFlashlightSlot:
      toggle(player, &PlayerState::flashlight_on, kFlashlightSlot);
      break;
    case kCamouflageSlot:
      toggle(player, &PlayerState::camouflage_on, kCamouflageSlot);
      break;
    case kAcidSuitSlot:
      toggle(player, &PlayerState::acid_suit_on, kAcidSuitSlot);
      break;
    case kNightVisionSlot:
      toggle_vision(player, &PlayerState::night_vision_on, &PlayerState::infrared_on, kNightVisionSlot);
      break;
    case kInfraredSlot:
      toggle_vision(player, &PlayerState::infrared_on, &PlayerState::night_vision_on, kInfraredSlot);
      break;
    default:
      break;
  }
}

void choose_and_use(const GameResources& resources, const EntitiesDescription& entities, const PlayerCommand& command,
                    WorldState& world) {
  PlayerState& player = world.player;
  // A selection whose count has run out is dropped and replaced by the first held entry in cycle
  // order; if nothing is held it stays none.
  if (inventory_count(player, static_cast<std::uint32_t>(player.selected_item)) == 0) {
    player.selected_item = ToolType::none;
  }
  if (player.selected_item == ToolType::none) {
    for (const std::uint8_t slot : kItemCycle) {
      if (inventory_count(player, slot) == 0) continue;
      player.selected_item = static_cast<ToolType>(slot);
      break;
    }
  }
  const std::int32_t q = cycle_position(player.selected_item);
  // Both presses start from the same q, so with both buttons down the next button's choice is the
  // one kept.
  if (q >= 0) {
    if (command.inventory_previous != 0) cycle_selection(resources, world, q, -1);
    if (command.inventory_next != 0) cycle_selection(resources, world, q, 1);
  }
  // The use button and the power-up buttons must equal 1, while the cycle buttons act on any
  // nonzero value.
  if (command.inventory_use == 1) use_item(resources, entities, world);
  if (command.acid_protection_suit == 1) toggle(player, &PlayerState::acid_suit_on, kAcidSuitSlot);
  if (command.night_vision == 1) {
    toggle_vision(player, &PlayerState::night_vision_on, &PlayerState::infrared_on, kNightVisionSlot);
  }
  if (command.infrared_vision == 1) {
    toggle_vision(player, &PlayerState::infrared_on, &PlayerState::night_vision_on, kInfraredSlot);
  }
  if (command.flashlight == 1) toggle(player, &PlayerState::flashlight_on, kFlashlightSlot);
  if (command.jetpack == 1) toggle(player, &PlayerState::jetpack_on, kJetpackSlot);
}

void use_up_power_ups(PlayerState& player) {
  for (const PowerUp& power_up : kPowerUps) {
    std::uint8_t& on = player.*power_up.flag;
    // Only a flag equal to 1 drains; a flag that is on with no items left goes off without a
    // decrement.
    if (on != 1) continue;
    std::int32_t& count = player.inventory[power_up.slot];
    if (count != 0) --count;
    if (count == 0) on = 0;
  }
}

}  // namespace

void update_items(const GameResources& resources, const EntitiesDescription& entities, const PlayerCommand& command,
                  WorldState& world) {
  if (player_alive(world)) choose_and_use(resources, entities, command, world);
  // Ticks 0, 30, 60 and so on drain power-ups, whether or not the player is alive.
  if (world.tick % kPowerUpPeriod == 0) use_up_power_ups(world.player);
}

}  // namespace vb
