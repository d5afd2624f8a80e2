/*
 * Appends a grey textured square of four vertices and two triangles for each particle sprite.
 */
#include "scene/particle_quads.h"

#include "scene/detail/scene_vertex_fill.h"
#include "scene/vertex_budget.h"

namespace vb {
void append_sprite_quads(std::span<const ParticleSprite> particles, SceneVertexList& vertices,
                         SceneIndexList& indices) {
  for (const ParticleSprite& particle : particles) {
    // Checking before any push keeps each quad whole; once four vertices no longer fit, the
    // remaining particles are skipped.
    if (!vertex_budget_allows(vertices, 4)) return;
    const auto c = static_cast<std::uint32_t>(vertices.size());
    const detail::LightBytes light = detail::grey_light(detail::light_byte(255.0f * particle.brightness));
    const float x = particle.position[0], y = particle.position[1], z = particle.position[2];
    const float s = particle.half_size;
    vertices.push_back(detail::scene_vertex({x - s, y - s, z}, light, 0.0f, 0.0f, kParticleLayer));
    vertices.push_back(detail::scene_vertex({x + s, y - s, z}, light, 0.5f, 0.0f, kParticleLayer));
    vertices.push_back(detail::scene_vertex({x - s, y + s, z}, light, 0.0f, 0.5f, kParticleLayer));
    vertices.push_back(detail::scene_vertex({x + s, y + s, z}, light, 0.5f, 0.5f, kParticleLayer));
    // Corners run (−,−), (+,−), (−,+), (+,+), so both triangles share the diagonal from corner 0
    // to corner 3.
    for (const std::uint32_t offset : {0u, 1u, 3u, 0u, 3u, 2u}) indices.push_back(static_cast<std::uint16_t>(c + offset));
  }
}

}  // namespace vb
