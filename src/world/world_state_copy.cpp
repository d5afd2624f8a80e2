/*
 * Copies one WorldState into another while keeping the target's heap buffers. copy_world_state
 * either copy-constructs a fresh state or passes an existing one to copy_in_place. copy_in_place
 * walks each member in turn: slot pools go through copy_pool, vectors through copy_list, and the
 * player through copy_player_state. Everything else is copied by plain assignment. The size check
 * below ties that member list to the struct's layout.
 */
#include "world/world_state_copy.h"

#include <algorithm>

namespace vb {
namespace {

// A change in WorldState's size fails the build here, so a new member cannot silently be left out
// of copy_in_place; update the number only after adding the member there.
static_assert(sizeof(WorldState) == 124640, "copy_in_place copies each member: add the new one there");

// Copies occupancy and each slot's presence and generation, but copies a record only when its slot
// is present. An absent slot keeps whatever record the target already held.
template <class Record, std::size_t Capacity>
void copy_pool(SlotPool<Record, Capacity>& target, const SlotPool<Record, Capacity>& source) {
  target.occupancy = source.occupancy;
  for (std::size_t i = 0; i < Capacity; ++i) {
    const PoolSlot<Record>& from = source.slots[i];
    PoolSlot<Record>& to = target.slots[i];
    to.present = from.present;
    to.generation = from.generation;
    // Only a presence of exactly 1 counts; a slot marked with any other value is treated as absent
    // and its old record stays.
    if (from.present == 1) to.record = from.record;
  }
}

// Element by element over the common length; a longer source first raises the capacity to
// exactly its length.
template <class T>
void copy_list(std::vector<T>& target, const std::vector<T>& source) {
  // reserve raises the capacity to at least the source's length before the insert below, so that
  // insert cannot reallocate a second time.
  if (source.size() > target.capacity()) target.reserve(source.size());
  const std::size_t common = std::min(target.size(), source.size());
  // Example: a target of size 5 and capacity 8, copying a source of 3, skips the reserve, copies 3
  // elements and resizes down to 3, keeping capacity 8. A source of 10 instead reserves 10, copies
  // 5 and appends 5.
  std::copy_n(source.begin(), common, target.begin());
  if (source.size() > common) {
    target.insert(target.end(), source.begin() + static_cast<std::ptrdiff_t>(common), source.end());
  } else {
    // Here the source is no longer than the target, so resize only shrinks or keeps the size and
    // the capacity is never reduced.
    target.resize(source.size());
  }
}

// Each WorldState member must appear here; the static_assert above is the only guard against a
// missing one.
void copy_in_place(WorldState& target, const WorldState& source) {
  target.skill = source.skill;
  target.tick = source.tick;
  target.random_state = source.random_state;
  copy_player_state(target.player, source.player);
  copy_pool(target.projectiles, source.projectiles);
  copy_list(target.actors, source.actors);
  copy_list(target.actor_routes, source.actor_routes);
  copy_list(target.entity_boxes, source.entity_boxes);
  copy_list(target.hits, source.hits);
  copy_pool(target.smoke_emitters, source.smoke_emitters);
  copy_pool(target.smoke_puffs, source.smoke_puffs);
  copy_pool(target.broken_surfaces, source.broken_surfaces);
  copy_pool(target.flames, source.flames);
  copy_pool(target.flash_lights, source.flash_lights);
  copy_pool(target.muzzle_flashes, source.muzzle_flashes);
  copy_pool(target.sparks, source.sparks);
  copy_pool(target.impact_puffs, source.impact_puffs);
  copy_pool(target.debris, source.debris);
  copy_pool(target.stuck_effects, source.stuck_effects);
  copy_pool(target.swirl_puffs, source.swirl_puffs);
  copy_pool(target.trail_puffs, source.trail_puffs);
  copy_pool(target.bubbles, source.bubbles);
  copy_pool(target.droplets, source.droplets);
  copy_pool(target.ripples, source.ripples);
  copy_pool(target.blood_drops, source.blood_drops);
  copy_pool(target.explosions, source.explosions);
  copy_pool(target.birds, source.birds);
  copy_pool(target.rats, source.rats);
  // These members are assigned whole rather than element by element.
  target.wall_marks = source.wall_marks;
  target.footprints = source.footprints;
  target.blood_marks = source.blood_marks;
  target.message_count = source.message_count;
  target.messages = source.messages;
  target.shout_state = source.shout_state;
  target.sound_events = source.sound_events;
  copy_list(target.moving_objects, source.moving_objects);
  copy_list(target.moving_object_boxes, source.moving_object_boxes);
  // Only the mask's word vector goes through copy_list, so its buffer survives the copy.
  copy_list(target.disabled_polygons.words, source.disabled_polygons.words);
  target.sky_shots = source.sky_shots;
  target.scare_mask = source.scare_mask;
  target.next_map_request = source.next_map_request;
  target.game_end_flag = source.game_end_flag;
}

}  // namespace

// Whole assignment; copy_in_place uses it for the player member.
void copy_player_state(PlayerState& target, const PlayerState& source) { target = source; }

void copy_world_state(std::optional<WorldState>& target, const WorldState& source) {
  // An engaged target is reused, so its buffers are kept rather than replaced.
  if (target) {
    copy_in_place(*target, source);
    return;
  }
  // A fresh copy: every list is allocated with exactly its source's length.
  target.emplace(source);
}

}  // namespace vb
