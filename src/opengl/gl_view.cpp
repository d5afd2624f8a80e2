/*
 * Matrix, frustum and animation helpers of the GL views, all in the row-vector layout of
 * `GlMatrix`. Points are rows multiplied on the left, so in a product a × b, a applies first.
 * `gl_view_matrices` chains an optional reflection, the eye translation and the camera rotation
 * with a projection from `gl_projection` or `gl_oblique_projection`. `gl_frustum_planes` turns the
 * same rotation and field of view into world-space planes, which `gl_box_outside` tests boxes
 * against.
 */
#include "opengl/gl_view.h"

#include <algorithm>
#include <cmath>

#include "common/f32_convert.h"
#include "common/f32_math.h"
#include "scene/camera_axes.h"

namespace vb {
namespace {

// Row r, column c sits at index 4 r + c.
float at(const GlMatrix& m, int row, int column) { return m[static_cast<std::size_t>(4 * row + column)]; }

}  // namespace

GlMatrix gl_multiply(const GlMatrix& a, const GlMatrix& b) {
  GlMatrix result{};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += at(a, r, k) * at(b, k, c);
      result[static_cast<std::size_t>(4 * r + c)] = sum;
    }
  }
  return result;
}

GlMatrix gl_translation(const Vec3& d) {
  GlMatrix m = kGlIdentity;
  m[12] = d[0];
  m[13] = d[1];
  m[14] = d[2];
  return m;
}

GlMatrix gl_scale(const Vec3& s) {
  GlMatrix m = kGlIdentity;
  m[0] = s[0];
  m[5] = s[1];
  m[10] = s[2];
  return m;
}

std::array<float, 4> gl_transform_point(const Vec3& p, const GlMatrix& m) {
  std::array<float, 4> out{};
  // The implicit w of 1 makes row 3 the translation.
  for (int c = 0; c < 4; ++c) out[static_cast<std::size_t>(c)] = p[0] * at(m, 0, c) + p[1] * at(m, 1, c) + p[2] * at(m, 2, c) + at(m, 3, c);
  return out;
}

GlMatrix gl_inverse(const GlMatrix& m) {
  // Gauss-Jordan elimination with partial pivoting.
  std::array<std::array<float, 8>, 4> a{};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) a[r][c] = at(m, r, c);
    // The right half starts as the identity. Once the left half is reduced to the identity, the
    // right half is the inverse.
    a[r][4 + r] = 1;
  }
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r) {
      if (f32_abs(a[r][c]) > f32_abs(a[pivot][c])) pivot = r;
    }
    // Only an exactly zero pivot counts as singular and returns the identity. A nearly singular
    // matrix is still inverted.
    if (a[pivot][c] == 0.0f) return kGlIdentity;
    std::swap(a[c], a[pivot]);
    const float inv = 1.0f / a[c][c];
    for (float& v : a[c]) v *= inv;
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      const float factor = a[r][c];
      for (int k = 0; k < 8; ++k) a[r][k] -= factor * a[c][k];
    }
  }
  GlMatrix result{};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) result[static_cast<std::size_t>(4 * r + c)] = a[r][4 + c];
  }
  return result;
}

GlMatrix gl_camera_rotation(const FrameDescription& frame) {
  const std::array<Vec3, 3> axes = camera_axes(frame);
  GlMatrix m = kGlIdentity;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      // Column j of the 3×3 block is camera axis j. A world direction (a row) times this matrix
      // therefore gives its dot product with each axis as the view coordinates.
      m[static_cast<std::size_t>(4 * row + column)] = axes[static_cast<std::size_t>(column)][row];
    }
  }
  return m;
}

GlMatrix gl_projection(float field_of_view, float aspect) {
  const float f = 1.0f / f32_tan(field_of_view / 2.0f);
  // The field of view is horizontal: x gets f and y gets f × aspect. Clip z = 1.000977 z −
  // 8.003908 with w = z. For near 4 and far 8192 these are 8196 / 8188 and 65536 / 8188, so z / w
  // is −1 at depth 4 and 1 at depth 8192.
  return GlMatrix{f, 0, 0, 0, 0, f * aspect, 0, 0, 0, 0, 1.000977f, 1, 0, 0, -8.003908f, 0};
}

GlMatrix gl_oblique_projection(float field_of_view, float aspect, const std::array<float, 4>& plane) {
  const float f = 1.0f / f32_tan(field_of_view / 2.0f);
  // The third column becomes (−k cx, −k cy, −1 − k cz, −k cw), so clip z = −k (plane · p) − w.
  // Points on the plane land at depth −1, which makes the plane the near plane. k = 2 / s, and an
  // s at or below 1e-7 falls back to k = 2e7 instead of dividing.
  const float s = f32_abs(plane[0]) * f + f32_abs(plane[1]) * f * aspect - plane[2] - plane[3] / kGlFarDistance;
  const float k = s > 1e-7f ? 2.0f / s : 2e7f;
  return GlMatrix{f,    0, -k * plane[0],        0, 0, f * aspect, -k * plane[1], 0,
                  0,    0, -1.0f - k * plane[2], 1, 0, 0,          -k * plane[3], 0};
}

