#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "common/vec3.h"
#include "raster/raster_target.h"
#include "raster/simd_level.h"
#include "scene/light_transform.h"
#include "scene/scene_vertex.h"

// The three per-vertex stages that prepare a batch for clipping. They read the position and the
// three light bytes of each SceneVertex only; the light bytes must already be in pixel channel
// order (the caller swaps red and blue of vertices stored red first): the byte at light_red is
// channel 0 (blue), light_green channel 1, light_blue channel 2. Each stage processes the first
// min(input count, output count) entries and leaves the rest of the longer array alone.
namespace vb {

// A dynamic point light. `reach` (2·√power, where its contribution ends) is only for the caller
// to select lights; the lighting never reads it.
struct PointLight {
  Vec3 position{};
  float power = 0;
  float reach = 0;
  std::array<float, 3> colour{};  // 1.0 is full intensity, pixel channel order
};

// The distance fog factor of a distance d: (1 + d (-1/98304))^32 by five squarings, the base not
// clamped (beyond 98304 units it grows again).
inline float distance_fog_factor(float distance) {
  float f = 1.0f + distance * -1.0172526e-5f;
  for (int i = 0; i < 5; ++i) f = f * f;
  return f;
}

// Moves positions into view space.
void transform_positions_to_view(std::span<const SceneVertex> vertices, std::span<ViewPoint> points,
                                 const ViewMatrix& matrix, SimdLevel simd = best_simd_level());

// Where a view point lies against each of the five clip planes p: bit p set when inside (a
// distance of 0 or more), bit 8 + p when outside (below 0); a distance that is not a number sets
// neither.
inline std::uint16_t clip_outcode(const ClipPlanes& planes, const ViewPoint& point) {
  std::uint32_t code = 0;
  for (std::uint32_t p = 0; p < 5; ++p) {
    const float d = clip_distance(planes[p], point.x, point.y, point.z);
    code |= (d >= 0 ? 1u : 0u) << p;
    code |= (d < 0 ? 1u : 0u) << (8 + p);
  }
  return static_cast<std::uint16_t>(code);
}

// transform_positions_to_view, and the clip outcode of every position.
void transform_positions_with_outcodes(std::span<const SceneVertex> vertices, std::span<ViewPoint> points,
                                       std::span<std::uint16_t> outcodes, const ViewMatrix& matrix,
                                       const ClipPlanes& planes, SimdLevel simd = best_simd_level());

// Colour multipliers from the stored light plus every light in list order; the fog weight
// becomes 0. Each light adds k·colour with k = power / max(d², 96²) − 0.25 clamped to 0..2.
void light_vertices(std::span<const SceneVertex> vertices, std::span<VertexColour> colours,
                    const LightTransform& transform, std::span<const PointLight> lights,
                    SimdLevel simd = best_simd_level());

// Distance fog from the camera: f = (1 − d/98304)^32 (the base not clamped) scales the colour
// multipliers and the fog weight becomes 1 − f. Runs after light_vertices, which resets w.
void apply_vertex_distance_fog(std::span<const SceneVertex> vertices, std::span<VertexColour> colours,
                               const Vec3& camera, SimdLevel simd = best_simd_level());

}  // namespace vb
