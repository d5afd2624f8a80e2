/*
 * Checks the level's trigger boxes against the player's entity box, so that box must already be
 * appended this tick. Each trigger the player overlaps acts through act according to its kind.
 * Secrets and notes are guarded by once-bits in the player's mask, and birds and rats by the
 * world's scare mask. Exits, damage zones and the game-end trigger act on every call while the
 * player overlaps them.
 */
#include "world/movers/level_triggers.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "data/map_list.h"
#include "level/bbox_tree_builders.h"
#include "world/effects/sound_events.h"
#include "world/weapons/damage.h"

namespace vb {
namespace {

constexpr std::uint32_t kShownTicks = 103;  // a message this old is still on screen

// Whether the guard of the map (an actor description that must be dead) still lives.
bool exit_guarded(const WorldState& world, const MapRecord* map) {
  // A missing map or a negative condition number means the exit has no guard.
  if (!map || map->condition_numbers[0] < 0) return false;
  const auto guard = static_cast<std::uint32_t>(map->condition_numbers[0]);
  return std::any_of(world.actors.begin(), world.actors.end(), [&](const ActorState& actor) {
    // Any active actor of the guard description with non-zero health keeps the exit closed.
    return actor.active != 0 && actor.description == guard && actor.health != 0;
  });
}

// The closed exit's text is posted once: while the newest message already says it, that
// message is only kept on screen.
void show_closed_exit(WorldState& world, std::string_view text) {
  if (world.message_count > 0) {
    // Messages sit in a ring of kMessageCount slots, and message_count counts every post, so the
    // newest is at (count - 1) modulo the ring size.
    WorldMessage& newest = world.messages[(world.message_count - 1) % kMessageCount];
    const std::size_t n = std::min(text.size(), kMessageTextSize);
    if (std::memcmp(newest.text.data(), text.data(), n) == 0) {
      // The text is not posted again; instead its tick is pulled forward to 103 ticks ago. At tick
      // 1000, a message from tick 500 is moved to 897, so it stays shown for as long as the player
      // stands in the exit.
      const std::uint32_t shown_from = world.tick - kShownTicks;
      if (newest.tick < shown_from) newest.tick = shown_from;
      return;
    }
  }
  push_message(world, text);
}

bool take_once_bit(std::uint32_t& mask, std::uint32_t index) {
  const std::uint32_t bit = trigger_bit(index);
  // A bit that is already taken returns false and changes nothing.
  if ((mask & bit) != 0) return false;
  mask |= bit;
  return true;
}

void act(WorldState& world, const LoadedLevel& level, const GameResources& resources, const TriggerBox& trigger,
         std::uint32_t index) {
  PlayerState& player = world.player;
  const SoundDescriptions& sounds = *resources.sound_descriptions;
  switch (trigger.kind) {
    case kExitTrigger: {
      const MapRecord* map = find_map(*resources.map_list, level.level_index);
      if (exit_guarded(world, map)) {
        show_closed_exit(world, map->condition_text);
      } else {
        // The exit only records the map number from the trigger's parameter; the map changes
        // elsewhere.
        world.next_map_request = trigger.parameter;
      }
      break;
    }
    case kSecretTrigger:
      if (!take_once_bit(player.trigger_once_mask, index)) break;
      player.secret_tick = world.tick;
      play_sound_on_channel(static_cast<std::uint32_t>(sounds.role(SoundRole::sekret_standard)), player.sound_slots);
      break;
    case kBirdTriggerKind:
    case kRatTriggerKind:
      // An invisible player does not set off birds or rats.
      if (player.invisible == 0) set_off_creature_trigger(sounds, trigger, index, world.scare_mask, world.sound_events);
      break;
    case kDamageTrigger:
      // The parameter is read as signed, so values with the top bit set do nothing. Damage is
      // dealt on every call while the player is inside.
      if (static_cast<std::int32_t>(trigger.parameter) >= 1) damage_player(sounds, player, trigger.parameter);
      break;
    case kNoteTrigger:
      if (!take_once_bit(player.trigger_once_mask, index)) break;
      // The once-bit is spent even when the number lies outside 1..254, so such a note trigger
      // never shows anything.
      if (trigger.parameter >= 1 && trigger.parameter <= 254) {
        player.note.number = static_cast<std::uint8_t>(trigger.parameter);
        // The stamp is raised so that showing the same note number again still counts as new.
        ++player.note.stamp;
        player.note.level = 255;
      }
      break;
    case kGameEndTrigger:
      world.game_end_flag = 1;
      break;
    default:
      break;
  }
}

}  // namespace

void run_level_triggers(WorldState& world, const LoadedLevel& level, const GameResources& resources) {
  // A dead player, or one without a box this tick, sets off no triggers.
  if (world.player.health == 0 || world.player.box_index >= world.entity_boxes.size()) return;
  if (!level.map_objects) return;
  const std::vector<TriggerBox>& triggers = level.map_objects->trigger_boxes;
  const EntityBox& box = world.entity_boxes[world.player.box_index];
  const Box3 player_box = make_box(box.min, box.max);
  for (std::uint32_t i = 0; i < triggers.size(); ++i) {
    // Touching faces count, since only separated boxes are skipped.
    if (boxes_separated(map_int_box_bounds(triggers[i].box), player_box)) continue;
    act(world, level, resources, triggers[i], i);
  }
}

}  // namespace vb
