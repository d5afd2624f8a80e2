#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game_files/game_directory_builder.h"

// The demo's two maps: where everything is, for the tests that walk them. World units; z grows
// downward, so a floor lies at a larger z than what stands on it. Every room is 256 high with
// its floor at z 256 unless said otherwise; the doorways between rooms are 128 wide (y 192..320)
// and 128 high, and the rooms of map 1 follow each other along +x on the line y = 256, so a
// player who starts facing +x walks straight through them.
namespace vb::demo {

using Point = std::array<std::int32_t, 3>;

struct Box {
  Point min;
  Point max;
};

inline constexpr Point centre_of(const Box& box) {
  return {(box.min[0] + box.max[0]) / 2, (box.min[1] + box.max[1]) / 2, (box.min[2] + box.max[2]) / 2};
}
// The point of the box's floor (its largest z) below its centre: where the player stands in it.
inline constexpr Point floor_of(const Box& box) { return {centre_of(box)[0], centre_of(box)[1], box.max[2]}; }

// Placement angles in 1024ths of a turn: 0 faces +y, 256 faces +x, 512 faces -y, 768 faces -x.
inline constexpr std::int16_t kFacingPlusY = 0;
inline constexpr std::int16_t kFacingPlusX = 256;
inline constexpr std::int16_t kFacingMinusY = 512;

inline constexpr std::int32_t kFloor = 256;
inline constexpr std::int32_t kDoorTop = 128;

// Map 1 -------------------------------------------------------------------------------------

inline constexpr std::uint32_t kFirstMap = 1;

// The rooms, in the order the player meets them. The niche holds the health kit behind a glass
// pane, the armoury the armour behind a gate that the switch panel opens; the pool below the
// yard's floor is water (its floor at z 384, the water from z 256 down), with a ramp out of it
// along +x.
inline constexpr Box kHall = {{0, 0, 0}, {768, 512, 256}};
inline constexpr Box kNiche = {{256, -128, 128}, {384, 0, 256}};
inline constexpr Box kArena = {{768, 0, 0}, {1536, 512, 256}};
inline constexpr Box kArmoury = {{896, 512, 128}, {1024, 640, 256}};
inline constexpr Box kYard = {{1536, 0, 0}, {2304, 768, 256}};
inline constexpr Box kPool = {{1792, 512, 256}, {2048, 768, 384}};

// The player starts in the hall facing +x, the door ahead of him.
inline constexpr Point kPlayerStart = {128, 256, kFloor};
inline constexpr std::int16_t kPlayerStartAngle = kFacingPlusX;

// Things to pick up, each standing on its floor at this point.
inline constexpr Point kRiflePlace = {320, 256, kFloor};   // the weapon, with 20 rounds
inline constexpr Point kAmmoPlace = {448, 256, kFloor};    // 30 rounds
inline constexpr Point kHealthPlace = {320, -64, kFloor};  // in the niche, behind the glass
inline constexpr Point kArmourPlace = {960, 576, kFloor};  // in the armoury, behind the gate
inline constexpr Point kKeyCardPlace = {1504, 56, 148};    // on the ledge the lift reaches

// The glass pane closing the niche: one breakable polygon across the niche's opening in the
// hall's -y wall (x 256..384, z 128..256) at y 0, facing the hall.
inline constexpr Box kNicheGlass = {{256, 0, 128}, {384, 0, 256}};
// The mirror on the hall's -x wall, facing +x.
inline constexpr Box kMirror = {{2, 176, 48}, {2, 336, 208}};
// The marked map object: a lit plaque on the hall's +y wall at eye height, the level's note 1
// (NOTE001.BMP, a plan of this map, shown while the player looks at it from close by), which
// pulses.
inline constexpr Box kPlaque = {{448, 504, 112}, {576, 512, 208}};
inline constexpr std::uint8_t kPlaqueNote = 1;
// The way a player reading the plaque faces. The plan shows the map as he finds it from there:
// what lies ahead of him up the page, what lies to his right on its right.
inline constexpr std::int16_t kPlaqueReaderAngle = kFacingPlusY;
// The plan's colours (0xAARRGGBB): paper, room floors and walls, doors, the pool's water, the
// exit and the dot where the player starts.
inline constexpr std::uint32_t kPlanPaper = 0xFFF4EEDCu;
inline constexpr std::uint32_t kPlanFloor = 0xFFE4DCC4u;
inline constexpr std::uint32_t kPlanWall = 0xFF303848u;
inline constexpr std::uint32_t kPlanDoor = 0xFFC03020u;
inline constexpr std::uint32_t kPlanWater = 0xFF6090D0u;
inline constexpr std::uint32_t kPlanExit = 0xFF30B040u;
inline constexpr std::uint32_t kPlanStart = 0xFF202020u;

// The movable map objects, in the order of the world's moving objects (each slab's box when
// closed).
enum DemoMover : std::uint32_t {
  kHallDoor,     // kind 16: rises 128 at 4 a tick when touched; between the hall and the arena
  kGate,         // kind 16 in a waiting group: only the switch panel opens it; before the armoury
  kSwitchPanel,  // kind 56: moves 8 into the arena's +y wall when touched, and starts the gate
  kLift,         // kind 26: a platform 12 high that rises 96 when stepped on and comes back
  kLockedDoor,   // kind 16 locked with key card A; between the arena and the yard
  kMoverCount
};
inline constexpr Box kHallDoorSlab = {{760, 192, 128}, {776, 320, 256}};
inline constexpr Box kGateSlab = {{896, 504, 128}, {1024, 520, 256}};
inline constexpr Box kSwitchPanelBox = {{1056, 500, 176}, {1088, 512, 208}};
inline constexpr Box kLiftPlatform = {{1376, 16, 244}, {1472, 112, 256}};
inline constexpr std::int32_t kLiftTravel = 96;
// The ledge beside the lift at the lift's top height, where the key card lies.
inline constexpr Box kLedge = {{1472, 0, 148}, {1536, 160, 256}};
inline constexpr Box kLockedDoorSlab = {{1528, 192, 128}, {1544, 320, 256}};
inline constexpr std::int32_t kDoorTravel = 128;

// Where the player stands to touch each: against the slab on the side he comes from. From the
// lift's approach he walks -y onto the platform; from the ledge he walks +y off its edge down to
// the floor.
inline constexpr Point kHallDoorApproach = {740, 256, kFloor};
inline constexpr Point kSwitchPanelApproach = {1072, 484, kFloor};
inline constexpr Point kLiftApproach = {1424, 200, kFloor};
inline constexpr Point kLockedDoorApproach = {1508, 256, kFloor};

// The enemies: a trooper (kind kTrooper) that patrols across the arena in front of the door
// between y 160 and 352 at x 960, and a bomber (kind kBomber), which explodes when it dies,
// patrolling between y 352 and 192 at x 1280. Patrolling, they turn a degree a tick while they
// walk, so at each end they swing round in a loop of about 60 units.
inline constexpr Point kTrooperPlace = {960, 160, kFloor};
inline constexpr Point kBomberPlace = {1280, 352, kFloor};
inline constexpr std::array<Point, 2> kTrooperPatrol = {{{960, 160, kFloor}, {960, 352, kFloor}}};
inline constexpr std::array<Point, 2> kBomberPatrol = {{{1280, 352, kFloor}, {1280, 192, kFloor}}};

// The yard lies under an open sky with snow falling; mist (a local fog volume) hangs over the
// pool. Its exit to map 2 is a trigger box over a pad at its +x end.
inline constexpr Box kFogVolume = {{1792, 512, 160}, {2048, 768, 256}};
inline constexpr Box kExitToSecondMap = {{2176, 192, 128}, {2288, 320, 256}};
// A point in the pool's deep water (the ramp rises from x 1888 to the yard's floor at x 2048).
inline constexpr Point kPoolDeep = {1840, 640, 384};

// Map 2 -------------------------------------------------------------------------------------

inline constexpr std::uint32_t kSecondMap = 2;

// A room and, through an open doorway, a vault under the sky whose far end ends the game.
inline constexpr Box kLobby = {{0, 0, 0}, {512, 512, 256}};
inline constexpr Box kVault = {{512, 0, 0}, {1024, 512, 256}};
inline constexpr Point kSecondMapStart = {96, 256, kFloor};
inline constexpr Box kEndOfGame = {{896, 192, 128}, {1008, 320, 256}};

// Writes both maps' files and their ICE.STD records (map 0 has none; the game starts on map 1),
// every page of the texture set (the maps' own and the effect pages), and the plaque's note
// picture into the archive.
void add_demo_maps(test::GameDirectoryBuilder& game);

}  // namespace vb::demo