GlMatrix gl_reflection(const MirrorPlane& p) {
  const Vec3 n{p.a, p.b, p.c};
  GlMatrix m = kGlIdentity;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) m[static_cast<std::size_t>(4 * r + c)] -= 2.0f * n[r] * n[c];
  }
  // With a unit normal, the translation −2 d n keeps every point with n · p + d = 0 in place.
  for (int c = 0; c < 3; ++c) m[static_cast<std::size_t>(12 + c)] = -2.0f * p.d * n[c];
  return m;
}

GlFrustumPlanes gl_frustum_planes(const GlMatrix& rotation, const Vec3& eye, float field_of_view, float aspect) {
  const float t = f32_tan(field_of_view / 2.0f);
  const float tv = t / aspect;
  // These are view-space planes with the outside positive. For example, the left plane −x − t z ≥
  // 0 holds where x ≤ −t z, to the left of the view. The near plane −z + 4 ≥ 0 holds closer than
  // depth 4.
  const std::array<std::array<float, 4>, 5> view_planes{{
      {-1, 0, -t, 0}, {1, 0, -t, 0}, {0, -1, -tv, 0}, {0, 1, -tv, 0}, {0, 0, -1, kGlNearDistance}}};
  GlFrustumPlanes planes{};
  for (std::size_t i = 0; i < 5; ++i) {
    const auto& v = view_planes[i];
    Vec3 normal{};
    for (int axis = 0; axis < 3; ++axis) {
      // Each view normal is turned back to world space through the rotation's transpose. The d
      // term v[3] − n · eye then moves the plane with the eye.
      normal[axis] = v[0] * at(rotation, axis, 0) + v[1] * at(rotation, axis, 1) + v[2] * at(rotation, axis, 2);
    }
    planes[i] = GlPlane{normal, v[3] - vector_math::dot(normal, eye)};
  }
  return planes;
}

bool gl_box_outside(const GlFrustumPlanes& planes, const Vec3& min, const Vec3& max) {
  for (const GlPlane& plane : planes) {
    bool all_outside = true;
    for (int corner = 0; corner < 8 && all_outside; ++corner) {
      const Vec3 c{(corner & 1) != 0 ? max[0] : min[0], (corner & 2) != 0 ? max[1] : min[1],
                   (corner & 4) != 0 ? max[2] : min[2]};
      // Written as a negated ≥ so that a NaN distance counts as inside, and the box is kept.
      if (!(vector_math::dot(plane.normal, c) + plane.d >= 0)) all_outside = false;
    }
    if (all_outside) return true;
  }
  return false;
}

GlViewMatrices gl_view_matrices(const GlMatrix& pre, const GlMatrix& rotation, const Vec3& eye,
                                const GlMatrix& projection, bool with_inverse) {
  GlViewMatrices m;
  // The order is `pre`, then translation by −eye, then the rotation. A reflection in `pre`
  // therefore mirrors the world before the real eye is applied.
  m.view = gl_multiply(pre, gl_multiply(gl_translation(Vec3{-eye[0], -eye[1], -eye[2]}), rotation));
  GlMatrix linear = pre;
  // The translation of `pre` is dropped so the sky stays centred on the eye.
  linear[12] = linear[13] = linear[14] = 0;
  m.sky_view_projection = gl_multiply(gl_multiply(linear, rotation), projection);
  m.projection = projection;
  m.view_projection = gl_multiply(m.view, projection);
  m.inverse_projection_valid = with_inverse;
  // The inverse is built without the eye translation, so it maps clip space to camera-centred
  // positions.
  if (with_inverse) m.inverse_projection = gl_inverse(gl_multiply(rotation, projection));
  return m;
}

GlMatrix gl_window_to_device(std::uint32_t width, std::uint32_t height) {
  GlMatrix m = kGlIdentity;
  m[0] = 2.0f / static_cast<float>(width);
  m[5] = 2.0f / static_cast<float>(height);
  // Maps x in 0..width, y in 0..height and depth in 0..1 each onto −1..1.
  m[10] = 2.0f;
  m[12] = -1;
  m[13] = -1;
  m[14] = -1;
  return m;
}


std::uint32_t gl_four_frame_range(float time) {
  // Counts 16 steps a second and wraps every four. Time 1.3 gives trunc(20.8) = 20, and 20 & 3 =
  // 0.
  return static_cast<std::uint32_t>(saturating_f32_to_i32(f32_trunc(time * 16.0f))) & 3u;
}

std::uint32_t gl_eight_frame_range(float time) {
  const auto t8 = static_cast<std::uint32_t>(saturating_f32_to_i32(f32_trunc(time * 8.0f)));
  const std::uint32_t c = t8 & 7u;
  // Bit 3 selects the descending half, so 0 and 7 each show for two steps. Time 1.3 gives t8 = 10
  // and c = 2; bit 3 is set, so the result is 7 − 2 = 5.
  return (t8 & 8u) != 0 ? 7u - c : c;
}

}  // namespace vb
