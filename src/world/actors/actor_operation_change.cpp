/*
 * Applies a pending operation change. An index past the description's operations removes the actor
 * and returns true. Removal frees its entity box from the world and the entity index and marks the
 * stored slot inactive. Otherwise the actor enters the operation with its ticks and hit flag
 * reset. It plays the operation's sound and, for a petrol explosion, the strong explosion sound.
 */
#include "world/actors/actor_stage_hooks.h"
#include "world/effects/sound_events.h"

namespace vb {
namespace {

constexpr std::uint32_t kSlotSoundLimit = 256;  // a sound slot holds one byte

void play_entry_sound(std::uint32_t sound, ActorState& actor) {
  if (sound < kSlotSoundLimit) start_sound_on_slots(static_cast<std::uint8_t>(sound), actor.sound_slots);
}

}  // namespace

bool change_actor_operation(ActorUpdate& update) {
  const std::uint32_t next = update.next_operation;
  if (next == kNoIndex) return false;
  WorldState& world = update.world;
  if (next >= update.description.operations.size()) {
    // Removal edits the world's slot at update.index rather than update.actor.
    ActorState& stored = world.actors[update.index];
    if (stored.active == 1) {
      const std::uint32_t box = stored.box_index;
      stored.box_index = kNoIndex;
      if (box < world.entity_boxes.size()) {
        remove_entity_box(world, box);
        if (update.entity_index != nullptr) update.entity_index->remove(box);
      }
    }
    stored.active = 0;
    return true;
  }
  ActorState& actor = update.actor;
  actor.operation = next;
  actor.operation_ticks = 0;
  actor.hit_this_tick = 0;
  const ActorOperation& entered = update.description.operations[next];
  if (entered.sound.present != 0) play_entry_sound(entered.sound.part.rodzaj, actor);
  if (entered.petrol_explosion.present != 0 && update.resources.sound_descriptions) {
    play_entry_sound(static_cast<std::uint32_t>(update.resources.sound_descriptions->role(SoundRole::silna_eksplozja_standard)),
                     actor);
  }
  return false;
}

}  // namespace vb
