#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/vec3.h"
#include "data/map_geometry.h"
#include "scene/object_mesh.h"
#include "scene/scene_vertex.h"

namespace vb {

// A plane of a decal's square: a point p is inside when normal · p + d ≥ 0.
struct DecalPlane {
  Vec3 normal{};
  float d = 0;
};

// One decal's square: its basis (A and B span the square, C is its normal), the four side
// planes and the texture axes of the image.
struct DecalFrame {
  Vec3 a{};
  Vec3 b{};
  Vec3 c{};
  std::array<DecalPlane, 4> planes{};
  Vec3 u_axis{};
  float u_offset = 0;
  Vec3 v_axis{};
  float v_offset = 0;
};

// The square of half side `half_size` around `centre` in the basis (a, b, c): u runs from 0 to
// 0.5 along a (to -0.5 when mirrored), v from 0 to 0.5 along b.
DecalFrame make_decal_frame(const Vec3& centre, float half_size, const Vec3& a, const Vec3& b, const Vec3& c,
                            bool mirrored);

// A polygon vertex while it is clipped: position and light on the 0..255 scale.
struct DecalClipVertex {
  Vec3 position{};
  Vec3 light{};
};

inline constexpr std::size_t kDecalClipCapacity = 12;
using DecalClipBuffer = std::array<DecalClipVertex, kDecalClipCapacity>;

// The two buffers clipping ping-pongs between, owned by the caller for one whole call of the
// decal or water-circle geometry. Polygons are written to `first`; the result ends there too.
struct DecalClipScratch {
  DecalClipBuffer first{};
  DecalClipBuffer second{};
};

// One Sutherland-Hodgman pass of `input` (at least one vertex) against `plane` into `output`;
// returns the output count, at most 12: the pass ends as soon as the 12th vertex is written.
std::size_t clip_decal_against_plane(const DecalPlane& plane, std::span<const DecalClipVertex> input,
                                     DecalClipBuffer& output);

// Clips the polygon of `count` vertices in the scratch's first buffer against the frame's four
// planes and appends what remains as a fan with the frame's texture coordinates and `layer`.
// Returns false when the result did not fit under the vertex limit (nothing was appended).
bool clip_decal_polygon(const DecalFrame& frame, DecalClipScratch& scratch, std::size_t count,
                        SceneVertexList& vertices, SceneIndexList& indices, float layer);

// Lays the decal onto polygon `polygon`, whose corners are relative to `origin`, when the
// polygon faces `normal` within 60° and its plane lies within 4 units of `centre`: its mesh
// faces are clipped to the square (a polygon without a mesh as its bare quad with light 48).
// A polygon index beyond the array is passed over. Returns false once the vertex limit stopped it.
bool project_decal_on_polygon(std::span<const MapPolygon> polygons, const ObjectMeshTable& meshes,
                              std::uint32_t polygon, const Vec3& centre, const Vec3& normal, const Vec3& origin,
                              float layer, const DecalFrame& frame, DecalClipScratch& scratch,
                              SceneVertexList& vertices, SceneIndexList& indices);

}  // namespace vb
