#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "demo_effects.h"
#include "game_files/game_directory_builder.h"

// The demo's game-wide tables: IC.STD, TXTAB.STD, TXMAT.STD and GLOS.STD with its sounds. The
// numbers below are how the maps and the entity descriptions refer to what these tables hold.
namespace vb::demo {

// The texture set (TXTAB.STD block) both maps name with "tekstury = 1".
inline constexpr std::uint32_t kTextureSet = 1;

// Texture numbers: texture n is quarter n % 4 (left to right, then top to bottom) of the page
// kTexturePages[n / 4]. The maps' own textures fill pages 0 to 3 (demo_maps.cpp draws them); the
// renderers take pages 30 to 32 by number (demo_effects.h), so the set holds 35 pages, those
// between repeating page 3.
inline constexpr std::uint16_t kBrickTexture = 0;
inline constexpr std::uint16_t kTileTexture = 1;
inline constexpr std::uint16_t kWaterTexture = 2;
inline constexpr std::uint16_t kMetalTexture = 3;
inline constexpr std::uint16_t kSkyTexture = 4;
inline constexpr std::uint16_t kSkyFarTexture = 5;
inline constexpr std::uint16_t kGlassTexture = 6;
inline constexpr std::uint16_t kMirrorTexture = 7;
inline constexpr std::uint16_t kConcreteTexture = 8;
inline constexpr std::uint16_t kGrateTexture = 9;
inline constexpr std::uint16_t kPlaqueTexture = 10;
inline constexpr std::uint16_t kHazardTexture = 11;
inline constexpr std::uint16_t kSnowTexture = 12;
inline constexpr std::uint16_t kStoneTexture = 13;
inline constexpr std::uint16_t kDoorTexture = 14;
inline constexpr std::uint16_t kPlasterTexture = 15;
inline constexpr std::uint32_t kOwnTexturePages = 4;
inline constexpr std::array<const char*, kEffectSetPages> kTexturePages = [] {
  std::array<const char*, kEffectSetPages> pages{"PAGE0.BMP", "PAGE1.BMP", "PAGE2.BMP", "PAGE3.BMP"};
  for (std::size_t p = kOwnTexturePages; p < pages.size(); ++p) pages[p] = pages[kOwnTexturePages - 1];
  pages[kEffectsPage] = "EFFECTS.BMP";
  pages[kGlowPage] = "GLOW.BMP";
  pages[kMarksPage] = "MARKS.BMP";
  return pages;
}();

// Polygons with these texture numbers take the texture the set names for their kind: a water
// surface draws kWaterTexture, a sky polygon kSkyTexture, a pane kGlassTexture (and breaks), a
// mirror kMirrorTexture.
inline constexpr std::uint16_t kWaterSurface = 1011;
inline constexpr std::uint16_t kSkyPolygon = 1012;
inline constexpr std::uint16_t kGlassPane = 1002;
inline constexpr std::uint16_t kMirrorPolygon = 1036;

// TXMAT.STD material numbers; material 0 is also the surface of any texture without one.
enum class Material : std::uint32_t { stone, tile, water, metal, glass, mirror, sky };

// The material of a texture number below 1000 (stone for numbers the set does not hold).
Material texture_material(std::uint16_t texture);

// The material properties the player's movement feels: the step friction of each material
// (the player accelerates by a half and brakes by a quarter of it per tick on the ground).
std::uint32_t step_friction(Material material);

// IC.STD: the player's top speed in units per tick (half of it walking), about 360 units a
// second running across rooms of 512.
inline constexpr std::uint32_t kPlayerMaxSpeed = 12;
inline constexpr std::uint32_t kStartMap = 1;

// Light colour numbers of IC.STD, for map lights (colour bits = number << 3) and the entity
// descriptions' lights. The renderers use 4 for fire and 11 for the flashlight.
inline constexpr std::uint32_t kWarmWhiteLight = 0;
inline constexpr std::uint32_t kCoolBlueLight = 1;
inline constexpr std::uint32_t kRedLight = 2;
inline constexpr std::uint32_t kGreenLight = 3;
inline constexpr std::uint32_t kFireLight = 4;
inline constexpr std::uint32_t kLampLight = 5;
inline constexpr std::uint32_t kMuzzleFlashLight = 6;
inline constexpr std::uint32_t kFlashlightLight = 11;

// GLOS.STD sound numbers (each its own generated WAV file).
namespace sound {
inline constexpr std::uint32_t kMenuClick = 0;
inline constexpr std::uint32_t kDoor = 1;
inline constexpr std::uint32_t kJump = 2;
inline constexpr std::uint32_t kStepLeft = 3;
inline constexpr std::uint32_t kStepRight = 4;
inline constexpr std::uint32_t kMetalStepLeft = 5;
inline constexpr std::uint32_t kMetalStepRight = 6;
inline constexpr std::uint32_t kIntoWater = 7;
inline constexpr std::uint32_t kOutOfWater = 8;
inline constexpr std::uint32_t kPlayerHurt = 9;
inline constexpr std::uint32_t kPlayerDies = 10;
inline constexpr std::uint32_t kLanding = 11;
inline constexpr std::uint32_t kDrowning = 12;
inline constexpr std::uint32_t kLift = 13;
inline constexpr std::uint32_t kSwitch = 14;
inline constexpr std::uint32_t kGlassBreaks = 15;
inline constexpr std::uint32_t kSecret = 16;
inline constexpr std::uint32_t kExplosion = 17;
inline constexpr std::uint32_t kShotIntoWater = 18;
inline constexpr std::uint32_t kPickUpWeapon = 19;
inline constexpr std::uint32_t kPickUpKeyCard = 20;
inline constexpr std::uint32_t kPickUpHealth = 21;
inline constexpr std::uint32_t kPickUpArmour = 22;
inline constexpr std::uint32_t kPickUpOther = 23;
inline constexpr std::uint32_t kEnemyHurt = 24;
inline constexpr std::uint32_t kEnemyCall = 25;
inline constexpr std::uint32_t kHitStone = 26;
inline constexpr std::uint32_t kHitMetal = 27;
inline constexpr std::uint32_t kPlayerShot = 28;
inline constexpr std::uint32_t kEnemyShot = 29;
inline constexpr std::uint32_t kCount = 30;
}  // namespace sound

// The tables' texts.
// IC.STD; `cutscene` (none when empty) is the intro, the new-game and the end-of-game cut-scene.
std::string game_params_text(const std::string& cutscene);
std::string material_table_text();       // TXTAB.STD
std::string material_properties_text();  // TXMAT.STD
std::string sound_table_text();          // GLOS.STD
std::string string_table_text();         // TEXT.STD (the English edition's)
std::string billboards_text();           // BLIKI.STD, the pictures of demo_effects.h

// Adds IC.STD, TXTAB.STD, TXMAT.STD, GLOS.STD with the sounds' WAV files, TEXT.STD and
// BLIKI.STD to the archive.
void add_demo_tables(test::GameDirectoryBuilder& game, const std::string& cutscene);

}  // namespace vb::demo
