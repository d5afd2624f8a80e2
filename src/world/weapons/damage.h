#pragma once

#include <cstdint>
#include <vector>

#include "data/sound_descriptions.h"
#include "world_state/actor_state.h"
#include "world_state/player_state.h"

namespace vb {

// How one hit splits between armour and health: each armour point takes two points of the
// damage, a quarter of which still reaches health, and a hit costs at least one armour point
// while any is left. Unsigned 32-bit arithmetic throughout.
struct DamageSplit {
  std::uint32_t armour_loss = 0;
  std::uint32_t health_damage = 0;  // before it is capped at the health left
  std::uint32_t health_loss = 0;
};
DamageSplit split_damage(std::uint32_t armour, std::uint32_t health, std::uint32_t amount);

// Damages the player as every hit, blast, flame and damage zone does: nothing when
// invulnerable or when the hit costs nothing; otherwise the losses, the red flash and the
// pain or death sound on the player's channels.
void damage_player(const SoundDescriptions& sounds, PlayerState& player, std::uint32_t amount);

// Damages `target`: the player (kPlayerOwner) or an active actor (any other target and a
// zero amount are ignored). An actor whose health the amount reaches dies at once with its
// armour untouched; a hit actor is alerted and marked as hit this tick.
void apply_damage(const SoundDescriptions& sounds, std::vector<ActorState>& actors, PlayerState& player,
                  std::uint32_t target, std::uint32_t amount);

}  // namespace vb
