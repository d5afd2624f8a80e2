#pragma once

#include <array>
#include <cstdint>

#include "common/file_io.h"

// The demo's effect pictures and where BLIKI.STD finds them. The renderers add the pages of
// effects to what lies behind them (their alpha is 0), so black is clear and brightness is what
// shows: every picture lies on black and fades to black at its rectangle's edges.
namespace vb::demo {

// Texture-set pages the renderers take by number.
inline constexpr std::uint32_t kEffectsPage = 30;  // the billboards' sheet (texture code 997)
inline constexpr std::uint32_t kGlowPage = 31;     // snow flakes, stars, the sky's moon, the glow of lights (998)
inline constexpr std::uint32_t kMarksPage = 32;    // decals and water rings, cut into 64 x 64 blocks
// The renderers cut page 32's blocks into textures 4n + 8 .. 4n + 15 of a set of n pages;
// decals (textures 153..155) and water rings (151) land on them only when n is 35.
inline constexpr std::uint32_t kEffectSetPages = 35;

inline constexpr std::uint32_t kEffectsSheetCode = 997;
inline constexpr std::uint32_t kGlowSheetCode = 998;

inline constexpr std::uint32_t kBillboardCount = 232;
inline constexpr std::uint32_t kRainStreakBillboard = 213;
inline constexpr std::uint32_t kStarBillboard = 214;
inline constexpr std::uint32_t kLightGlowBillboard = 95;
inline constexpr std::uint32_t kFirstExplosionBillboard = 173;  // 16 frames

// One "blik" line's values: the quad's half width and half height in world units at scale 1
// (for the rain streak its half width and length factor), the rectangle on the page in pixels
// from the page's top left corner (x1, y1 exclusive), and the page's texture code.
struct DemoBillboard {
  std::uint32_t half_width = 0;
  std::uint32_t half_height = 0;
  std::uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::uint32_t code = 0;
};

// Every billboard number's line, in number order. Numbers the frame builder never names share
// a picture of a neighbouring group.
const std::array<DemoBillboard, kBillboardCount>& demo_billboards();

// The pages as 256 x 256 BMP files.
Bytes effects_page_file();
Bytes glow_page_file();
Bytes marks_page_file();

// Page 32's blocks, 64 x 64 pixels at column 64j and row 192b from the top; block (3, 0) is the
// ring of splashes and rain drops on water (texture 151), blocks (1..3, 1) the decals of types
// 0 (a bullet hole), 1 (blood) and 2 (a footprint), textures 153..155.
struct MarksBlock {
  std::uint32_t column = 0, row = 0;
};
inline constexpr MarksBlock kWaterRingBlock{3, 0};
inline constexpr std::array<MarksBlock, 3> kDecalBlocks{{{1, 1}, {2, 1}, {3, 1}}};

}  // namespace vb::demo
