#pragma once

#include "world/actors/actor_update.h"

namespace vb {

// On a perception tick: a combatant keeps the item it walks to while the item is there;
// otherwise, one time in 16, an actor out of ammunition looks for an item that carries its
// weapons' ammunition, and one low on health for armour or a first-aid kit, among the first 8
// within 1536 units on the ground and 256 in height, and picks one of them at random.
void seek_items(ActorUpdate& update);

}  // namespace vb
