/*
 * Deals the player's acid, lava and drowning damage for one tick and sends out breath bubbles.
 * Burns are tested every 30th tick from the box's overlap with liquid objects. Everything else
 * depends on whether the eye point lies inside one, counted in underwater_ticks, which any tick
 * with the eye out of liquid or the suit on sets back to 0.
 */
#include "world/player/liquid_hazards.h"

#include <algorithm>

#include "level/level_polygons.h"
#include "level/map_box_query.h"
#include "world/effects/sound_events.h"
#include "world/entity_boxes.h"
#include "world/liquid_queries.h"
#include "world_state/world_random.h"

namespace vb {
namespace {

constexpr std::uint32_t kBurnPeriod = 30;
constexpr std::int32_t kBurn = 15;
constexpr std::uint32_t kBreathPeriod = 36;
// The tick residues, within their periods, at which bubbles and drowning hits fall.
constexpr std::uint32_t kBreathPhase = 7;
constexpr std::uint32_t kBreathHeld = 600;  // ticks under a liquid before drowning
constexpr std::uint32_t kDrownPeriod = 30;
constexpr std::uint32_t kDrownPhase = 17;

bool suit_worn(const PlayerState& player) { return (player.acid_suit_on & 1) != 0; }

void play(const GameResources& resources, PlayerState& player, SoundRole role) {
  play_sound_on_channel(static_cast<std::uint32_t>(resources.sound_descriptions->role(role)), player.sound_slots);
}

// Hurts without regard to armour.
void hurt(const GameResources& resources, PlayerState& player, std::int32_t damage, bool kills) {
  player.health -= damage;
  player.damage_flash += static_cast<float>(damage);
  play(resources, player, kills ? SoundRole::boh_umiera : SoundRole::boh_rana);
}

void burn(const LoadedLevel& level, const GameResources& resources, WorldState& world) {
  PlayerState& player = world.player;
  // Without a box of its own the player is not burnt.
  if (player.box_index >= world.entity_boxes.size()) return;
  bool acid = false;
  bool lava = false;
  box_in_acid_or_lava(level_map_box_tree(level), entity_box_bounds(world.entity_boxes[player.box_index]),
                      level_polygons(level).map_objects, acid, lava);
  if (!((acid && !suit_worn(player)) || lava) || player.invulnerable != 0 || player.health == 0) return;
  const std::int32_t h = player.health;
  // The hit is cut to the health left, so health stops at 0; with 10 left the hit is 10 and kills.
  hurt(resources, player, std::min(h, kBurn), h <= kBurn);
}

void breathe_out(WorldState& world, const Vec3& eye) {
  // Six to nine bubbles, from the low two bits of one draw.
  const std::uint32_t count = 6 + (next_random(world) & 3);
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto u1 = static_cast<float>(next_random(world));
    const auto u2 = static_cast<float>(next_random(world));
    const auto u3 = static_cast<float>(next_random(world));
    // A draw of 0 gives offsets of -6, -6 and -14, one of 32767 gives +6, +6 and -4.
    const Vec3 at{eye[0] + (u1 / 32767.0f * 12.0f - 6.0f), eye[1] + (u2 / 32767.0f * 12.0f - 6.0f),
                  eye[2] + (-14.0f + u3 / 32767.0f * 10.0f)};
    allocate_pool_slot(world.bubbles, PointParticle{at, 0});
  }
}

std::int32_t drowning_damage(std::uint32_t held) {
  // Hits come only at held 599 or more and at residue 17: the first, at held 617, has since 18 and
  // deals 2; 647, 677 and 707 deal 4, 8 and 16, and from 737 on (since 138) each deals 20.
  const std::uint32_t since = held - (kBreathHeld - 1);
  if (since >= 120) return 20;
  return std::int32_t{2} << (since / kDrownPeriod);
}

}  // namespace

void apply_liquid_hazards(WorldState& world, const LoadedLevel& level, const GameResources& resources) {
  PlayerState& player = world.player;
  if (world.tick % kBurnPeriod == 0) burn(level, resources, world);

  const Vec3& feet = player.position;
  // The eye is 52 units less than the feet in z, 19.5 when fully crouched.
  const Vec3 eye{feet[0], feet[1], feet[2] - 52.0f + player.crouch * 32.5f};
  bool under = false;
  map_box_contains_point(level_map_box_tree(level), 0, eye, level_polygons(level).map_objects, under);
  if (!under) {
    player.underwater_ticks = 0;
    return;
  }
  const bool alive = player_alive(world);
  if (world.tick % kBreathPeriod == kBreathPhase && alive && !suit_worn(player)) breathe_out(world, eye);
  if (suit_worn(player)) {
    player.underwater_ticks = 0;
    return;
  }
  const std::uint32_t held = player.underwater_ticks;
  player.underwater_ticks = held + 1;
  if (held + 1 < kBreathHeld || held % kDrownPeriod != kDrownPhase) return;
  const std::int32_t damage = drowning_damage(held);
  // The drowning sound plays even for an invulnerable player.
  if (alive) play(resources, player, SoundRole::boh_tonacy);
  if (player.invulnerable != 0) return;
  const std::int32_t old_health = player.health;
  const std::int32_t d = std::min(old_health, damage);
  // Nothing happens at 0 health, where d is 0.
  if (d > 0) hurt(resources, player, d, damage >= old_health);
}

}  // namespace vb
