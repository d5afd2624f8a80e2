/*
 * Appends a quad's two triangles as offsets 0, 1, 2 and 0, 2, 3 from `base`.
 */
#include "scene/scene_vertex.h"

namespace vb {

void append_quad_indices(SceneIndexList& indices, std::uint32_t base) {
  for (const std::uint32_t offset : {0u, 1u, 2u, 0u, 2u, 3u}) {
    indices.push_back(static_cast<std::uint16_t>(base + offset));
  }
}

}  // namespace vb
