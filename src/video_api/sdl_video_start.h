#pragma once

#include "data/console_log.h"

namespace vb {

// Starts SDL's video for the game's window. False, logged as "SDL video init failed!", when SDL
// cannot start, or when SDL, left to choose, settled on a driver that shows nothing (its
// offscreen or dummy driver, taken when no display can be reached): the game would run on with
// a window nobody sees. A driver named in SDL_VIDEODRIVER is taken as asked. Main thread.
bool start_sdl_video(ConsoleLog& log);

}  // namespace vb
