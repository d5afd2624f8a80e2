#pragma once

namespace vb {

// What kind of request to end the game SDL's queue holds, if any.
enum class QuitRequest { none, quit, close };

// The quit (SIGINT, SDL_QUIT) or window-close request in SDL's queue: one that ended a
// cut-scene (which puts it back for the main loop) or one that came since. The request stays
// queued, so that the main loop then quits on it as it does from the menu.
QuitRequest pending_quit_request();

// Whether a quit or close request is pending. A caller that would start a level after a
// cut-scene asks first, so that a quit ends the game at once instead of after a level load.
inline bool quit_request_pending() { return pending_quit_request() != QuitRequest::none; }

}  // namespace vb
