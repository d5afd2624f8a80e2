/*
 * Checks apply_damage on the player and on actors. For the player, armour and health each lose
 * part of the amount, and damage_flash grows by the armour and health actually lost. The first
 * sound slot plays the pain sound, or the death sound once health is 0; with nothing lost there is
 * neither flash nor sound. Actors split a hit the same way but get no sound here, and are marked
 * hit and alerted. An actor whose health the amount reaches dies with its armour untouched.
 */
#include "world/weapons/damage.h"

#include <gtest/gtest.h>

#include "world_state/world_codes.h"

namespace vb {
namespace {

// Sound numbers for the two player roles; the table expects them in the first sound slot.
constexpr std::int32_t kPain = 11;
constexpr std::int32_t kDeath = 12;

SoundDescriptions player_sounds() {
  SoundDescriptions sounds;
  sounds.roles[static_cast<std::size_t>(SoundRole::boh_rana)] = kPain;
  sounds.roles[static_cast<std::size_t>(SoundRole::boh_umiera)] = kDeath;
  return sounds;
}

// One row holds the armour and health before, the amount, both values after, what damage_flash
// grows by and the expected sound.
struct PlayerCase {
  std::int32_t armour, health;
  std::uint32_t amount;
  std::int32_t armour_after, health_after;
  float flash;
  std::int32_t sound;  // -1: none
};

TEST(ApplyDamage, PlayerTable) {
  const std::vector<PlayerCase> cases = {
      {10, 100, 30, 0, 85, 25, kPain},
      {100, 100, 30, 85, 93, 22, kPain},
      {5, 100, 1, 4, 100, 1, kPain},  // the armour takes it all: still a hit
      {0, 10, 10, 0, 0, 10, kDeath},
      {0, 10, 9, 0, 1, 9, kPain},
      {0, 10, 500, 0, 0, 10, kDeath},  // only what health there was counts for the flash
      {3, 0, 8, 0, 0, 3, kDeath},      // a dead player's armour still goes
      {0, 0, 5, 0, 0, 0, -1},          // nothing to lose: no flash, no sound
      {10, 100, 0, 10, 100, 0, -1},
  };
  const SoundDescriptions sounds = player_sounds();
  for (const PlayerCase& c : cases) {
    std::vector<ActorState> actors;
    PlayerState player;
    player.armour = c.armour;
    player.health = c.health;
    // A non-zero start shows that the flash is added to, not set. Row 10/100 - 30 loses 10 armour
    // and 15 health, so 0.5 becomes 25.5.
    player.damage_flash = 0.5f;
    apply_damage(sounds, actors, player, kPlayerOwner, c.amount);
    const std::string name = std::to_string(c.armour) + "/" + std::to_string(c.health) + " - " + std::to_string(c.amount);
    EXPECT_EQ(player.armour, c.armour_after) << name;
    EXPECT_EQ(player.health, c.health_after) << name;
    EXPECT_EQ(player.damage_flash, 0.5f + c.flash) << name;
    if (c.sound < 0) {
      EXPECT_EQ(player.sound_slots, PlayerState{}.sound_slots) << name;
    } else {
      // A played sound fills the first slot with 1, the sound number and 255.
      EXPECT_EQ(player.sound_slots[0], (SoundSlot{1, static_cast<std::uint8_t>(c.sound), 255})) << name;
    }
  }
}

TEST(ApplyDamage, InvulnerablePlayerAndUnsetSounds) {
  std::vector<ActorState> actors;
  PlayerState player;
  player.health = 100;
  player.invulnerable = 1;
  apply_damage(player_sounds(), actors, player, kPlayerOwner, 50);
  // While invulnerable, the whole player state stays as it was: no loss, flash or sound.
  EXPECT_EQ(player, [] {
    PlayerState p;
    p.health = 100;
    p.invulnerable = 1;
    return p;
  }());

  player.invulnerable = 0;
  apply_damage(SoundDescriptions{}, actors, player, kPlayerOwner, 50);  // roles unset: no sound
  EXPECT_EQ(player.health, 50);
  EXPECT_EQ(player.sound_slots, PlayerState{}.sound_slots);
}

ActorState actor(std::uint8_t active, std::int32_t health, std::int32_t armour) {
  ActorState a;
  a.active = active;
  a.health = health;
  a.armour = armour;
  return a;
}

TEST(ApplyDamage, Actors) {
  std::vector<ActorState> actors(3);
  actors[0] = actor(1, 20, 50);
  actors[1] = actor(1, 100, 0);
  actors[2] = actor(0, 100, 0);
  PlayerState player;
  player.health = 100;
  const SoundDescriptions sounds = player_sounds();

  apply_damage(sounds, actors, player, 0, 20);  // the hit reaches its health: dead at once
  EXPECT_EQ(actors[0].health, 0);
  EXPECT_EQ(actors[0].armour, 50);
  // The actor is marked hit this tick and alerted.
  EXPECT_EQ(actors[0].hit_this_tick, 1);
  EXPECT_EQ(actors[0].alerted, 1);

  // With armour 0, all 7 comes off health.
  apply_damage(sounds, actors, player, 1, 7);
  EXPECT_EQ(actors[1].health, 93);
  EXPECT_EQ(actors[1].hit_this_tick, 1);
  EXPECT_EQ(actors[1].sound_slots, ActorState{}.sound_slots);  // actors get no sound here

  actors[1] = actor(1, 100, 100);
  apply_damage(sounds, actors, player, 1, 30);
  // The same split as the player's 100/100 row: 15 off armour, 7 off health.
  EXPECT_EQ(actors[1].armour, 85);
  EXPECT_EQ(actors[1].health, 93);

  const std::vector<ActorState> before = actors;
  apply_damage(sounds, actors, player, 2, 10);  // inactive
  apply_damage(sounds, actors, player, 3, 10);  // no such actor
  apply_damage(sounds, actors, player, 1, 0);   // nothing
  // None of the three calls changes the actors or the player.
  EXPECT_EQ(actors, before);
  EXPECT_EQ(player.health, 100);
}

}  // namespace
}  // namespace vb
