#pragma once

#include <optional>
#include <span>
#include <vector>

#include "level/loaded_level.h"
#include "session/camera_controller_state.h"
#include "world_state/world_state.h"

namespace vb {

// A viewpoint of the level for the spectator camera.
struct SpectatorView {
  Vec3 eye{};
  float yaw = 0;
  float pitch = 0;  // positive looks down
};

// A proposed viewpoint: where the eye is and the point it looks at.
struct SpectatorCandidate {
  Vec3 eye{};
  Vec3 look_at{};

  friend bool operator==(const SpectatorCandidate&, const SpectatorCandidate&) = default;
};

// Four viewpoints near the upper corners of each map object that holds a placement in use,
// each looking at the far lower corner. The objects are visited at the stride their group
// words give: 2 past a negative word, word + 2 past the others.
std::vector<SpectatorCandidate> spectator_candidates(std::span<const MapObject> objects,
                                                     std::span<const EntityPlacement> placements);

// The view's score: the sum of the fractions at which the 225 rays of a fan along the view
// (16384 units long) meet a polygon that faces them.
float score_spectator_view(const LoadedLevel& level, const WorldState& world, const Vec3& eye, float yaw,
                           float pitch);

// The best of four viewpoints proposed inside every map object that holds a placement in use:
// those whose eye is clear of the level, scored by how far a fan of 225 rays along the view
// reaches before it meets a polygon facing it. None when no viewpoint scores above 0.
std::optional<SpectatorView> choose_spectator_view(const LoadedLevel& level, const WorldState& world);

// Turns the player into the spectator's ghost (no clipping, invisible, holding tool type 1)
// and, when there is a view, puts him at its eye.
void move_player_to_spectator_view(const std::optional<SpectatorView>& view, PlayerState& player);

// The spectator's start: the camera looks from the best viewpoint (when there is one) where
// the player's ghost now stands; its turning and zoom stop.
void place_spectator_camera(const LoadedLevel& level, WorldState& world, CameraControllerState& camera);

}  // namespace vb
