#pragma once

#include <cstdint>

#include "session/game_session.h"
#include "world_state/player_state.h"

namespace vb {

// What the ticks of a frame asked of the rest of the frame.
struct TickOutcome {
  bool autosave = false;    // the world changed level and the game goes on: save into "game00"
  bool game_ended = false;  // the end of the game ran; this frame's sound update is skipped
  bool quit_pending = false;  // a quit came in during the frame's ticks: the rest, and the picture, are left
};

// The two things a tick can ask of the host. The main loop shows the loading screen and
// starts the level with its audio, or plays the last cut-scene and restarts the spectator
// level.
class FrameTickActions {
 public:
  virtual ~FrameTickActions() = default;
  // Starts map `map` at `skill` with the player record carried over; no warm-up ticks.
  virtual void change_level(std::uint32_t map, std::uint32_t skill, const PlayerState& carried) = 0;
  // Drops the level and every world state and restarts behind the menu.
  virtual void end_game() = 0;
};

// Runs the `n` ticks due in a frame on the session's current world when a level is loaded and
// a game is active: the player command is built once (its weapon choice and presses act in
// the first tick only), the previous and the two extrapolated states are kept when
// `extrapolate` is set and dropped otherwise. A tick that asks for another map or ends the
// game hands over to `actions` and drops the frame's remaining ticks; when one tick does both,
// the end of the game follows the level change and no autosave is asked for. A change that
// fails (a map the map list does not have, one that cannot be loaded) leaves the game where it
// was (the world's request dropped) and asks for no autosave; while the player stays in that
// exit, the ticks that follow drop its request without asking `actions` again. After each
// tick, a quit or close request in SDL's queue (left there for the main loop) ends the frame's
// ticks before the prediction and the rest; a tick (the prediction's too) that the session's
// stop check gives up between actors ends them as well, leaving that world half-way and the
// session's world marked abandoned.
TickOutcome run_frame_ticks(GameSession& session, std::uint32_t n, bool extrapolate, FrameTickActions& actions);

}  // namespace vb
