/*
 * Builds a synthetic grid of rooms as map boxes, scatters seeded random cameras inside its rooms,
 * and turns a camera into a column-major clip matrix. room_box makes every box from two corners,
 * room_cluster_grid lays the rooms out with kClusterRoomPitch, and room_grid_cameras uses the same
 * pitch to put cameras inside them.
 */
#include "support/room_cluster_map.h"

#include <random>

#include "common/f32_math.h"

namespace vb::test {

MapObject room_box(WorldPoint min, WorldPoint max, std::int32_t group_count) {
  MapObject box;
  for (int axis = 0; axis < 3; ++axis) {
    // Integer halving: corners 0 and 256 give centre 128 and half extent 128; an odd extent would
    // truncate.
    box.box.centre[axis] = (min[axis] + max[axis]) / 2;
    box.box.half_extent[axis] = (max[axis] - min[axis]) / 2;
  }
  box.group_count = group_count;
  return box;
}

std::vector<MapObject> room_cluster_grid(std::uint32_t rooms_x, std::uint32_t rooms_y) {
  std::vector<MapObject> boxes;
  constexpr std::int32_t p = kClusterRoomPitch;
  constexpr std::int32_t s = kClusterRoomSize;
  constexpr std::int32_t h = kClusterRoomHeight;
  for (std::uint32_t j = 0; j < rooms_y; ++j) {
    for (std::uint32_t i = 0; i < rooms_x; ++i) {
      const std::int32_t x = static_cast<std::int32_t>(i) * p;
      const std::int32_t y = static_cast<std::int32_t>(j) * p;
      // For room i 1, j 0 (x 320): the room spans 320..576 in x, its pillar 520..536, and the x
      // corridor 576..640 at y 96..160.
      boxes.push_back(room_box({x, y, 0}, {x + s, y + s, h}, 1));
      boxes.push_back(room_box({x + 200, y + 200, 0}, {x + 216, y + 216, h}, -1));
      // Closets appear where i + j is a multiple of 3, e.g. rooms (0,0), (1,2) and (3,0).
      if ((i + j) % 3 == 0) boxes.push_back(room_box({x + 16, y + 16, 32}, {x + 64, y + 48, h}));
      // Corridors are added only toward a next room, so the last column and the last row have none
      // leading outward.
      if (i + 1 < rooms_x) boxes.push_back(room_box({x + s, y + 96, 64}, {x + p, y + 160, h}));
      if (j + 1 < rooms_y) boxes.push_back(room_box({x + 96, y + s, 64}, {x + 160, y + p, h}));
    }
  }
  return boxes;
}

std::vector<GridCamera> room_grid_cameras(std::uint32_t rooms_x, std::uint32_t rooms_y, std::size_t count,
                                          std::uint32_t seed) {
  std::mt19937 random(seed);
  // Both distributions need at least one room along each axis.
  std::uniform_int_distribution<std::uint32_t> room_x(0, rooms_x - 1);
  std::uniform_int_distribution<std::uint32_t> room_y(0, rooms_y - 1);
  // Clear of the closet and the pillar.
  std::uniform_real_distribution<float> inside(72, 190);
  std::uniform_real_distribution<float> turn(-3.14159f, 3.14159f);
  std::uniform_real_distribution<float> tilt(-0.5f, 0.5f);
  std::vector<GridCamera> cameras;
  for (std::size_t n = 0; n < count; ++n) {
    const auto x = static_cast<float>(room_x(random) * kClusterRoomPitch);
    const auto y = static_cast<float>(room_y(random) * kClusterRoomPitch);
    GridCamera camera;
    // Eye z 80 lies between the ceiling at z 0 and the floor at z 128.
    camera.eye = {x + inside(random), y + inside(random), 80};
    camera.yaw = turn(random);
    camera.pitch = tilt(random);
    cameras.push_back(camera);
  }
  return cameras;
}

std::array<float, 16> camera_clip_matrix(const GridCamera& camera, float fov, float width, float height) {
  const float sa = f32_sin(camera.yaw), ca = f32_cos(camera.yaw);
  const float sb = f32_sin(camera.pitch), cb = f32_cos(camera.pitch);
  const float forward[3] = {-sa * cb, ca * cb, sb};
  const float right[3] = {ca, sa, 0};
  const float down[3] = {sa * sb, -ca * sb, cb};
  const float half_width = width / 2;
  const float half_height = height / 2;
  const float scale = half_width / f32_tan(fov / 2);
  float rows[3][3];
  for (int k = 0; k < 3; ++k) {
    // Adding half the screen size times forward centres the image: a point at depth d straight
    // ahead gives x' = half_width · d and w' = d, so pixel x is half_width.
    rows[0][k] = scale * right[k] + half_width * forward[k];
    rows[1][k] = scale * down[k] + half_height * forward[k];
    rows[2][k] = forward[k];
  }
  std::array<float, 16> m{};
  // The depth row goes to w (row 3); row 2 stays zero, so the matrix carries no z value.
  const int target_row[3] = {0, 1, 3};
  for (int r = 0; r < 3; ++r) {
    const float* row = rows[r];
    for (int k = 0; k < 3; ++k) m[4 * k + target_row[r]] = row[k];
    // The fourth column subtracts each row's dot product with the eye, so points are measured from
    // the camera.
    m[12 + target_row[r]] = -(row[0] * camera.eye[0] + row[1] * camera.eye[1] + row[2] * camera.eye[2]);
  }
  return m;
}

}  // namespace vb::test
