#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vb::demo {

// Colours the demo's surfaces are drawn in (0xAARRGGBB before lighting), for checks of a
// screenshot of its first map.
inline constexpr std::uint32_t kBrickColour = 0xFFA04030u;
inline constexpr std::uint32_t kTileLight = 0xFFB0A080u;
inline constexpr std::uint32_t kTileDark = 0xFF6080A0u;
inline constexpr std::uint32_t kBackgroundColour = 0xFF203040u;

// The status bar's icon picture: icon 8 (health) shows a red cross and icon 9 (armour) a blue
// plate, each with this colour at the icon's centre.
inline constexpr std::uint32_t kHealthIconCentre = 0xFFFF3030u;
inline constexpr std::uint32_t kArmourIconCentre = 0xFF4080FFu;

// The cut-scene's file name; IC.STD lists it as the intro, the new-game and the end-of-game
// cut-scene.
inline constexpr char kCutsceneName[] = "DEMO.AVI";

struct DemoOptions {
  // A one-second 320 x 200 cut-scene (Cinepak video, PCM audio) made by the ffmpeg command
  // line. When ffmpeg cannot make it the demo is written without cut-scenes, and says so on
  // standard error.
  bool cutscene = false;
};

// Writes the demo game directory at `directory` (created when missing; files of the same names
// replaced): one archive with every table, the font, procedural textures and pictures, the
// status bar's icons, the two maps of demo_maps.h with the entities and models of
// demo_entities.h, and the cut-scene when asked. False, with a message on standard error, when
// it cannot be written.
bool write_demo_game(const std::string& directory, const DemoOptions& options = {});

}  // namespace vb::demo
