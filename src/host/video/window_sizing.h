#pragma once

#include <cstdint>

#include "data/console_log.h"
#include "host/session/settings.h"
#include "host/video/pixel_size.h"

namespace vb {

// Sizing of the game window, shared by the back ends' constructors. SDL's video subsystem
// must be initialised; main thread only. Every message is one console log line.

// r_display_index when SDL reports that display; otherwise 0, written back into the settings.
std::int32_t check_display_index(SharedSettings& settings, ConsoleLog& log);

// A full-screen window: the display's closest mode to a request of at least 320 x 200, the
// desktop mode for a smaller one; the request stays when SDL knows neither.
void choose_fullscreen_mode(PixelSize& size, std::int32_t display, ConsoleLog& log);

// An ordinary window: the request cut to the display's usable bounds less 4 x 40 pixels (that
// limit never below 320 x 200), or the limit itself for a request below 320 x 200; 320 x 200
// when SDL cannot tell the bounds.
void get_usable_display_bounds(PixelSize& size, std::int32_t display, ConsoleLog& log);

struct GameWindowPlan {
  PixelSize size;
  bool fullscreen = false;
};

// The size and kind of the game window from r_screen_width, r_screen_height, r_fullscreen and
// r_display_index, ending with the line "Creating a window with size WxH.".
GameWindowPlan plan_game_window(SharedSettings& settings, ConsoleLog& log);

}  // namespace vb
