#pragma once

#include <optional>
#include <span>

#include "common/vec3.h"
#include "software/world_view.h"

namespace vb {

// The one dynamic light of the decals: the light with the largest reach / max(squared distance
// from the eye, 1), the first of equal ones, none of value 0 or below; its colour multiplied by
// the world scale.
std::optional<PreparedLight> choose_decal_light(std::span<const PreparedLight> lights, const Vec3& eye,
                                                const LightTransform& world);

}  // namespace vb
