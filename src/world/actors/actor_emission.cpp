/*
 * Spawns a new actor from an emitting one on the tick whose count equals the part's czas. The
 * described actor must exist and have operations, and reserve_actor_slot must make room before
 * anything is appended. The newcomer copies the emitter's yaw and its position, shifted by the
 * current operation's animation offset when liczba_obr is non-zero. It takes its health, armour
 * and ammunition from its own description.
 */
#include "world_state/actor_capacity.h"

#include <iostream>
#include <new>
#include <vector>

#include "world/actors/actor_stage_hooks.h"

namespace vb {
namespace {

// Room for one more actor, the storage doubling as it grows; false when the world is full or
// the memory cannot be had.
bool reserve_actor_slot(std::vector<ActorState>& actors) {
  if (actors.size() >= kActorCapacity) return false;
  const std::size_t needed = actors.size() + 1;
  if (actors.capacity() >= needed) return true;
  // Growth starts from the current capacity, or from exactly one slot when nothing is reserved,
  // and doubles until it fits. For example, a capacity of 4 holding 4 actors grows to 8.
  std::size_t capacity = actors.capacity() == 0 ? needed : actors.capacity();
  while (capacity < needed) capacity *= 2;
  try {
    // Once capacity exceeds the size, the push_back in emit_supplies needs no reallocation, so an
    // allocation failure can only surface here.
    actors.reserve(capacity);
  } catch (const std::bad_alloc&) {
    std::cerr << "No memory for another actor; the emission is dropped\n";
    return false;
  }
  return true;
}

}  // namespace

void emit_supplies(ActorUpdate& update, const SupplyEmissionPart& part) {
  const ActorState& emitter = update.actor;
  if (emitter.operation_ticks != part.czas || part.ob_specjalny >= update.entities.actors.size()) return;
  const ActorDescription& description = update.entities.actors[part.ob_specjalny];
  if (description.operations.empty()) return;
  std::vector<ActorState>& actors = update.world.actors;
  if (!reserve_actor_slot(actors)) return;

  ActorState born;
  born.active = 1;
  born.description = part.ob_specjalny;
  born.position = emitter.position;
  const AnimationPart& box = update.operation().animation;
  if (box.liczba_obr != 0) {
    born.position = {emitter.position[0] + static_cast<float>(box.add_x),
                     emitter.position[1] + static_cast<float>(box.add_y),
                     emitter.position[2] + static_cast<float>(box.add_z)};
  }
  born.yaw = emitter.yaw;
  born.health = static_cast<std::int32_t>(description.health);
  born.armour = static_cast<std::int32_t>(description.header_value_4);
  born.ammunition = static_cast<std::int32_t>(description.ilosc_amunicji);
  actors.push_back(born);
  // The warning is printed once, by the emission that fills the last slot; later calls stop in
  // reserve_actor_slot.
  if (actors.size() == kActorCapacity) {
    std::cerr << "The map holds " << kActorCapacity << " actors; further emissions are refused\n";
  }
}

}  // namespace vb
