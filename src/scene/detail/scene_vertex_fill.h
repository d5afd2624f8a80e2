#pragma once

#include <cstdint>

#include "common/vec3.h"
#include "scene/scene_vertex.h"

namespace vb::detail {

// Light bytes in vertex order: red, green, blue, alpha.
struct LightBytes {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;
};

inline LightBytes grey_light(std::uint8_t level) { return LightBytes{level, level, level, 255}; }

// A light value on the 0..255 scale as a byte: clamped, then truncated; NaN gives 0.
inline std::uint8_t light_byte(float value) {
  if (!(value > 0.0f)) return 0;
  if (value >= 255.0f) return 255;
  return static_cast<std::uint8_t>(value);
}

// A vertex of the appenders: fog bytes and the reserved bytes stay 0.
inline SceneVertex scene_vertex(const Vec3& position, LightBytes light, float u, float v, float layer) {
  SceneVertex vertex;
  vertex.x = position[0];
  vertex.y = position[1];
  vertex.z = position[2];
  vertex.light_red = light.red;
  vertex.light_green = light.green;
  vertex.light_blue = light.blue;
  vertex.light_alpha = light.alpha;
  vertex.u = u;
  vertex.v = v;
  vertex.layer = layer;
  return vertex;
}

// Moves every vertex from `first` on the share `pull` of the way toward the viewer, so that
// decals and circles lie in front of the surface they cover.
inline void pull_toward_viewer(SceneVertexList& vertices, std::size_t first, const Vec3& viewer, float pull) {
  for (std::size_t i = first; i < vertices.size(); ++i) {
    SceneVertex& vertex = vertices[i];
    vertex.x = vertex.x + (viewer[0] - vertex.x) * pull;
    vertex.y = vertex.y + (viewer[1] - vertex.y) * pull;
    vertex.z = vertex.z + (viewer[2] - vertex.z) * pull;
  }
}

}  // namespace vb::detail
