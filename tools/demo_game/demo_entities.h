#pragma once

#include <cstdint>
#include <string>

#include "game_files/game_directory_builder.h"

// The demo's entity descriptions (ZINF.STD, shared by both maps) and the models they name.
namespace vb::demo {

// Actor descriptions, by number.
enum DemoActor : std::uint16_t {
  kPlayerActor,  // the player: 100 health, a box 28 wide and 56 high
  kTrooper,      // 60 health: patrols, chases what it saw, and within 320 stands to shoot a bolt every 45 ticks
  kBomber,       // 40 health: as the trooper, faster and from 224; explodes when it dies
  kRifleItem,    // the rifle with 20 rounds
  kAmmoItem,     // 30 rounds for the rifle
  kHealthItem,   // 25 health
  kArmourItem,   // 50 armour
  kKeyCardItem,  // key card A
  kDemoActorCount
};

// The operations of the trooper and the bomber.
enum EnemyOperation : std::uint32_t {
  kPatrolling,  // walks its patrol points; seeing the player (or being hit) alerts it
  kChasing,     // heads for where it last saw its target, until it sees it within reach
  kShooting,    // stands, turns to its target and fires one bolt on its tenth tick
  kWounded,     // the trooper only: staggers for a few ticks
  kDead,        // the trooper lies where it fell; the bomber's blast
  kBurningOut,  // the bomber only: the fireball of its blast fades, and it is gone
};

inline constexpr std::uint32_t kTrooperHealth = 60;
inline constexpr std::uint32_t kBomberHealth = 40;
inline constexpr std::uint32_t kEnemyRounds = 50;
// How near an enemy comes to the player it sees before it stands to shoot; the bomber's reach lies
// beyond its blast.
inline constexpr std::uint32_t kTrooperReach = 320;
inline constexpr std::uint32_t kBomberReach = 224;
// The bomber's blast: damage within this radius for its first four ticks, then 12 ticks of fading
// fireball.
inline constexpr std::uint32_t kBlastRadius = 160;

// Tools, by number.
enum DemoTool : std::uint32_t {
  kRifle,        // BRON_A: one bolt per use of 8 ticks, 25 damage, needs kRifleRounds
  kRifleRounds,  // POCISK_A: at most 100 carried
  kEnemyBolt,    // what the enemies fire: 6 damage
  kMedkit,       // APTECZKA
  kArmourVest,   // OSLONA
  kKeyCard,      // KARTA_A
  // Weapons the demo does not give, BRON_B to BRON_J in order: only named, so that the key of
  // each says what the player lacks.
  kFirstMissingWeapon,
  // The kick ("-1"): only named, like the missing weapons. Its ammunition is the enemies' bolt,
  // which the player never holds, so it never starts, and it has no model to draw.
  kKick = kFirstMissingWeapon + 9,
  kDemoToolCount
};
inline constexpr std::uint32_t kRifleDamage = 25;
inline constexpr std::uint32_t kEnemyBoltDamage = 6;
inline constexpr std::uint32_t kRoundsWithRifle = 20;
inline constexpr std::uint32_t kRoundsInAmmoBox = 30;
inline constexpr std::uint32_t kHealthInKit = 25;
inline constexpr std::uint32_t kArmourInVest = 50;

// The model files (animation numbers in the order of this list).
inline constexpr char kHeroModel[] = "HERO.ANI";
inline constexpr char kTrooperModel[] = "TROOPER.ANI";
inline constexpr char kBomberModel[] = "BOMBER.ANI";
inline constexpr char kRifleViewModel[] = "RIFLE.ANI";    // the rifle in the player's hands
inline constexpr char kRiflePickupModel[] = "RIFLEPK.ANI";  // the rifle lying on the floor
inline constexpr char kAmmoModel[] = "AMMO.ANI";
inline constexpr char kMedkitModel[] = "MEDKIT.ANI";
inline constexpr char kArmourModel[] = "ARMOUR.ANI";
inline constexpr char kKeyCardModel[] = "KEYCARD.ANI";
inline constexpr char kPlayerBoltModel[] = "BOLT.ANI";
inline constexpr char kEnemyBoltModel[] = "PLASMA.ANI";
inline constexpr char kBlastModel[] = "BLAST.ANI";  // the bomber's fireball
inline constexpr const char* kDemoModels[] = {kHeroModel,    kTrooperModel,    kBomberModel,    kRifleViewModel,
                                              kRiflePickupModel, kAmmoModel,   kMedkitModel,    kArmourModel,
                                              kKeyCardModel, kPlayerBoltModel, kEnemyBoltModel, kBlastModel};

// ZINF.STD's text.
std::string demo_entities_text();

// Adds ZINF.STD and the models to the archive.
void add_demo_entities(test::GameDirectoryBuilder& game);

}  // namespace vb::demo
