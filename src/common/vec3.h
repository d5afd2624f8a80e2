#pragma once

#include <array>

namespace vb {

// Positions, velocities and extents in world units; z points down.
using Vec3 = std::array<float, 3>;

// The few vector operations shared across the program, each written out in one fixed order so
// that every caller rounds the same way.
namespace vector_math {

inline Vec3 add(const Vec3& a, const Vec3& b) { return Vec3{a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec3 sub(const Vec3& a, const Vec3& b) { return Vec3{a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec3 negate(const Vec3& a) { return Vec3{-a[0], -a[1], -a[2]}; }
inline Vec3 scale(const Vec3& a, float s) { return Vec3{a[0] * s, a[1] * s, a[2] * s}; }
// Each component divided, which rounds otherwise than scaling by the reciprocal.
inline Vec3 divide(const Vec3& a, float d) { return Vec3{a[0] / d, a[1] / d, a[2] / d}; }
inline float dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec3 cross(const Vec3& a, const Vec3& b) {
  return Vec3{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline bool is_zero(const Vec3& a) { return a[0] == 0 && a[1] == 0 && a[2] == 0; }

}  // namespace vector_math
}  // namespace vb
