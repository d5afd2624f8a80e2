#pragma once

#include <optional>

#include "data/console_log.h"
#include "data/game_filesystem.h"
#include "data/rgba_image.h"

namespace vb {

inline constexpr char kHudIconsPictureName[] = "PANEL.BMP";

// PANEL.BMP prepared for the HUD drawers of both back ends, rows as stored (bottom row first).
// When the picture is at least 8 rows high its stored bottom eighth becomes a red-only copy of
// its top eighth (the second digit row); then every pixel takes the alpha
// 255 - floor((255 - max(R, G, B))^2 / 255), so black is transparent and the colours count as
// premultiplied. A picture that cannot be read logs "Failed to read image file! Error: <kind>!"
// and gives nothing.
std::optional<RgbaImage> load_hud_icons_image(GameFilesystem& files, ConsoleLog& log);

// The two conversion steps on an image already read.
void prepare_hud_icons_image(RgbaImage& image);

}  // namespace vb
