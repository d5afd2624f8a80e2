#pragma once

#include <cstdint>
#include <string>

#include "game_files/level_builder.h"
#include "support/world/test_game.h"
#include "world_state/world_state.h"

namespace vb::test {

// A map with the level's machinery, for the tests of the player, the doors and lifts, the
// projectiles and the trigger zones (z grows downward; every floor is at the larger z):
//
// - hall: x 0..2048, y 0..512, z -768..256, stone floor at 256; a low ceiling (one polygon
//   facing down, 34 above the floor) at z 222 over x 1536..1792, y 0..512; a stretch of ice
//   (texture kIceTexture) on the floor over x 1024..1280 and metal (kMetalTexture) over
//   x 1280..1536, both y 0..256;
//   a pushable crate (actor description 2, 32 units wide and high) placed at (600, 400, 256).
// - pool: x 0..512, y 1024..1536, z 0..512, floor at 512; water fills it from z 256 down, and
//   a liquid surface polygon (texture 1011) lies on the water at z 256.
// - door hall: x 3072..4096, y 0..1024, z 0..256, floor at 256, with the movers listed in
//   MechanicsMovers (each a slab; its object index is its mover index + kFirstMoverObject).
// - trigger room: x 0..1024, y 2048..2560, z 0..256, floor at 256, with one trigger box of
//   each kind side by side (kTriggerKinds, in list order), each 64 wide in x starting at
//   x 32 + 96 i, over the whole room in y and z; the guard of the exit (actor description 1)
//   stands at (900, 2300, 256).
// - range: x 0..1024, y 3072..3584, z 0..512, floor at 512; a glass pane (texture
//   kGlassTexture, breakable) across the room at x 768, facing -x.
// - rink: x 1024..1536, y 1024..1536, z 0..256, all of ice (kIceTexture), floor at 256.
// - metal room: x 2048..2560, y 1024..1536, z 0..256, all of metal (kMetalTexture).
//
// The player starts in the hall at (256, 256, 256); the crate is actor kCrateActor, the guard
// actor kGuardActor.
LevelBuilder mechanics_level();

// Texture numbers of the mechanics materials (stone is the builder's plain texture).
inline constexpr std::uint16_t kIceTexture = 2;    // no grip
inline constexpr std::uint16_t kGlassTexture = 3;  // brittle
inline constexpr std::uint16_t kMetalTexture = 4;  // no footprints, step sounds above 127

// The movers of the door hall, by their index in the world's moving objects.
enum MechanicsMover : std::uint32_t {
  kRisingDoor,      // kind 16: up at 4 per tick, travel 128; x 3200..3216, y 64..192, z 128..256
  kSlidingDoor,     // kind 34: towards -y, travel 128; x 3200..3216, y 320..448, z 128..256
  kLockedDoor,      // kind 16 locked by key card A (box kind 8); x 3200..3216, y 576..704, z 128..256
  kGroupStarter,    // kind 16 in group 0 (starts group 1); x 3200..3216, y 832..960, z 128..256
  kWaitingDoorA,    // kind 16 in waiting group 1; x 3904..3920, y 64..192, z 128..256
  kWaitingDoorB,    // the same; x 3904..3920, y 320..448, z 128..256
  kLiftUp,          // kind 26: lift platform rising 96 and coming back; x 3456..3584, y 64..192, z 240..256
  kLiftDown,        // kind 28: lift platform sinking 96 and coming back; x 3456..3584, y 320..448, z 144..160
  kSwitchPanel,     // kind 52: switch panel moving 8 at 1 per tick towards -y; x 3700..3716, y 600..632, z 192..224
  kStillMover,      // kind 17: outside every table: never moves; x 3700..3716, y 832..960, z 128..256
  kMechanicsMoverCount
};
inline constexpr std::uint32_t kFirstMoverObject = 6;  // map object of the first mover
inline constexpr std::uint32_t kCrateActor = 1;
inline constexpr std::uint32_t kGuardActor = 2;
inline constexpr std::uint16_t kGuardDescription = 1;  // the exit's guard

inline constexpr std::uint32_t kTriggerKinds[] = {1, 2, 4, 6, 10, 16, 18, 3};
inline constexpr std::uint32_t kExitTargetMap = 2;
inline constexpr std::uint32_t kDamageZoneDamage = 7;
inline constexpr std::uint32_t kNoteNumber = 5;
inline constexpr char kClosedExitText[] = "The guard still lives";

// Sound numbers of the mechanics game's roles and surfaces.
namespace mechanics_sound {
inline constexpr std::uint8_t stone_left = 10, stone_right = 11, stone_impact = 12, glass_impact = 13;
inline constexpr std::uint8_t metal_left = 200, metal_right = 201;
inline constexpr std::uint8_t into_water = 20, out_of_water = 21, hurt = 22, dies = 23, landing = 24, jump = 25;
inline constexpr std::uint8_t secret = 26, birds = 27, rats = 28, door = 29, lift = 30, panel = 31;
inline constexpr std::uint8_t bullet_hit = 1, bouncer_hit = 2, grenade_hit = 3;
}  // namespace mechanics_sound

// Tools of the mechanics entities, by index.
enum MechanicsTool : std::uint32_t {
  kBulletTool,    // flies straight, speed 40
  kBouncerTool,   // model 2
  kGrenadeTool,   // model 3
  kFlashTool,     // model 4: one tick
  kLobTool,       // model 8: falls slowly
  kNapalmTool,    // burns (goes out in water), leaves a smoke trail of kind 1
};

// The mechanics game: the map above as map 0 (and `more` after it), its materials (stone,
// ice, glass, metal; the first is the default), the sounds of every role the machinery uses,
// a player speed of 12 and the entities (player, guard, crate, the tools above).
TestGameSetup mechanics_game(std::vector<GameMap> more = {});

// The same game's tables and entities around other maps.
TestGameSetup mechanics_tables(std::vector<GameMap> maps);

// The player moved to `position` with his box where he stands, as the tick leaves it.
void place_player(const EntitiesDescription& entities, WorldState& world, const Vec3& position);

}  // namespace vb::test
