#pragma once

#include <cstdint>

#include "data/console_log.h"
#include "session/settings.h"
#include "video_api/pixel_size.h"

namespace vb {

// The size of the game window and the display it is sized for. Both video back ends run
// plan_game_window before they open their window; the display index only chooses whose modes
// and bounds size it (the window opens on the first display). Main thread, SDL video started.

// A request counts as a size only from 320 x 200 on; anything smaller (0 x 0 among it) asks for
// the display's own size.
inline constexpr bool is_requested_window_size(const PixelSize& size) {
  return size.width >= 320 && size.height >= 200;
}

// r_display_index when it is below the number of displays; otherwise logs it, writes 0 back
// into the settings and gives 0. A failing or zero display count is logged too.
std::int32_t check_display_index(SharedSettings& settings, ConsoleLog& log);

// A requested size becomes the closest display mode of the display (kept when there is none or
// it has no size); a smaller request becomes the desktop mode when that is known.
void choose_fullscreen_mode(PixelSize& size, std::int32_t display, ConsoleLog& log);

// The size is cut to the display's usable bounds less 4 columns and 40 rows; a smaller request
// takes that whole limit; 320 x 200 when the bounds cannot be read.
void get_usable_display_bounds(PixelSize& size, std::int32_t display, ConsoleLog& log);
// The arithmetic of get_usable_display_bounds for known usable bounds.
void fit_window_to_usable_bounds(PixelSize& size, std::int32_t usable_width, std::int32_t usable_height);

struct GameWindowPlan {
  PixelSize size;
  bool fullscreen = false;
};

// The requested size from the settings, fitted by the two routines above as r_fullscreen
// chooses, then "Creating a window with size WxH." logged.
GameWindowPlan plan_game_window(SharedSettings& settings, ConsoleLog& log);

}  // namespace vb
