#pragma once

#include <optional>

#include "level/loaded_level.h"
#include "world/state/world_state.h"

namespace vb {

// A viewpoint of the level for the spectator camera.
struct SpectatorView {
  Vec3 eye{};
  float yaw = 0;
  float pitch = 0;  // positive looks down
};

// The best of four viewpoints proposed inside every map object that holds a placement in use:
// those whose eye is clear of the level, scored by how far a fan of 225 rays along the view
// reaches before it meets a polygon facing it. None when no viewpoint scores above 0.
std::optional<SpectatorView> choose_spectator_view(const LoadedLevel& level, const WorldState& world);

// Turns the player into the spectator's ghost (no clipping, invisible, holding tool type 1)
// and, when there is a view, puts him at its eye.
void move_player_to_spectator_view(const std::optional<SpectatorView>& view, PlayerState& player);

}  // namespace vb
