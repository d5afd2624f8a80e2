#pragma once

#include "common/vec3.h"
#include "world_state/world_state.h"

namespace vb {

// A shot or an impact at `point` is heard by every active actor whose entity box has its
// centre within 512 units: it becomes alerted.
void alert_actors_near(WorldState& world, const Vec3& point);

// The same within the given squared distance (an actor's shot is heard within 256 units).
void alert_actors_within(WorldState& world, const Vec3& point, float reach_squared);

}  // namespace vb
