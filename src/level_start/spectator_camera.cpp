/*
 * Picks a spectator camera for a level: spectator_candidates proposes four viewpoints inside each
 * map object that holds an in-use placement, choose_spectator_view drops those whose eye touches
 * level geometry and scores the rest with score_spectator_view, and place_spectator_camera applies
 * the winner to the camera and the player. The player turns into a ghost even when no viewpoint
 * wins.
 */
#include "level_start/spectator_camera.h"

#include <cstdint>
#include <vector>

#include "common/f32_math.h"
#include "level/box_sweep.h"
#include "level/level_polygons.h"
#include "level/ray_queries.h"

namespace vb {
namespace {

using namespace vector_math;

// Half the side of the cube tested around each candidate eye.
constexpr float kEyeClearance = 8.0f;
constexpr float kRayLength = 16384.0f;
// Ray offsets run from -7 to 7 in each direction, giving 15 by 15 = 225 rays.
constexpr std::int32_t kFanHalfWidth = 7;
// Added to the eye height for the player's position.
constexpr float kEyeHeight = 52.0f;

Vec3 point(std::int64_t x, std::int64_t y, std::int64_t z) {
  return Vec3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

bool holds_placement(const MapObject& object, std::span<const EntityPlacement> placements) {
  for (const EntityPlacement& placement : placements) {
    if (placement.in_use == 0) continue;
    bool inside = true;
    for (int axis = 0; axis < 3 && inside; ++axis) {
      const float p = static_cast<float>(placement.position[axis]);
      const float c = static_cast<float>(object.box.centre[axis]);
      const float h = static_cast<float>(object.box.half_extent[axis]);
      // Bounds are inclusive on all three axes.
      inside = c - h <= p && p <= c + h;
    }
    if (inside) return true;
  }
  return false;
}

}  // namespace

std::vector<SpectatorCandidate> spectator_candidates(std::span<const MapObject> objects,
                                                     std::span<const EntityPlacement> placements) {
  std::vector<SpectatorCandidate> candidates;
  for (std::uint64_t k = 0; k < objects.size();) {
    const MapObject& object = objects[k];
    const std::int32_t group = object.group_count;
    if (group < 0) {
      k += 2;
      continue;
    }
    if (holds_placement(object, placements)) {
      const std::int64_t cx = object.box.centre[0], cy = object.box.centre[1], cz = object.box.centre[2];
      const std::int64_t hx = object.box.half_extent[0], hy = object.box.half_extent[1];
      const std::int64_t hz = object.box.half_extent[2];
      // Centre (0,0,0) with half extents (400,200,300) gives ax 300, ay 150, dz 200: the first eye
      // at (-300,-150,-200) looks at (400,200,300). Integer division truncates.
      const std::int64_t ax = 3 * hx / 4, ay = 3 * hy / 4, dz = 2 * hz / 3;
      const std::int64_t eye_z = cz - dz, look_z = cz + hz;
      candidates.push_back({point(cx - ax, cy - ay, eye_z), point(cx + hx, cy + hy, look_z)});
      candidates.push_back({point(cx + ax, cy - ay, eye_z), point(cx - hx, cy + hy, look_z)});
      candidates.push_back({point(cx - ax, cy + ay, eye_z), point(cx + hx, cy - hy, look_z)});
      candidates.push_back({point(cx + ax, cy + ay, eye_z), point(cx - hx, cy - hy, look_z)});
    }
    k += static_cast<std::uint64_t>(group) + 2;
  }
  return candidates;
}

namespace {

bool eye_in_geometry(const LoadedLevel& level, const Vec3& eye) {
  // The eye cube is tested against the level polygon tree from root 0.
  const Box3 cube{-kEyeClearance, -kEyeClearance, -kEyeClearance, kEyeClearance, kEyeClearance, kEyeClearance};
  const Box3 bounds{eye[0] - kEyeClearance, eye[1] - kEyeClearance, eye[2] - kEyeClearance,
                    eye[0] + kEyeClearance, eye[1] + kEyeClearance, eye[2] + kEyeClearance};
  ObstaclePlanes planes;
  bool overlaps = false;
  box_overlaps_level(level_polygon_tree(level), 0, bounds, cube, eye, level_polygons(level), planes, overlaps);
  return overlaps;
}

// Yaw 0 looks along +y; a direction (0,1,0) gives atan2(0,1) = 0, matching the forward vector used
// in scoring.
float view_yaw(const Vec3& d) { return f32_atan2(-d[0], d[1]); }
float view_pitch(const Vec3& d) { return f32_atan2(d[2], f32_sqrt(d[0] * d[0] + d[1] * d[1])); }

}  // namespace

float score_spectator_view(const LoadedLevel& level, const WorldState& world, const Vec3& eye, float yaw,
                           float pitch) {
  const LevelPolygons map = level_polygons(level);
  const float sy = f32_sin(yaw), cy = f32_cos(yaw), sp = f32_sin(pitch), cp = f32_cos(pitch);
  const Vec3 right{cy, sy, 0};
  const Vec3 forward{-sy * cp, cy * cp, sp};
  const Vec3 up{sy * sp, -cy * sp, cp};
  float score = 0;
  for (std::int32_t i = -kFanHalfWidth; i <= kFanHalfWidth; ++i) {
    for (std::int32_t j = -kFanHalfWidth; j <= kFanHalfWidth; ++j) {
      // Offsets run from -7/8 to 7/8 of the forward vector's length along the right and up
      // vectors.
      const float across = static_cast<float>(i) / 8.0f;
      const float down = static_cast<float>(j) / 8.0f;
      const Vec3 ray = scale(add(add(forward, scale(right, across)), scale(up, down)), kRayLength);
      const LevelRayHit hit = trace_ray_against_level(level, world.disabled_polygons, world.moving_object_boxes, eye, ray);
      // Misses and hits at either end of the ray add nothing.
      if (!hit.hit || !(0 < hit.fraction && hit.fraction < 1)) continue;
      // Only polygons whose area vector points against the ray count, so hits on back faces score
      // nothing; a hit 2048 units out adds 0.125.
      if (dot(polygon_area_vector(map.polygons[hit.polygon]), ray) < 0) score += hit.fraction;
    }
  }
  return score;
}

std::optional<SpectatorView> choose_spectator_view(const LoadedLevel& level, const WorldState& world) {
  if (!level.placements) return std::nullopt;
  const std::vector<SpectatorCandidate> candidates =
      spectator_candidates(level_polygons(level).map_objects, level.placements->placements);
  // Starting at 0 means a viewpoint must score above 0 to be chosen, and on equal scores the
  // earlier candidate stays.
  float best = 0;
  std::optional<SpectatorView> chosen;
  for (const SpectatorCandidate& candidate : candidates) {
    if (eye_in_geometry(level, candidate.eye)) continue;
    const Vec3 d = sub(candidate.look_at, candidate.eye);
    // An eye on its own look point has no direction to derive yaw and pitch from.
    if (f32_sqrt(dot(d, d)) == 0) continue;
    const float yaw = view_yaw(d);
    const float pitch = view_pitch(d);
    const float score = score_spectator_view(level, world, candidate.eye, yaw, pitch);
    if (score > best) {
      best = score;
      chosen = SpectatorView{candidate.eye, yaw, pitch};
    }
  }
  return chosen;
}

void move_player_to_spectator_view(const std::optional<SpectatorView>& view, PlayerState& player) {
  // Without a view the player stays where he is, and only the ghost settings below change.
  if (view) {
    player.position = Vec3{view->eye[0], view->eye[1], view->eye[2] + kEyeHeight};
    player.crouch = 0;
  }
  player.noclip = 1;
  player.invisible = 1;
  player.weapon_slot = ToolType::kick;
  player.chosen_weapon_slot = ToolType::kick;
}

void place_spectator_camera(const LoadedLevel& level, WorldState& world, CameraControllerState& camera) {
  const std::optional<SpectatorView> view = choose_spectator_view(level, world);
  // Without a view the camera keeps its state; with one, the fields after yaw and pitch are
  // zeroed.
  if (view) camera = CameraControllerState{view->yaw, view->pitch, 0, 0, 0};
  move_player_to_spectator_view(view, world.player);
}

}  // namespace vb
