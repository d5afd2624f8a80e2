#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vb {

// The one vertex of scene geometry: sprites, meshes, appenders and both world renderers. The
// OpenGL renderer uploads it unchanged, so the 32-byte layout is part of its vertex format.
struct SceneVertex {
  float x = 0;
  float y = 0;
  float z = 0;  // grows downward
  std::uint8_t light_red = 0;  // 255 stands for 1.0
  std::uint8_t light_green = 0;
  std::uint8_t light_blue = 0;
  std::uint8_t light_alpha = 0;
  float u = 0;  // 1.0 spans the texture layer once
  float v = 0;
  float layer = 0;  // an integer held as a float
  std::uint8_t fog_density = 0;  // 0..255 stands for 0..1
  std::uint8_t additive_fog_density = 0;
  std::uint8_t reserved[2] = {0, 0};
};
static_assert(sizeof(SceneVertex) == 32);
static_assert(offsetof(SceneVertex, light_red) == 12);
static_assert(offsetof(SceneVertex, u) == 16);
static_assert(offsetof(SceneVertex, layer) == 24);
static_assert(offsetof(SceneVertex, fog_density) == 28);

// Appenders only add at the end, so a caller can post-process exactly what one call appended.
using SceneVertexList = std::vector<SceneVertex>;
// Three indices per triangle, counted from the first vertex of the caller's draw.
using SceneIndexList = std::vector<std::uint16_t>;

// A packed light word of the level data (0x00RRGGBB, top byte ignored) as light bytes.
inline void set_packed_light(SceneVertex& vertex, std::uint32_t packed) {
  vertex.light_red = static_cast<std::uint8_t>(packed >> 16);
  vertex.light_green = static_cast<std::uint8_t>(packed >> 8);
  vertex.light_blue = static_cast<std::uint8_t>(packed);
  vertex.light_alpha = 255;
}

// The two triangles of a quad of four consecutive vertices, sharing the diagonal from the first
// to the third; each index truncated to 16 bits.
void append_quad_indices(SceneIndexList& indices, std::uint32_t base);

}  // namespace vb
