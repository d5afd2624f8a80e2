/*
 * Builds an index list that draws quads of four consecutive vertices as two triangles each, and
 * uploads it once as a static element buffer.
 */
#include "opengl/gl_quad_index_buffer.h"

#include <algorithm>

namespace vb {

namespace {
// 16384·4 = 65536 vertices, so the largest index, 65535, fits in 16 bits.
constexpr std::uint32_t kMaxQuads = 16384;
}

std::vector<std::uint16_t> quad_index_list(std::uint32_t quads) {
  // A larger request is cut to the maximum, not refused.
  quads = std::min(quads, kMaxQuads);
  std::vector<std::uint16_t> indices;
  indices.reserve(6 * std::size_t{quads});
  for (std::uint32_t k = 0; k < quads; ++k) {
    const auto first = static_cast<std::uint16_t>(4 * k);
    for (const std::uint16_t corner : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<std::uint16_t>(first + corner));
  }
  return indices;
}

GlBuffer build_quad_index_buffer(std::uint32_t quads) {
  const std::vector<std::uint16_t> indices = quad_index_list(quads);
  GlBuffer buffer{0, GL_ELEMENT_ARRAY_BUFFER};
  glGenBuffers(1, &buffer.name);
  buffer.bind();
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)), indices.data(),
               GL_STATIC_DRAW);
  return buffer;
}

}  // namespace vb
