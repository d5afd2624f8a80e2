/*
 * Turns a damage amount into armour and health losses and applies them to the player or to an
 * actor. split_damage is the shared arithmetic, and only the player's side adds the red flash and
 * a sound.
 */
#include "world/weapons/damage.h"

#include <algorithm>

#include "world/effects/sound_events.h"
#include "world_state/world_codes.h"

namespace vb {

DamageSplit split_damage(std::uint32_t armour, std::uint32_t health, std::uint32_t amount) {
  // Example: armour 10, health 50 and amount 30 give covered 20, armour loss 10, health damage 10
  // + 5 = 15. Armour 1 and amount 1 cost the armour point and no health.
  const std::uint32_t covered = std::min(2 * armour, amount);
  DamageSplit split;
  split.armour_loss = std::min(std::max(covered / 2, armour > 0 ? 1u : 0u), armour);
  split.health_damage = (amount - covered) + covered / 4;
  split.health_loss = std::min(split.health_damage, health);
  return split;
}

void damage_player(const SoundDescriptions& sounds, PlayerState& player, std::uint32_t amount) {
  if (amount == 0 || player.invulnerable != 0) return;
  const auto old_health = static_cast<std::uint32_t>(player.health);
  const DamageSplit split = split_damage(static_cast<std::uint32_t>(player.armour), old_health, amount);
  if (split.armour_loss == 0 && split.health_loss == 0) return;
  player.armour = static_cast<std::int32_t>(static_cast<std::uint32_t>(player.armour) - split.armour_loss);
  player.health = static_cast<std::int32_t>(old_health - split.health_loss);
  player.damage_flash += static_cast<float>(split.armour_loss + split.health_loss);
  // The death sound is chosen from the uncapped health damage, so a hit exactly equal to the
  // health left plays it.
  const SoundRole role = old_health <= split.health_damage ? SoundRole::boh_umiera : SoundRole::boh_rana;
  play_sound_on_channel(static_cast<std::uint32_t>(sounds.role(role)), player.sound_slots);
}

void apply_damage(const SoundDescriptions& sounds, std::vector<ActorState>& actors, PlayerState& player,
                  std::uint32_t target, std::uint32_t amount) {
  if (target == kPlayerOwner) {
    damage_player(sounds, player, amount);
    return;
  }
  if (amount == 0 || target >= actors.size() || actors[target].active != 1) return;
  ActorState& actor = actors[target];
  const auto health = static_cast<std::uint32_t>(actor.health);
  if (health <= amount) {
    actor.health = 0;
  } else {
    const auto armour = static_cast<std::uint32_t>(actor.armour);
    const DamageSplit split = split_damage(armour, health, amount);
    actor.armour = static_cast<std::int32_t>(armour - split.armour_loss);
    actor.health = static_cast<std::int32_t>(health - split.health_loss);
  }
  actor.hit_this_tick = 1;
  actor.alerted = 1;
}

}  // namespace vb
