#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "common/box3.h"
#include "common/vec3.h"
#include "data/billboards_description.h"
#include "data/map_lit_mesh.h"
#include "level/bbox_tree_builders.h"
#include "scene/scene_vertex.h"

namespace vb {

// Flakes and drops farther than this from the viewer are not drawn.
inline constexpr float kPrecipitationRange = 1536;
// The billboard that describes the rain streak.
inline constexpr std::size_t kRainStreakBillboard = 213;

// The particles of the map's precipitation paths, in a box tree of at most 10 a leaf. Each
// keeps the low 16 bits of its integer length and of its phase (P · 65536 / L); paths of
// length 0 or not finite are left out.
ParticleTree build_rain_snow_tree(std::span<const SurfacePoint> sources);

// The box of a particle's whole path: its start and start + length along the fall direction.
Box3 rain_snow_particle_bounds(const RainSnowParticle& particle);

// The part of the tree the emitters walk: the viewer ± 1536 on each axis.
inline Box3 precipitation_query_box(const Vec3& viewer) { return box_around(viewer, kPrecipitationRange); }

// The texture coordinates and layer of one flake corner.
struct FlakeCorner {
  float u = 0;
  float v = 0;
  float layer = 0;
};

struct SnowParameters {
  Vec3 viewer{};
  float half_width = 2.0f;
  float half_height = 2.0f;
  // Corners right-down, right-up, left-down, left-up.
  std::array<FlakeCorner, 4> corners{{{0.125f, 0.25f, 124}, {0.125f, 0.375f, 124}, {0, 0.25f, 124}, {0, 0.375f, 124}}};
  float clock = 0;  // snow time: 64 × the frame time in seconds
};

inline SnowParameters snow_parameters(const Vec3& viewer, float frame_time) {
  SnowParameters parameters;
  parameters.viewer = viewer;
  parameters.clock = 64.0f * frame_time;
  return parameters;
}

// Appends a flake quad facing the viewer, upright, for each particle of the walked nodes that
// is on its path at the clock and within range; grey 255 within 1024 units, fading to 0 at
// 1536. Stops at the vertex limit.
void emit_snow_quads(const ParticleTree& tree, std::uint32_t node, const Box3& query, const SnowParameters& parameters,
                     SceneVertexList& vertices, SceneIndexList& indices);

// Appends a thin streak triangle for each drop within range at rain time 384 × `frame_time`,
// textured from the rain streak billboard; nothing when the billboards do not reach it.
// Stops at the vertex limit.
void emit_rain_streaks(const ParticleTree& tree, std::span<const BillboardDescription> billboards, const Vec3& viewer,
                       SceneVertexList& vertices, SceneIndexList& indices, float frame_time);

}  // namespace vb
