#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "data/bmp_picture.h"
#include "data/console_log.h"
#include "data/game_filesystem.h"
#include "data/material_table.h"

namespace vb {

inline constexpr std::uint32_t kTexturePageSide = 256;
inline constexpr std::uint32_t kGlowTexturePage = 31;
inline constexpr std::uint32_t kSkyTexturePage = 32;

// The two pages that are cut again after the others: the glow groups and the sky blocks.
struct TextureSetSpecialPages {
  std::optional<BmpImage> glow;
  std::optional<BmpImage> sky;
};

// Reads the first file of every page of a map's texture set as both renderers take it: a page
// that cannot be read, or is not 256 × 256, is logged and passed over; the others get their
// alpha and go to `take_page` with their number, in order.
TextureSetSpecialPages read_texture_set_pages(GameFilesystem& files, ConsoleLog& log, const MaterialBlock& texture_set,
                                              const std::function<void(std::uint32_t, const BmpImage&)>& take_page);

}  // namespace vb
