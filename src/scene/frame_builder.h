#pragma once

#include <cstdint>
#include <vector>

#include "data/game_params.h"
#include "level/loaded_level.h"
#include "scene/frame_description.h"
#include "world/state/world_state.h"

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

// The settings the builder reads.
struct FrameSwitches {
  bool blood_enabled = true;
  bool show_entity_bounding_boxes = false;
  bool highlight_enemies_seeing_player = false;
  bool show_entity_target_navigation_graph_nodes = false;
  bool show_entity_attack_targets = false;
  bool show_entity_pickup_targets = false;
  bool show_quads_hierarchy = false;
  bool show_room_clusters_hierarchy = false;
  bool show_player_position_in_quads_hierarchy = false;
  bool show_global_navigation_graph = false;
  bool show_global_navigation_graph_around_player = false;
  bool show_global_navigation_graph_patrolling_points = false;
  std::uint64_t bounding_boxes_hierarchy_level_to_show = 0;
};

// The player's own view: yaw and pitch in radians, zoom 0 (none) to 1.
struct FrameCamera {
  float yaw = 0;
  float pitch = 0;
  float zoom = 0;
};

// Storage the builder reuses from frame to frame.
struct FrameBuildScratch {
  std::vector<std::uint8_t> burn_counts;  // flames on each actor
};

// Fills `frame` with what the states show at the fraction f (0 <= f < 1) of the way to the next
// tick. Without a level or without states only the header defaults are set. Reads its inputs
// only; the frame's and the scratch's storage is reused, so a warmed-up builder allocates
// nothing.
void build_frame_description(const FrameSwitches& switches, const FrameCamera& camera, const GameParams& params,
                             const LoadedLevel* level, float f, const FrameWorldStates* states,
                             FrameDescription& frame, FrameBuildScratch& scratch);

}  // namespace vb
