/*
 * Builds and draws the rain and snow particles. build_rain_snow_tree packs each usable path into a
 * particle holding its start, a 16-bit length and a 16-bit phase, and stores it in a box tree
 * under the box of its whole path. The emitters walk that tree over the box around the viewer.
 * place_drop puts each visited particle on its path at the current clock and keeps it only within
 * range. Snow draws a viewer-facing quad per flake and rain a three-vertex streak textured from
 * one billboard description; each checks the vertex budget before it pushes.
 */
#include "scene/rain_snow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/f32_math.h"
#include "level/bbox_tree_walk.h"
#include "scene/billboard_layer.h"
#include "scene/detail/scene_vertex_fill.h"
#include "scene/precipitation.h"
#include "scene/vertex_budget.h"

namespace vb {
namespace {

using namespace vector_math;

constexpr float kRangeSquared = 2359296;        // 1536²
constexpr float kFullLevelRangeSquared = 1048576;  // 1024²
constexpr float kFadeStart = 1024;
constexpr float kFadeLength = 512;
constexpr float kMinimumLength = 0.00001f;
constexpr float kClockPeriod = 2048;
constexpr float kPhaseScale = 0.03125f;  // the stored phase keeps 1/32 of a unit

// The low 16 bits of the integer part of `value`, exactly, whatever its size; 0 for a value
// that is not finite (a plain conversion of a large float is undefined).
std::uint16_t low_16_bits_of_integer_part(float value) {
  if (!std::isfinite(value)) return 0;
  const float remainder = f32_fmod(f32_trunc(value), 65536.0f);  // exact, in (-65536, 65536)
  return static_cast<std::uint16_t>(static_cast<std::int32_t>(remainder));
}

// Where a particle is at `clock`, and its offset from the viewer, when it shows and lies
// within range.
struct DropPlace {
  Vec3 position{};
  Vec3 offset{};
  float distance_squared = 0;
};

// The scaled phase lies in [0, 2048), so t is the distance along the path at this clock; for
// example, phase 3200 gives 100, and at clock 2000 t = 2100 mod 2048 = 52.
bool place_drop(const RainSnowParticle& particle, float clock, const Vec3& viewer, DropPlace& place) {
  const float t = f32_fmod(static_cast<float>(particle.phase) * kPhaseScale + clock, kClockPeriod);
  // A path shorter than 2048 shows nothing for the rest of each period; the negated test also
  // rejects a NaN t.
  if (!(t < static_cast<float>(particle.length))) return false;
  for (int axis = 0; axis < 3; ++axis) place.position[axis] = particle.start[axis] + t * kFallDirection[axis];
  place.offset = sub(place.position, viewer);
  place.distance_squared = dot(place.offset, place.offset);
  return place.distance_squared < kRangeSquared;
}

// Full `level` within 1024 units, fading to 0 at 1536.
std::uint8_t distance_grey(float distance_squared, float level) {
  // Past 1024 units the level falls linearly: at distance 1280 it is half of level, and at 1536 it
  // reaches zero.
  if (distance_squared <= kFullLevelRangeSquared) return static_cast<std::uint8_t>(level);
  return detail::light_byte((1.0f - (f32_sqrt(distance_squared) - kFadeStart) / kFadeLength) * level);
}

// Worked out once per frame from the rain streak billboard and shared by every drop the walk
// visits.
struct RainStreakParameters {
  Vec3 viewer{};
  float half_width = 0;
  float length_factor = 0;
  float u_min = 0, v_min = 0, u_max = 0, v_max = 0, tail_u = 0;
  float layer = 0;
  float clock = 0;
};

void emit_rain_streaks_in_node(const ParticleTree& tree, std::uint32_t node, const Box3& query,
                               const RainStreakParameters& parameters, SceneVertexList& vertices,
                               SceneIndexList& indices) {
  walk_box_tree(tree, node, query, [&](const RainSnowParticle& particle) {
    DropPlace place;
    if (!place_drop(particle, parameters.clock, parameters.viewer, place)) return false;
    // Only a drop that shows and lies within range reaches the budget check.
    if (!vertex_budget_allows(vertices, 3)) return true;
    // across is perpendicular to both the line of sight and the fall direction, so the streak
    // shows its width to the viewer; n scales across to half_width units, and kMinimumLength
    // guards a view straight along the fall.
    const Vec3 across = cross(place.offset, kFallDirection);
    const float n = parameters.half_width / std::max(f32_sqrt(dot(across, across)), kMinimumLength);
    const detail::LightBytes light = detail::grey_light(distance_grey(place.distance_squared, 64));
    // The tail lies 40 × length_factor units back up the path, at the middle of the u range and at
    // v_max; the head's two corners take v_min.
    const Vec3 tail = sub(place.position, scale(kFallDirection, 40.0f * parameters.length_factor));
    const Vec3 spread = scale(across, n);
    const auto q = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back(detail::scene_vertex(tail, light, parameters.tail_u, parameters.v_max, parameters.layer));
    vertices.push_back(
        detail::scene_vertex(add(place.position, spread), light, parameters.u_min, parameters.v_min, parameters.layer));
    vertices.push_back(
        detail::scene_vertex(sub(place.position, spread), light, parameters.u_max, parameters.v_min, parameters.layer));
    for (std::uint32_t k = 0; k < 3; ++k) indices.push_back(static_cast<std::uint16_t>(q + k));
    return false;
  });
}

}  // namespace

Box3 rain_snow_particle_bounds(const RainSnowParticle& particle) {
  // The box covers the whole path, so the walk finds the particle wherever the clock has put it
  // along that path.
  const float length = static_cast<float>(particle.length);
  Box3 box;
  float* low[3] = {&box.min_x, &box.min_y, &box.min_z};
  float* high[3] = {&box.max_x, &box.max_y, &box.max_z};
  for (int axis = 0; axis < 3; ++axis) {
    const float start = particle.start[axis];
    const float end = start + length * kFallDirection[axis];
    *low[axis] = start < end ? start : end;
    *high[axis] = start < end ? end : start;
  }
  return box;
}

ParticleTree build_rain_snow_tree(std::span<const SurfacePoint> sources) {
  std::vector<RainSnowParticle> particles;
  particles.reserve(sources.size());
  for (const SurfacePoint& source : sources) {
    if (!precipitation_source_usable(source)) continue;
    RainSnowParticle particle;
    particle.start = source.start;
    particle.length = low_16_bits_of_integer_part(source.length);
    // Keeping 16 bits wraps the phase modulo 65536, which place_drop's 1/32 scale turns into one
    // 2048-unit period; for example, P = 128 and L = 512 store 16384, which is read back as 512.
    particle.phase = low_16_bits_of_integer_part(static_cast<float>(source.phase) * 65536.0f / source.length);
    particles.push_back(particle);
  }
  ParticleTree tree;
  build_particle_tree(tree, particles, rain_snow_particle_bounds);
  return tree;
}

void emit_snow_quads(const ParticleTree& tree, std::uint32_t node, const Box3& query, const SnowParameters& parameters,
                     SceneVertexList& vertices, SceneIndexList& indices) {
  walk_box_tree(tree, node, query, [&](const RainSnowParticle& particle) {
    DropPlace place;
    if (!place_drop(particle, parameters.clock, parameters.viewer, place)) return false;
    if (!vertex_budget_allows(vertices, 4)) return true;
    const Vec3& p = place.position;
    const Vec3& d = place.offset;
    // theta follows the flake's position, so as the flake falls it circles 8 units around its
    // path.
    const float theta = -0.01f * p[0] + 0.02f * p[1] + 0.03f * p[2];
    const Vec3 centre{p[0] + 8.0f * f32_cos(theta), p[1] + 8.0f * f32_sin(theta), p[2]};
    const float flat = d[0] * d[0] + d[1] * d[1];
    const float right_length = std::max(f32_sqrt(flat), kMinimumLength);
    // right is horizontal, perpendicular to the viewer offset, and half_width long.
    const Vec3 right{parameters.half_width * -d[1] / right_length, parameters.half_width * d[0] / right_length, 0.0f};
    // up_direction is perpendicular to both d and right, and its z of −flat points up because z
    // grows downward.
    const Vec3 up_direction{d[0] * d[2], d[1] * d[2], -flat};
    const float up_length = std::max(f32_sqrt(dot(up_direction, up_direction)), kMinimumLength);
    const Vec3 up{parameters.half_height * up_direction[0] / up_length,
                  parameters.half_height * up_direction[1] / up_length,
                  parameters.half_height * up_direction[2] / up_length};
    const detail::LightBytes light = detail::grey_light(distance_grey(place.distance_squared, 255));
    const Vec3 positions[4] = {sub(add(centre, right), up), add(add(centre, right), up), sub(sub(centre, right), up),
                               add(sub(centre, right), up)};
    const auto q = static_cast<std::uint32_t>(vertices.size());
    for (int k = 0; k < 4; ++k) {
      const FlakeCorner& corner = parameters.corners[k];
      vertices.push_back(detail::scene_vertex(positions[k], light, corner.u, corner.v, corner.layer));
    }
    // The triangles (0, 1, 2) and (3, 2, 1) share the diagonal from corner 1 to corner 2.
    for (const std::uint32_t offset : {0u, 1u, 2u, 3u, 2u, 1u}) indices.push_back(static_cast<std::uint16_t>(q + offset));
    return false;
  });
}

void emit_rain_streaks(const ParticleTree& tree, std::span<const BillboardDescription> billboards, const Vec3& viewer,
                       SceneVertexList& vertices, SceneIndexList& indices, float frame_time) {
  if (billboards.size() <= kRainStreakBillboard) return;
  const std::array<std::uint32_t, 8>& values = billboards[kRainStreakBillboard].values;
  const std::uint32_t x0 = values[2], y0 = values[3], x1 = values[4], y1 = values[5];
  RainStreakParameters parameters;
  parameters.viewer = viewer;
  parameters.half_width = static_cast<float>(values[0]);
  parameters.length_factor = static_cast<float>(values[1]);
  // Only the low 7 bits of x0 and y0 set the start within 128. The extent x1 − x0 is taken in 64
  // bits, so it can come out negative without wrapping; for example, x0 = 130 and x1 = 138 give u
  // from 2/128 to 10/128.
  parameters.u_min = static_cast<float>(x0 & 127u) / 128.0f;
  parameters.v_min = static_cast<float>(y0 & 127u) / 128.0f;
  parameters.u_max = parameters.u_min + static_cast<float>(std::int64_t{x1} - std::int64_t{x0}) / 128.0f;
  parameters.v_max = parameters.v_min + static_cast<float>(std::int64_t{y1} - std::int64_t{y0}) / 128.0f;
  parameters.tail_u = (parameters.u_min + parameters.u_max) / 2.0f;
  parameters.layer = billboard_layer(values[7], x0, y0).layer;
  // Rain time runs six times as fast as snow time.
  parameters.clock = 384.0f * frame_time;
  emit_rain_streaks_in_node(tree, 0, precipitation_query_box(viewer), parameters, vertices, indices);
}

}  // namespace vb
