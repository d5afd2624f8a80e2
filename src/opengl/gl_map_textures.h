#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "data/bmp_picture.h"
#include "data/console_log.h"
#include "data/game_filesystem.h"
#include "data/material_table.h"
#include "opengl/gl_handles.h"
#include "opengl/gl_world_renderer.h"
#include "session/settings.h"

// The map's texture array and sky dome: what goes into them is computed on the CPU (and
// tested there); the upload functions need the GL context current.
namespace vb {

inline constexpr std::uint32_t kGlLayerSide = 128;
inline constexpr std::size_t kGlLayerBytes = std::size_t{kGlLayerSide} * kGlLayerSide * 4;
inline constexpr std::uint32_t kGlTextureArrayLevels = 8;  // 128 down to 1

// Layers of a texture set of `pages` pages: four per page, then sixteen derived ones.
inline std::uint32_t gl_texture_array_layer_count(std::size_t pages) {
  return static_cast<std::uint32_t>(4 * pages + 16);
}

// Quarter q (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right) of a 256 x 256 page stored
// bottom row first, as RGBA rows starting from the highest image row of its half.
void gl_page_quarter(const BmpImage& page, std::uint32_t quarter, std::span<std::uint8_t, kGlLayerBytes> out);

// The two derived copies of page 31: alpha 255 where any of red, green, blue is at least 3 (else
// 0); and black with the largest colour byte as alpha.
BmpImage gl_glow_mask_page(const BmpImage& page);
BmpImage gl_glow_alpha_page(const BmpImage& page);

// Sky layer k (0..7) of page 32: block k % 4 of the upper (k < 4: image rows 255..192) or the
// lower part (rows 63..0), 64 x 64 tiled 2 x 2; layers 5..7 take alpha 255 where any colour
// byte is at least 9, else 0.
void gl_sky_layer(const BmpImage& page, std::uint32_t k, std::span<std::uint8_t, kGlLayerBytes> out);

// Creates the bound array texture of the texture set: reads each page (loose file first, then
// the archive), logs "Failed to read texture file! Error: <kind>!" or "Unexpected texture size!"
// and skips a page that fails; then the derived layers, the mip levels and the filters.
// Layers of a missing page are cleared to zero.
GlTexture upload_gl_texture_array(GameFilesystem& files, ConsoleLog& log, const MaterialBlock& texture_set,
                                  const Settings& settings, std::uint32_t anisotropy_limit);

// The 458 vertices (16 bytes: position, red, green, blue, 0) and 2736 indices of the sky dome.
using GlSkyDomeVertex = LineVertex;
struct GlSkyDomeGeometry {
  std::vector<GlSkyDomeVertex> vertices;
  std::vector<std::uint16_t> indices;
};
// Colours are stored triplets (byte 0 blue, byte 2 red).
GlSkyDomeGeometry build_sky_dome_geometry(const std::array<std::uint8_t, 3>& colour1,
                                          const std::array<std::uint8_t, 3>& colour2);

}  // namespace vb
