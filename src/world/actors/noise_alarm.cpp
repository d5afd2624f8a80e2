/*
 * Alerts actors by distance from a sound: each entity box whose centre lies within the squared
 * reach marks its owning actor alerted.
 */
#include "world/actors/noise_alarm.h"

#include "world/entity_boxes.h"

namespace vb {

void alert_actors_near(WorldState& world, const Vec3& point) {
  constexpr float kHearingSquared = 262144.0f;  // 512 units
  alert_actors_within(world, point, kHearingSquared);
}

void alert_actors_within(WorldState& world, const Vec3& point, float reach_squared) {
  for (const EntityBox& box : world.entity_boxes) {
    const Vec3 centre = box_centre(entity_box_bounds(box));
    const float dx = centre[0] - point[0];
    const float dy = centre[1] - point[1];
    const float dz = centre[2] - point[2];
    // Negated so that a NaN distance counts as out of reach.
    if (!(dx * dx + dy * dy + dz * dz <= reach_squared)) continue;
    // Boxes whose owner is not an actor slot are passed over.
    if (box.owner < world.actors.size() && world.actors[box.owner].active == 1) world.actors[box.owner].alerted = 1;
  }
}

}  // namespace vb
