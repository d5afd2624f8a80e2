#pragma once

#include "session/button_input_state.h"
#include "session/camera_controller_state.h"
#include "session/input_state.h"
#include "session/movement_input_state.h"
#include "session/settings.h"
#include "world_state/player_command.h"

namespace vb {

// The per-frame steps that turn the bindings into the player command, in the order the main
// loop calls them. `frame_time` is the clamped frame time in seconds.

// View angles from the mouse and the turn keys, and the zoom. Not called while the player is
// dead.
void update_view(CameraControllerState& camera, const InputState& input, const Settings& settings, float frame_time);

// The yaw brought into -pi to pi by whole turns, for every finite yaw (non-finite stays so).
float wrapped_yaw(float yaw);

// Adds this frame's movement, weighted by the frame time, so that the command carries the mean
// of the frames since the last tick; diagonals are no faster.
void accumulate_movement(MovementInputState& movement, const InputState& input, const Settings& settings,
                         float frame_time);

// Latches this frame's presses and held buttons; nothing is cleared here.
void latch_buttons(ButtonInputState& buttons, const InputState& input, const Settings& settings);

// The command of the frame's ticks; empties the movement and button accumulators. The view
// angles stay in the camera.
PlayerCommand build_player_command(const CameraControllerState& camera, MovementInputState& movement,
                                   ButtonInputState& buttons);

}  // namespace vb
