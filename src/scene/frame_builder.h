#pragma once

#include <cstdint>
#include <vector>

#include "data/game_params.h"
#include "level/loaded_level.h"
#include "scene/frame_description.h"
#include "session/camera_controller_state.h"
#include "session/game_session.h"
#include "session/settings.h"
#include "world_state/world_state.h"

namespace vb {

// The world states a frame is drawn from: the current one, and, while extrapolation is on, the
// state before the last tick, the current one advanced one more tick and the extrapolated one
// of the tick before. Absent states are null.
struct FrameWorldStates {
  const WorldState* current = nullptr;
  const WorldState* previous = nullptr;
  const WorldState* extrapolated = nullptr;
  const WorldState* former_extrapolated = nullptr;
};

// Storage the builder reuses from frame to frame.
struct FrameBuildScratch {
  std::vector<std::uint8_t> burn_counts;  // flames on each actor
};

// Fills `frame` with what the states show at the fraction f (0 <= f < 1) of the way to the next
// tick. Without a level or without states only the header defaults are set. Reads its inputs
// only; the frame's and the scratch's storage is reused, so a warmed-up builder allocates
// nothing.
void build_frame_description(const Settings& settings, const CameraControllerState& camera, const GameParams& params,
                             const LoadedLevel* level, float f, const FrameWorldStates* states,
                             FrameDescription& frame, FrameBuildScratch& scratch);

// This frame's description of the session: its level when one is loaded, its world states
// when a game is active, its camera, and the fraction of its logic clock. The settings are
// borrowed shared for the build. Changes nothing in the session.
void prepare_frame_view(const GameSession& session, FrameDescription& frame, FrameBuildScratch& scratch);
FrameDescription prepare_frame_view(const GameSession& session);

}  // namespace vb
