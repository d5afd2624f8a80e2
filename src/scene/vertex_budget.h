#pragma once

#include <cstddef>

#include "scene/scene_vertex.h"

namespace vb {

// The most vertices one list of the per-frame appenders may hold: their indices count from the
// start of the list and are 16 bits wide, so an appender stops instead of wrapping.
inline constexpr std::size_t kSceneVertexLimit = 65535;

// Whether `count` more vertices still fit under the limit. Appenders add whole quads, meshes
// or clipped polygons only: what does not fit whole is not begun.
inline bool vertex_budget_allows(const SceneVertexList& vertices, std::size_t count) {
  return count <= kSceneVertexLimit && vertices.size() <= kSceneVertexLimit - count;
}

}  // namespace vb
