/*
 * Finds where the held weapon points, for the crosshair. Its shots' origins and directions are
 * averaged into one ray, and the nearest hit along that ray is taken. The level trace sets the
 * first reach. Each non-player entity box entered earlier then replaces it, so the kind names
 * whichever was met first.
 */
#include "world/player/view_target.h"

#include <algorithm>

#include "level/ray_queries.h"
#include "world/entity_boxes.h"
#include "world/player/player_tools.h"
#include "world/weapons/weapon_shot.h"

namespace vb {

ViewTarget trace_view_target(const LoadedLevel& level, const WorldState& world, const ViewAngles& view) {
  using namespace vector_math;
  const PlayerState& player = world.player;
  const ToolDescription* tool = slot_tool(*level.entities, static_cast<std::uint32_t>(player.weapon_slot));
  if (!tool || tool->shots.empty()) return ViewTarget{};

  Vec3 origin{};
  Vec3 ray{};
  for (std::size_t i = 0; i < tool->shots.size(); ++i) {
    const ShotOrigin shot = weapon_shot_origin(tool->shots, i, player.position, view, player.crouch);
    origin = add(origin, shot.origin);
    ray = add(ray, shot.direction);
  }
  const auto n = static_cast<float>(tool->shots.size());
  origin = divide(origin, n);
  // The mean direction is stretched by 16384, and the fractions below measure along that whole
  // length.
  ray = scale(ray, 16384.0f / n);

  ViewTarget target;
  target.kind = ViewTargetKind::nothing;
  float reach = 1;
  const LevelRayHit hit = trace_ray_against_level(level, world.disabled_polygons, world.moving_object_boxes, origin, ray);
  if (hit.hit) {
    // A fraction past 1 is clamped, so the position never lies beyond the ray's end.
    reach = std::min(hit.fraction, 1.0f);
    if (hit.fraction < 1) target.kind = ViewTargetKind::level;
  }
  for (const EntityBox& box : world.entity_boxes) {
    if (box.owner == kPlayerOwner) continue;
    const RayBoxHit through = ray_box_intersect(origin, ray, entity_box_bounds(box));
    // Boxes lying wholly behind the origin (exit below 0) are skipped; the negated test also
    // rejects a NaN exit.
    if (!through.hit || !(through.exit >= 0)) continue;
    // An origin inside a box gives entry 0, so that box is hit at the muzzle.
    const float entry = std::max(through.entry, 0.0f);
    if (entry < reach) {
      reach = entry;
      target.kind = ViewTargetKind::actor;
    }
  }
  target.position = add(origin, scale(ray, reach));
  return target;
}

}  // namespace vb
