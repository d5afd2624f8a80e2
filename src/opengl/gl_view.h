#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "common/vec3.h"
#include "scene/frame_description.h"
#include "scene/mirror_plane.h"
#include "scene/view_light_transforms.h"
#include "session/settings.h"

namespace vb {

// 4 x 4 matrices laid out for row vectors: element [4 r + c] is row r, column c, and a point is
// the row (x, y, z, 1) on the left. Uploaded with the transpose flag set.
using GlMatrix = std::array<float, 16>;

inline constexpr GlMatrix kGlIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

GlMatrix gl_multiply(const GlMatrix& a, const GlMatrix& b);  // a first, then b
GlMatrix gl_translation(const Vec3& d);
GlMatrix gl_scale(const Vec3& s);
// (x, y, z, 1) times the matrix.
std::array<float, 4> gl_transform_point(const Vec3& p, const GlMatrix& m);
// The inverse of a general matrix; the identity when it is singular.
GlMatrix gl_inverse(const GlMatrix& m);


// The matrices of one view.
struct GlViewMatrices {
  GlMatrix view{};                 // world to view space
  GlMatrix sky_view_projection{};  // rotation then projection, without translation
  GlMatrix projection{};
  GlMatrix view_projection{};      // view then projection
  bool inverse_projection_valid = false;  // main view only
  GlMatrix inverse_projection{};   // clip space back to camera-centred world positions
};

// A plane n . p + d; a box is outside when all its corners give n . c + d >= 0 for one plane.
struct GlPlane {
  Vec3 normal{};
  float d = 0;
};
// Left, right, bottom, top, near.
using GlFrustumPlanes = std::array<GlPlane, 5>;

inline constexpr float kGlNearDistance = 4.0f;
inline constexpr float kGlFarDistance = 8192.0f;

// The camera rotation (world direction to view space, depth along view z) of the frame's
// angles: the same camera as the software renderer's.
GlMatrix gl_camera_rotation(const FrameDescription& frame);
// f = 1 / tan(fov / 2), aspect = width / height; near 4, far 8192; clip w = view depth.
GlMatrix gl_projection(float field_of_view, float aspect);
// The projection whose near plane is the view-space plane (cx, cy, cz) . p + cw = 0.
GlMatrix gl_oblique_projection(float field_of_view, float aspect, const std::array<float, 4>& view_plane);
// The reflection through a plane (linear part I - 2 n n^T, keeping the plane's points).
GlMatrix gl_reflection(const MirrorPlane& plane);

// The five planes of a view in world space from its rotation and eye.
GlFrustumPlanes gl_frustum_planes(const GlMatrix& rotation, const Vec3& eye, float field_of_view, float aspect);

// Whether the box lies wholly outside one of the planes.
bool gl_box_outside(const GlFrustumPlanes& planes, const Vec3& min, const Vec3& max);

// The matrices of a view: world to view = translation by -eye then `rotation` (a reflection can
// precede it through `pre`), and the given projection.
GlViewMatrices gl_view_matrices(const GlMatrix& pre, const GlMatrix& rotation, const Vec3& eye,
                                const GlMatrix& projection, bool with_inverse);

// (window x, window y, depth in 0..1, 1) to normalized device coordinates of a viewport.
GlMatrix gl_window_to_device(std::uint32_t width, std::uint32_t height);

// Animation variants shown at a time: the four-frame range t16 & 3, and the eight-frame range
// of a 0..7..0 ping-pong of sixteen steps at eight a second.
std::uint32_t gl_four_frame_range(float time);
std::uint32_t gl_eight_frame_range(float time);

}  // namespace vb
