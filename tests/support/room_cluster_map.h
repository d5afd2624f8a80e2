#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "data/map_geometry.h"
#include "game_files/level_builder.h"

namespace vb::test {

// A map box between two integer corners whose extents are even, so that its centre and half
// sizes are whole; a group count of 0 or more heads a room cluster, a negative one does not.
MapObject room_box(WorldPoint min, WorldPoint max, std::int32_t group_count = 0);

// The room grid of the visibility tests and benchmarks, in world units: rooms 256 square and
// 128 high (ceiling z 0, floor z 128) every 320 units along x and y; corridors (x 64 long,
// y 96..160 of the room, z 64..128) join each room to the next along x, and along y likewise;
// each room is followed by a pillar box of its cluster (group count 1, the pillar -1), and
// every third room holds a closet that heads a cluster of its own, cutting the room into
// several leaves.
inline constexpr std::int32_t kClusterRoomPitch = 320;
inline constexpr std::int32_t kClusterRoomSize = 256;
inline constexpr std::int32_t kClusterRoomHeight = 128;
std::vector<MapObject> room_cluster_grid(std::uint32_t rooms_x, std::uint32_t rooms_y);

// A camera: its position and the direction it looks, yaw a and pitch b giving the direction
// (-sin a · cos b, cos a · cos b, sin b) (z grows downward).
struct GridCamera {
  std::array<float, 3> eye{};
  float yaw = 0;
  float pitch = 0;
};
// Cameras at eye height inside random rooms of the grid, looking in random directions.
std::vector<GridCamera> room_grid_cameras(std::uint32_t rooms_x, std::uint32_t rooms_y, std::size_t count,
                                          std::uint32_t seed);

// The column-major view-projection matrix of a camera onto a screen width × height pixels
// (x to the right, y down) with horizontal field of view `fov` (radians): x'/w' and y'/w'
// are pixels, w' is the depth along the view direction.
std::array<float, 16> camera_clip_matrix(const GridCamera& camera, float fov, float width, float height);

}  // namespace vb::test
