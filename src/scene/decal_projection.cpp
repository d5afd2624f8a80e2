/*
 * Projects a decal square onto map polygons. make_decal_frame builds the square's four inward side
 * planes and texture axes, and project_decal_on_polygon filters a polygon by facing and distance
 * and loads its faces into the scratch's first buffer. clip_decal_polygon then runs four
 * Sutherland-Hodgman passes through clip_decal_against_plane and appends the result as a fan.
 * Light is clipped alongside position, so cut vertices get interpolated light.
 */
#include "scene/decal_projection.h"

#include <algorithm>
#include <optional>

#include "common/f32_math.h"
#include "scene/detail/scene_vertex_fill.h"
#include "scene/vertex_budget.h"

namespace vb {
namespace {

using namespace vector_math;

constexpr float kBareQuadLight = 48;
constexpr float kFacingLimit = 0.5f;
constexpr float kPlaneDistance = 4;

float plane_value(const DecalPlane& plane, const Vec3& p) { return dot(plane.normal, p) + plane.d; }

// e is the previous vertex's plane value and l the current one's, of opposite signs; the result is
// (l·previous − e·current)/(l − e). With e = −1 and l = 3 it is 0.75 previous + 0.25 current, the
// zero crossing.
DecalClipVertex intersection(const DecalClipVertex& previous, float e, const DecalClipVertex& current, float l) {
  const float wp = l / (l - e);
  const float wc = e / (l - e);
  DecalClipVertex out;
  for (int i = 0; i < 3; ++i) {
    out.position[i] = previous.position[i] * wp - current.position[i] * wc;
    out.light[i] = previous.light[i] * wp - current.light[i] * wc;
  }
  return out;
}

Vec3 corner_vector(const MapPolygon& polygon, std::size_t corner) {
  return Vec3{static_cast<float>(polygon.vertices[corner][0]), static_cast<float>(polygon.vertices[corner][1]),
              static_cast<float>(polygon.vertices[corner][2])};
}

}  // namespace

DecalFrame make_decal_frame(const Vec3& centre, float half_size, const Vec3& a, const Vec3& b, const Vec3& c,
                            bool mirrored) {
  DecalFrame frame;
  frame.a = a;
  frame.b = b;
  frame.c = c;
  // With unit orthogonal a and b the square runs half_size either side of centre along each, so
  // low and high are opposite corners.
  const Vec3 span = scale(add(a, b), half_size);
  const Vec3 low = sub(centre, span);
  const Vec3 high = add(centre, span);
  frame.planes[0] = {a, -dot(a, low)};
  frame.planes[1] = {b, -dot(b, low)};
  frame.planes[2] = {negate(a), dot(a, high)};
  frame.planes[3] = {negate(b), dot(b, high)};
  // Dividing by four half sides maps the side of two half sides to 0.5: half_size 8 gives u_span
  // 32 and u from 0 at low to 16/32 at high.
  const float u_span = mirrored ? -(4.0f * half_size) : 4.0f * half_size;
  const float v_span = 4.0f * half_size;
  frame.u_axis = Vec3{a[0] / u_span, a[1] / u_span, a[2] / u_span};
  frame.u_offset = -dot(frame.u_axis, low);
  frame.v_axis = Vec3{b[0] / v_span, b[1] / v_span, b[2] / v_span};
  frame.v_offset = -dot(frame.v_axis, low);
  return frame;
}

std::size_t clip_decal_against_plane(const DecalPlane& plane, std::span<const DecalClipVertex> input,
                                     DecalClipBuffer& output) {
  std::size_t count = 0;
  const auto emit = [&](const DecalClipVertex& vertex) {
    output[count++] = vertex;
    return count == kDecalClipCapacity;
  };
  // Starting from the last vertex closes the polygon with its final edge; an empty input is not
  // allowed.
  const DecalClipVertex* previous = &input.back();
  float e = plane_value(plane, previous->position);
  for (const DecalClipVertex& current : input) {
    const float l = plane_value(plane, current.position);
    // Inside: a crossing from outside is emitted first. On the plane: the vertex alone. Leaving:
    // only the crossing. A vertex leaving from exactly on the plane adds nothing, since it was
    // already emitted.
    if (l > 0) {
      if (e < 0 && emit(intersection(*previous, e, current, l))) return count;
      if (emit(current)) return count;
    } else if (l == 0) {
      if (emit(current)) return count;
    } else if (e > 0) {
      if (emit(intersection(*previous, e, current, l))) return count;
    }
    previous = &current;
    e = l;
  }
  return count;
}

bool clip_decal_polygon(const DecalFrame& frame, DecalClipScratch& scratch, std::size_t count,
                        SceneVertexList& vertices, SceneIndexList& indices, float layer) {
  DecalClipBuffer* from = &scratch.first;
  DecalClipBuffer* to = &scratch.second;
  for (const DecalPlane& plane : frame.planes) {
    if (count == 0) return true;
    // Only the first `count` entries of the current buffer are read, never more than 12.
    count = clip_decal_against_plane(plane, std::span(from->data(), std::min(count, kDecalClipCapacity)), *to);
    // Fewer than three vertices leave no area, so the face is dropped while still reporting room.
    if (count < 3) return true;
    std::swap(from, to);
  }
  if (!vertex_budget_allows(vertices, count)) return false;
  const auto h = static_cast<std::uint32_t>(vertices.size());
  for (std::size_t i = 0; i < count; ++i) {
    const DecalClipVertex& vertex = (*from)[i];
    const detail::LightBytes light{detail::light_byte(vertex.light[0]), detail::light_byte(vertex.light[1]),
                                   detail::light_byte(vertex.light[2]), 255};
    vertices.push_back(detail::scene_vertex(vertex.position, light, dot(frame.u_axis, vertex.position) + frame.u_offset,
                                            dot(frame.v_axis, vertex.position) + frame.v_offset, layer));
  }
  // A fan of n vertices gives n − 2 triangles around the first: 5 vertices make 3 triangles and 9
  // indices.
  for (std::uint32_t j = 2; j < count; ++j) {
    indices.push_back(static_cast<std::uint16_t>(h));
    indices.push_back(static_cast<std::uint16_t>(h + j - 1));
    indices.push_back(static_cast<std::uint16_t>(h + j));
  }
  return true;
}

bool project_decal_on_polygon(std::span<const MapPolygon> polygons, const ObjectMeshTable& meshes,
                              std::uint32_t polygon, const Vec3& centre, const Vec3& normal, const Vec3& origin,
                              float layer, const DecalFrame& frame, DecalClipScratch& scratch,
                              SceneVertexList& vertices, SceneIndexList& indices) {
  if (polygon >= polygons.size()) return true;
  const MapPolygon& record = polygons[polygon];
  Vec3 n{};
  for (std::size_t k = 0; k < 4; ++k) {
    const Vec3 p0 = corner_vector(record, k);
    const Vec3 p1 = corner_vector(record, (k + 1) % 4);
    const Vec3 p2 = corner_vector(record, (k + 2) % 4);
    // The sum of the four corner cross products is an unnormalised normal; both tests below scale
    // by its length instead of normalising it.
    n = add(n, cross(sub(p0, p1), sub(p1, p2)));
  }
  const float length = f32_sqrt(dot(n, n));
  if (kFacingLimit * length > dot(n, normal)) return true;
  const Vec3 first_corner = add(origin, corner_vector(record, 0));
  // The corner's offset from the centre projected on n must stay within 4 times n's length, so the
  // plane lies at most 4 units away.
  if (f32_abs(dot(n, sub(first_corner, centre))) > kPlaneDistance * length) return true;

  const std::optional<ObjectMesh> mesh = find_object_mesh(meshes, polygon);
  if (!mesh) {
    for (std::size_t k = 0; k < 4; ++k) {
      scratch.first[k] = {add(origin, corner_vector(record, k)), {kBareQuadLight, kBareQuadLight, kBareQuadLight}};
    }
    return clip_decal_polygon(frame, scratch, 4, vertices, indices, layer);
  }
  for (std::uint32_t f = 0; f < mesh->fan_count(); ++f) {
    const std::uint32_t corners = mesh->fan_corner_count(f);
    if (corners < 3) continue;
    for (std::uint32_t k = 0; k < corners; ++k) {
      const std::uint32_t vertex = mesh->fan_corner(f, k);
      const std::uint32_t light = mesh->light(vertex);
      scratch.first[k] = {add(origin, mesh->position(vertex)),
                          {static_cast<float>((light >> 16) & 255u), static_cast<float>((light >> 8) & 255u),
                           static_cast<float>(light & 255u)}};
    }
    // A fan that does not fit stops this polygon and reports the limit to the caller.
    if (!clip_decal_polygon(frame, scratch, corners, vertices, indices, layer)) return false;
  }
  return true;
}

}  // namespace vb
