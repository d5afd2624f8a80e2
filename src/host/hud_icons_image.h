#pragma once

#include <optional>

#include "data/console_log.h"
#include "data/game_filesystem.h"
#include "data/rgba_image.h"

namespace vb {

inline constexpr char kHudIconsPicture[] = "PANEL.BMP";

// PANEL.BMP, read from its loose file when that opens, else from the archive (no further
// than its entry), converted by convert_hud_icons_image. A picture that cannot be read logs
// "Failed to read image file! Error: <kind>!" and gives nothing. Any size passes; the back
// ends decide what they can use.
std::optional<RgbaImage> load_hud_icons_image(GameFilesystem& files, ConsoleLog& log);

// The conversion of the HUD picture, in place: when it has 8 rows or more, its bottom eighth
// of stored rows becomes a red-only copy (alpha kept) of its top eighth, the warning digits;
// then every pixel's alpha becomes 255 - floor((255 - max(R, G, B))^2 / 255), so that dark
// pixels fade out and the colours act as premultiplied.
void convert_hud_icons_image(RgbaImage& image);

}  // namespace vb
