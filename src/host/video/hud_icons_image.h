#pragma once

#include <optional>

#include "data/console_log.h"
#include "data/game_filesystem.h"
#include "data/rgba_image.h"

namespace vb {

inline constexpr char kHudIconsPictureName[] = "PANEL.BMP";

// The status bar's picture as the HUD drawers take it: PANEL.BMP with its bottom eighth
// replaced by a red copy of its top eighth, and every alpha derived from the brightness so that
// the colours count as premultiplied. Rows stay in stored order. Absent after the logged
// "Failed to read image file! Error: <kind>!".
std::optional<RgbaImage> load_hud_icons_image(GameFilesystem& files, ConsoleLog& log);

// The conversion alone, in place; any size.
void convert_hud_icons_image(RgbaImage& image);

}  // namespace vb
