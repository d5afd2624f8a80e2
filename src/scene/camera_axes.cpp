/*
 * Builds the camera's three view axes from yaw, pitch and roll. Yaw and pitch give a horizontal
 * vector a and a vector b at right angles to it. Roll turns a and b within their plane, while the
 * depth axis depends on yaw and pitch only. At yaw 0, pitch 0 and roll 0 the axes are about (1, 0,
 * 0), (0, 0, −1) and (0, 1, 0).
 */
#include "scene/camera_axes.h"

#include "common/f32_math.h"

namespace vb {
namespace {

// Returns a·x + b·y, component by component.
Vec3 combine(float a, const Vec3& x, float b, const Vec3& y) {
  return Vec3{a * x[0] + b * y[0], a * x[1] + b * y[1], a * x[2] + b * y[2]};
}

}  // namespace

std::array<Vec3, 3> camera_axes(const FrameDescription& frame) {
  const float sy = f32_sin(frame.camera_yaw);
  const float cy = f32_cos(frame.camera_yaw);
  const float sr = f32_sin(frame.camera_roll);
  const float cr = f32_cos(frame.camera_roll);
  // Both come from one angle, so that they stay a consistent pair.
  const float sigma = f32_sin(1.5707964f - frame.camera_pitch);
  // 1.5707964 is π/2, so sigma is the cosine of the pitch and kappa its sine.
  const float kappa = f32_cos(1.5707964f - frame.camera_pitch);
  const Vec3 a{cy, sy, 0};
  // b is perpendicular to a for any angles and has length 1, since kappa² + sigma² = 1. The depth
  // axis below is perpendicular to both.
  const Vec3 b{-kappa * sy, kappa * cy, -sigma};
  // Roll rotates a and b within their plane: a roll of 90° gives x = b and y = −a.
  return {combine(cr, a, sr, b), combine(-sr, a, cr, b), Vec3{-sigma * sy, sigma * cy, kappa}};
}

}  // namespace vb
