#pragma once

#include "common/f32_math.h"
#include "common/vec3.h"

namespace vb {

// A view's angles in radians. A positive pitch looks down; the roll turns about the forward
// axis. The world tick aims with roll 0; the host passes its camera's angles.
struct ViewAngles {
  float yaw = 0;
  float pitch = 0;
  float roll = 0;
};

// The world directions of a view's own axes: the roll is applied first, then the pitch, then
// the yaw. z points down, so `down` is (0, 0, 1) for a level view.
struct ViewAxes {
  Vec3 right{};
  Vec3 forward{};
  Vec3 down{};
};

inline ViewAxes view_axes(const ViewAngles& view) {
  const float sy = f32_sin(view.yaw);
  const float cy = f32_cos(view.yaw);
  const float sp = f32_sin(view.pitch);
  const float cp = f32_cos(view.pitch);
  const float sr = f32_sin(view.roll);
  const float cr = f32_cos(view.roll);
  return ViewAxes{
      {cy * cr + sy * sp * sr, sy * cr - cy * sp * sr, cp * sr},
      {-sy * cp, cy * cp, sp},
      {sy * sp * cr - cy * sr, -cy * sp * cr - sy * sr, cp * cr},
  };
}

}  // namespace vb
