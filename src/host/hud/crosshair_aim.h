#pragma once

#include <optional>

#include "host/hud/crosshair.h"
#include "session/game_session.h"

namespace vb {

// What the crosshair of this frame aims at: the view-target trace of the former extrapolated
// state (the current one without extrapolation) from the camera's view, blended by `fraction`
// towards the trace of the extrapolated state when there is one, eye and target alike; the
// kind is the first trace's. Nothing unless a level is loaded, a game is active and the player
// is alive.
std::optional<CrosshairAim> frame_crosshair_aim(const GameSession& session, float fraction);

}  // namespace vb
