/*
 * Starts SDL's video subsystem and refuses a driver that shows nothing when SDL picked it on its
 * own. Only a driver the user named in SDL_VIDEODRIVER is kept.
 */
#include "video_api/sdl_video_start.h"

#include <SDL.h>

#include <string_view>

namespace vb {
namespace {

bool shows_nothing(std::string_view driver) { return driver == "offscreen" || driver == "dummy"; }

// SDL_VIDEODRIVER may list several drivers, separated by commas.
bool names_driver(std::string_view asked, std::string_view driver) {
  // For example, asked "x11,dummy" with driver "dummy": "x11" fails, the prefix up to and
  // including the comma goes, and "dummy" matches.
  while (!asked.empty()) {
    const std::size_t comma = asked.find(',');
    // With no comma left, substr(0, npos) compares the whole remainder.
    if (asked.substr(0, comma) == driver) return true;
    if (comma == std::string_view::npos) break;
    asked.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace

bool start_sdl_video(ConsoleLog& log) {
  if (SDL_Init(SDL_INIT_VIDEO) == 0) {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool unasked_fallback =
        driver != nullptr && shows_nothing(driver) && (asked == nullptr || !names_driver(asked, driver));
    if (!unasked_fallback) return true;
    // The subsystem is shut down again so that a false result never leaves video started.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  console_log_line(log, "SDL video init failed!");
  return false;
}

}  // namespace vb
