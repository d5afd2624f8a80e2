#include "cutscene/video_abort_input.h"

#include <SDL.h>

#include "data/console_log.h"

namespace vb {

bool poll_video_abort_input(ConsoleLog& log) {
  // Pumped once, then taken one by one: SDL_PollEvent would stop at the end-of-poll marker that
  // an earlier poll left in front of a request put back, and miss it.
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    switch (event.type) {
      case SDL_QUIT:
        console_log_line(log, "Quit is requested - abort video playback");
        SDL_PushEvent(&event);
        return false;
      case SDL_WINDOWEVENT:
        if (event.window.event != SDL_WINDOWEVENT_CLOSE) break;
        console_log_line(log, "Closing is requested - abort video playback");
        SDL_PushEvent(&event);
        return false;
      case SDL_KEYDOWN: {
        const SDL_Scancode key = event.key.keysym.scancode;
        if (key != SDL_SCANCODE_RETURN && key != SDL_SCANCODE_ESCAPE && key != SDL_SCANCODE_SPACE) break;
        console_log_line(log, "A key was pressed - abort video playback");
        return false;
      }
      case SDL_MOUSEBUTTONDOWN:
        console_log_line(log, "A mouse button was pushed - abort video playback");
        return false;
      default:
        break;
    }
  }
  return true;
}

bool keep_playing(VideoAbortWatch& watch) {
  if (!watch.ended && !poll_video_abort_input(watch.log)) watch.ended = true;
  return !watch.ended;
}

bool keep_reading(VideoAbortWatch& watch) {
  // SDL_PumpEvents talks to the window system: a read of 32 KiB blocks calls this far more
  // often than a player can press a key.
  constexpr std::uint64_t kPollIntervalMs = 5;
  const std::uint64_t now = SDL_GetTicks64();
  if (watch.ended || now - watch.last_poll_ms < kPollIntervalMs) return !watch.ended;
  watch.last_poll_ms = now;
  return keep_playing(watch);
}

}  // namespace vb
