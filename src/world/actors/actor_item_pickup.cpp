/*
 * Lets an actor take the item it walks toward. pick_up_item checks that the goal is an active
 * actor whose current operation carries crate contents. It then tests the taker's animation box,
 * widened by kTakingMargin, against the item's box. On overlap the amount is credited by kind:
 * ammunition, armour, or health capped at full. A pickup sound plays, bundled ammo is added, the
 * item is deactivated and the goal is cleared.
 */
#include <algorithm>

#include "world/actors/actor_queries.h"
#include "world/actors/actor_stage_hooks.h"

namespace vb {
namespace {

constexpr float kTakingMargin = 16.0f;  // the taker reaches this far beyond its own box

struct CentredBox {
  Vec3 centre;
  Vec3 half;
};

// The box centre is the position shifted by the animation offset; szer_* act as half extents, each
// grown by margin.
CentredBox animation_box(const Vec3& position, const AnimationPart& animation, float margin) {
  return {{position[0] + static_cast<float>(animation.add_x), position[1] + static_cast<float>(animation.add_y),
           position[2] + static_cast<float>(animation.add_z)},
          {static_cast<float>(animation.szer_x) + margin, static_cast<float>(animation.szer_y) + margin,
           static_cast<float>(animation.szer_z) + margin}};
}

bool boxes_overlap(const CentredBox& a, const CentredBox& b) {
  // This is a per-axis gap test; only a strict gap separates the boxes, so touching faces count as
  // overlap.
  for (const int axis : {2, 0, 1}) {
    if (a.centre[axis] - a.half[axis] > b.centre[axis] + b.half[axis] ||
        b.centre[axis] - b.half[axis] > a.centre[axis] + a.half[axis]) {
      return false;
    }
  }
  return true;
}

std::uint32_t sound_of(const ActorUpdate& update, SoundRole role) {
  const auto& sounds = update.resources.sound_descriptions;
  return sounds ? static_cast<std::uint32_t>(sounds->role(role)) : kNoIndex;
}

}  // namespace

void pick_up_item(ActorUpdate& update) {
  ActorState& actor = update.actor;
  WorldState& world = update.world;
  if (actor.item_goal == kNoIndex || actor.item_goal >= world.actors.size() || actor.health == 0) return;
  ActorState& item = world.actors[actor.item_goal];
  // An inactive goal is forgotten, while every other failed check below keeps the goal for a later
  // tick.
  if (item.active != 1) {
    actor.item_goal = kNoIndex;
    return;
  }
  if (item.description >= update.entities.actors.size()) return;
  const ActorDescription& item_description = update.entities.actors[item.description];
  if (item.operation >= item_description.operations.size()) return;
  const ActorOperation& item_operation = item_description.operations[item.operation];
  if (item_operation.crate_contents.present == 0) return;
  if (!boxes_overlap(animation_box(actor.position, update.operation().animation, kTakingMargin),
                     animation_box(item.position, item_operation.animation, 0))) {
    return;
  }

  const CrateContentsPart& content = item_operation.crate_contents.part;
  const auto amount = static_cast<std::uint32_t>(content.ilosc);
  // The addition is done in unsigned arithmetic, so an overflow wraps instead of being undefined.
  const auto add = [](std::int32_t& counter, std::uint32_t value) {
    counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + value);
  };
  const auto kind = static_cast<ToolType>(content.przedmiot);
  if (kind >= ToolType::pocisk_a && kind <= ToolType::pocisk_h) {
    add(actor.ammunition, amount);
    play_actor_sound(sound_of(update, SoundRole::podnies_inne), actor.sound_slots);
  } else if (kind == ToolType::oslona) {
    add(actor.armour, amount);
    play_actor_sound(sound_of(update, SoundRole::podnies_oslona), actor.sound_slots);
  } else if (kind == ToolType::apteczka) {
    const auto full = static_cast<std::uint32_t>(update.description.health);
    const auto health = static_cast<std::uint32_t>(actor.health);
    // Health 30, full 100 and amount 50 give 80, while amount 90 gives 100. A taker already at
    // full health gains nothing and hears nothing, yet the item is still consumed below.
    if (health < full) {
      actor.health = static_cast<std::int32_t>(std::min(health + amount, full));
      play_actor_sound(sound_of(update, SoundRole::podnies_apteczka), actor.sound_slots);
    }
  } else {
    play_actor_sound(sound_of(update, SoundRole::podnies_inne), actor.sound_slots);
  }
  add(actor.ammunition, content.ammo);
  item.active = 0;
  actor.item_goal = kNoIndex;
}

}  // namespace vb
