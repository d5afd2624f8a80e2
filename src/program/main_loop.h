#pragma once

#include "program/game_program.h"

namespace vb {

// The frame loop: events, the pause rule, the logic clock and its ticks with level changes and
// the end of the game, the autosave, the audio step, the drawing and the frame limit. Returns
// on a quit request (SDL's quit event, which SIGINT raises too, the window's close, the menu's
// quit or the console's quit command), without drawing that frame; and at once, without
// handling the events still queued (a save among them would save a half-ticked world), when
// the session's stop check stopped a tick (GameSession::world_abandoned) or gave the frame's
// drawing up.
void run_main_loop(GameProgram& program);

}  // namespace vb
