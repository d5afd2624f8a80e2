#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/vec3.h"
#include "raster/mip_texture.h"
#include "raster/polygon_clip.h"
#include "raster/raster_target.h"
#include "raster/simd_level.h"
#include "raster/vertex_stages.h"
#include "scene/scene_vertex.h"

// Polygon batches: textured world triangles given as scene vertices, u16 indices (three per
// triangle) and an array of 128×128 textures chosen per triangle by the texture layer of its first
// vertex in drawing order. The vertex stages run once over all vertices; each triangle is then
// clipped against the five planes and fanned into the triangle set-up.
namespace vb {

// Everything a batch reads besides the target and the scratch records.
struct PolygonBatch {
  bool mirrored = false;  // the reflection pass of a mirror: each triangle's order is reversed
  std::optional<Vec3> camera;  // present only when distance fog applies
  ViewMatrix matrix;
  ClipPlanes planes{};
  std::span<const MipTexture128> textures;
  // Light bytes in pixel channel order; u, v in texels of the 128×128 base level.
  std::span<const SceneVertex> vertices;
  std::span<const std::uint16_t> indices;
  LightTransform light_transform;
  std::span<const PointLight> lights;
};

// Per drawing thread, reused from batch to batch: the arrays grow to the largest batch and never
// shrink, so no memory is allocated per triangle.
struct BatchScratch {
  std::vector<ViewPoint> points;
  std::vector<VertexColour> colours;
  ClipScratch clip;
};

// A batch's vertices after the vertex stages: each scene vertex with its view position and its
// lit colour, and optionally the clip outcodes of the positions (vertex_stages.h). The points
// and colours, and the outcodes when there are any, hold at least one entry per vertex.
struct PreparedVertices {
  std::span<const SceneVertex> vertices;
  std::span<const ViewPoint> points;
  std::span<const VertexColour> colours;
  std::span<const std::uint16_t> outcodes;
};

// Runs the vertex stages of the batch (view positions, light, distance fog) into the scratch.
PreparedVertices prepare_batch_vertices(const PolygonBatch& batch, BatchScratch& scratch,
                                        SimdLevel simd = best_simd_level());

// Where a triangle stands against the five planes, decided from its corners the way the clipper
// decides them: inside every plane (the clipper would keep it unchanged), wholly outside a plane
// that it reaches uncut (nothing would be left), or cut.
enum class TriangleClip : std::uint8_t { inside, outside, cut };
TriangleClip classify_triangle(const ClipPlanes& planes, const ViewPoint& p0, const ViewPoint& p1,
                               const ViewPoint& p2);
// classify_triangle from the clip outcodes of the three corners (vertex_stages.h).
inline TriangleClip classify_outcodes(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
  const std::uint32_t all = a & b & c;
  const std::uint32_t not_inside = ~all & 0x1Fu;
  if (not_inside == 0) return TriangleClip::inside;
  // The first plane that some corner is not inside decides.
  const std::uint32_t first = not_inside & (0u - not_inside);
  return ((all >> 8) & first) != 0 ? TriangleClip::outside : TriangleClip::cut;
}

// Draws one triangle of prepared vertices, its indices in drawing order (a mirror's already
// reversed), like one triangle of draw_polygon_batch_tex128_blend.
void draw_prepared_triangle_tex128_blend(const RasterTarget& target, const ClipPlanes& planes,
                                         std::span<const MipTexture128> textures,
                                         const PreparedVertices& prepared,
                                         const std::array<std::uint16_t, 3>& order, ClipScratch& clip,
                                         SimdLevel simd = best_simd_level());

// The batch's triangles (its indices, winding, planes and textures) over vertices it prepared
// before, or that a caller prepared otherwise; its vertex stages do not run.
void draw_prepared_batch_tex128_blend(const RasterTarget& target, const PolygonBatch& batch,
                                      const PreparedVertices& prepared, ClipScratch& clip,
                                      SimdLevel simd = best_simd_level());

// A triangle with an index outside the vertex list, or whose texture number is not below the
// texture count, is not drawn. One or two indices left over at the end are ignored.
void draw_polygon_batch_tex128_opaque(const RasterTarget& target, const PolygonBatch& batch,
                                      BatchScratch& scratch, SimdLevel simd = best_simd_level());
// The same with premultiplied-alpha blending, depth tested and not written.
void draw_polygon_batch_tex128_blend(const RasterTarget& target, const PolygonBatch& batch,
                                     BatchScratch& scratch, SimdLevel simd = best_simd_level());

// Grows a scratch array to at least `count` entries: a capacity of 0 becomes `count`, any other
// doubles until it holds `count`; new entries are zero-filled; a longer array is left as it is.
template <class T>
void grow_batch_scratch(std::vector<T>& scratch, std::size_t count) {
  if (scratch.size() >= count) return;
  if (scratch.capacity() < count) {
    std::size_t capacity = scratch.capacity() == 0 ? count : scratch.capacity();
    while (capacity < count) capacity *= 2;
    scratch.reserve(capacity);
  }
  scratch.resize(count);
}

}  // namespace vb
