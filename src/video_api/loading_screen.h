#pragma once

#include "video_api/picture_drawer.h"
#include "video_api/system_window.h"

namespace vb {

// The picture shown, centred, while a level or a saved game loads.
inline constexpr char kLoadingPictureName[] = "MENU_W.BMP";

// Clears the window, draws MENU_W.BMP centred at half the size that would fit the window (never
// below its own size) and presents at once, outside the frame cycle. A picture that cannot be
// loaded leaves the cleared window. Never fails.
void show_loading_screen(SystemWindow& window, PictureDrawer& pictures);

}  // namespace vb
