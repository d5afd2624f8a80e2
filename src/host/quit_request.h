#pragma once

namespace vb {

// Whether SDL's queue holds a quit or window-close request: one that ended a cut-scene (which
// puts it back for the main loop) or one that came since. The request stays queued. A caller
// that would start a level after a cut-scene asks first, so that a quit ends the game at once,
// as a quit from the menu does, instead of after a level load.
bool quit_request_pending();

}  // namespace vb
