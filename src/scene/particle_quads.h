#pragma once

#include <span>

#include "scene/particle_sprite.h"
#include "scene/scene_vertex.h"

namespace vb {

inline constexpr float kParticleLayer = 151;

// Appends one horizontal square per particle (layer 151, the quarter u, v in 0..0.5, grey from
// the brightness), triangles (0, 1, 3) and (0, 3, 2); stops at the vertex limit.
void append_sprite_quads(std::span<const ParticleSprite> particles, SceneVertexList& vertices,
                         SceneIndexList& indices);

}  // namespace vb
