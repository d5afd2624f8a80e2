#pragma once

#include <cstddef>

#include "scene/scene_vertex.h"

namespace vb::test {

// What one appender call added to a pair of draw lists.
struct Appended {
  SceneVertexList vertices;
  SceneIndexList indices;
};

// Runs `append(vertices, indices)` on lists that already hold `prefill` vertices (to bring
// them near the vertex limit) and returns the vertices it appended and all its indices.
template <class Append>
Appended appended(Append&& append, std::size_t prefill = 0) {
  Appended out;
  out.vertices.resize(prefill);
  append(out.vertices, out.indices);
  out.vertices.erase(out.vertices.begin(), out.vertices.begin() + static_cast<std::ptrdiff_t>(prefill));
  return out;
}

}  // namespace vb::test
