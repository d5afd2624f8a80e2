/*
 * Lets the living player collect item actors lying in the map. Each active actor whose current
 * operation holds crate contents gets a box from its animation part. When that box overlaps the
 * player's entity box, take() applies the contents to health, armour, inventory counters and
 * ammunition. Only when take() reports that something was used does the item play its pick-up
 * sound, post its name, lose its entity box and go inactive. Otherwise the item stays and is tried
 * again on later ticks.
 */
#include "world/player/player_pickups.h"

#include <algorithm>

#include "world/effects/sound_events.h"
#include "world/entity_boxes.h"
#include "world/player/player_tools.h"

namespace vb {
namespace {

// Item types that refill player.armour and player.health; their own inventory slots hold the part
// that does not fit.
constexpr std::uint32_t kArmourSlot = 23;
constexpr std::uint32_t kHealthKitSlot = 25;
// Cap used when the game has no armour tool or no actor descriptions.
constexpr std::uint32_t kDefaultCap = 100;
// String table entry shown before the item's name.
constexpr std::size_t kPickupText = 5;

// The contents of the item actor's current operation, when it has them.
const ActorOperation* pickup_operation(const EntitiesDescription& entities, const ActorState& actor) {
  // An inactive actor, or one whose description or operation index lies outside the tables, is not
  // an item.
  if (actor.active == 0 || actor.description >= entities.actors.size()) return nullptr;
  const ActorDescription& description = entities.actors[actor.description];
  if (actor.operation >= description.operations.size()) return nullptr;
  const ActorOperation& operation = description.operations[actor.operation];
  return operation.crate_contents.present != 0 ? &operation : nullptr;
}

Box3 pickup_box(const ActorState& actor, const AnimationPart& box) {
  // The box is centred at the actor's position plus the part's offset and spreads by the half
  // sizes on each side. Example: position x 100, add_x 4 and szer_x 8 give x from 96 to 112.
  const std::int32_t offset[3] = {box.add_x, box.add_y, box.add_z};
  const std::int32_t half[3] = {box.szer_x, box.szer_y, box.szer_z};
  float low[3];
  float high[3];
  for (int axis = 0; axis < 3; ++axis) {
    const float centre = actor.position[axis] + static_cast<float>(offset[axis]);
    low[axis] = centre - static_cast<float>(half[axis]);
    high[axis] = centre + static_cast<float>(half[axis]);
  }
  return Box3{low[0], low[1], low[2], high[0], high[1], high[2]};
}

// Tops `value` up to `cap` from the item's amount and what the player carries of it; the rest
// is carried, up to the item's maximum. Taken when the item's amount was not wholly left over.
// Counts are unsigned 32-bit values here.
bool top_up(std::int32_t& value, std::int32_t& carried, std::uint32_t amount, std::uint32_t cap,
            std::uint32_t most) {
  // Example: value 80, carried 10, amount 25, cap 100, most 20 give total 115, kept 100, stored 15
  // and nothing left over, so the item is taken. With value 100 and carried 20, the total of 145
  // leaves 25, which equals the amount, so it is not taken.
  const std::uint32_t total = amount + static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(carried);
  const std::uint32_t kept = std::min(total, cap);
  const std::uint32_t stored = std::min(total - kept, most);
  value = static_cast<std::int32_t>(kept);
  carried = static_cast<std::int32_t>(stored);
  return total - kept - stored < amount;
}

// Adds to a count below its maximum, capped there.
bool add_below_maximum(std::int32_t& count, std::uint32_t amount, std::uint32_t most) {
  const auto held = static_cast<std::uint32_t>(count);
  // A count already at or above its maximum refuses the item, so the item stays in the map.
  if (held >= most) return false;
  count = static_cast<std::int32_t>(std::min(held + amount, most));
  return true;
}

bool take(const EntitiesDescription& entities, PlayerState& player, const CrateContentsPart& contents,
          const ToolDescription& tool) {
  bool taken = false;
  const auto type = static_cast<std::uint32_t>(tool.typ_przedmiotu);
  if (type == kArmourSlot) {
    const ToolDescription* armour = slot_tool(entities, kArmourSlot);
    taken = top_up(player.armour, player.inventory[kArmourSlot], contents.ilosc,
                   armour ? armour->bohater_ma_max : kDefaultCap, tool.bohater_ma_max);
  } else if (type == kHealthKitSlot) {
    // The first actor description's health serves as the cap for full health.
    const std::uint32_t full = entities.actors.empty() ? kDefaultCap : entities.actors.front().health;
    taken = top_up(player.health, player.inventory[kHealthKitSlot], contents.ilosc, full, tool.bohater_ma_max);
  } else if (std::int32_t* count = inventory_counter(player, contents.przedmiot)) {
    // An item that brings the first of a weapon, with a nonzero amount, becomes the chosen weapon.
    const bool first = *count == 0;
    taken = add_below_maximum(*count, contents.ilosc, tool.bohater_ma_max);
    if (taken && first && weapon_slot(contents.przedmiot) && contents.ilosc != 0) {
      player.chosen_weapon_slot = static_cast<ToolType>(contents.przedmiot);
    }
  }
  // Ammunition that comes with an item goes to the counter of the ammunition tool's type. It can
  // make the item count as taken even when the item itself was refused.
  if (contents.ammo != 0) {
    const std::uint32_t ammunition = static_cast<std::uint32_t>(tool.ammo_przedm);
    if (ammunition < entities.tools.size()) {
      const ToolDescription& rounds = entities.tools[ammunition];
      std::int32_t* count = inventory_counter(player, static_cast<std::uint32_t>(rounds.typ_przedmiotu));
      if (count && add_below_maximum(*count, contents.ammo, rounds.bohater_ma_max)) taken = true;
    }
  }
  return taken;
}

// The pick-up sound of a type. Weapons, key cards, armour and health have their own or none;
// the other items fall back on the common one.
std::uint32_t pickup_sound(const SoundDescriptions& sounds, ToolType type) {
  const auto t = static_cast<std::uint32_t>(type);
  const auto role_sound = [&](SoundRole role) { return static_cast<std::uint32_t>(sounds.role(role)); };
  const auto from = [&](SoundRole first, ToolType first_type) {
    // Weapon and key-card sounds are consecutive roles, and a type's offset from the first of its
    // range picks the role. Example: the third weapon type gives the role two after
    // podnies_bron_a.
    return role_sound(static_cast<SoundRole>(static_cast<std::size_t>(first) + t - static_cast<std::uint32_t>(first_type)));
  };
  if (type >= ToolType::bron_a && type <= ToolType::bron_j) return from(SoundRole::podnies_bron_a, ToolType::bron_a);
  if (type >= ToolType::karta_a && type <= ToolType::karta_c) return from(SoundRole::podnies_kata_a, ToolType::karta_a);
  if (type == ToolType::oslona) return role_sound(SoundRole::podnies_oslona);
  if (type == ToolType::apteczka) return role_sound(SoundRole::podnies_apteczka);
  SoundRole own = SoundRole::podnies_inne;
  switch (type) {
    case ToolType::plecak_lot: own = SoundRole::podnies_plecak_lot; break;
    case ToolType::noktowizor: own = SoundRole::podnies_noktowizor; break;
    case ToolType::latarka: own = SoundRole::podnies_latarka; break;
    case ToolType::butla_tlenu: own = SoundRole::podnies_butla_tlenu; break;
    case ToolType::niewidzialnosc: own = SoundRole::podnies_niewidzialnosc; break;
    case ToolType::kwas_skaf: own = SoundRole::podnies_kwas_skaf; break;
    default: break;
  }
  const std::uint32_t sound = role_sound(own);
  // A role whose sound number is not below kChannelSoundLimit falls back on the common pick-up
  // sound.
  return sound < kChannelSoundLimit ? sound : role_sound(SoundRole::podnies_inne);
}

}  // namespace

void take_pickups(WorldState& world, const LoadedLevel& level, const GameResources& resources) {
  const EntitiesDescription& entities = *level.entities;
  PlayerState& player = world.player;
  // Nothing is taken while the player is dead or while his box index lies outside the list.
  if (!player_alive(world) || player.box_index >= world.entity_boxes.size()) return;
  for (std::size_t i = 0; i < world.actors.size(); ++i) {
    ActorState& actor = world.actors[i];
    const ActorOperation* operation = pickup_operation(entities, actor);
    if (!operation) continue;
    // Taking an item may move the player's box within the list.
    const Box3 player_box = entity_box_bounds(world.entity_boxes[player.box_index]);
    if (!boxes_overlap_strictly(pickup_box(actor, operation->animation), player_box)) continue;
    const CrateContentsPart& contents = operation->crate_contents.part;
    const ToolDescription* tool = slot_tool(entities, contents.przedmiot);
    // An item whose type has no tool, or from which nothing was used, is skipped and remains in
    // the map.
    if (!tool || !take(entities, player, contents, *tool)) continue;
    play_sound_on_channel(pickup_sound(*resources.sound_descriptions, tool->typ_przedmiotu), player.sound_slots);
    post_tool_message(world, *resources.string_table, kPickupText, tool);
    // The box leaves the list and the index is cleared, so the inactive actor keeps no stale box
    // index.
    remove_entity_box(world, actor.box_index);
    actor.box_index = kNoIndex;
    actor.active = 0;
  }
}

}  // namespace vb
