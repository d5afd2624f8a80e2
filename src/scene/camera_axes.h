#pragma once

#include <array>

#include "common/vec3.h"
#include "scene/frame_description.h"

namespace vb {

// The camera's view axes in world space from its yaw, pitch and roll: x to the right, y up the
// screen, z the depth. Both renderers build their view transforms from these.
std::array<Vec3, 3> camera_axes(const FrameDescription& frame);

}  // namespace vb
