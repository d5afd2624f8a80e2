/*
 * Builds the shared quad index list and draws quad batches. The index buffer is filled once with
 * six indices per quad. draw_quad_batch overwrites the start of the vertex buffer with the batch's
 * quads, applies the batch's state, binds texture, program, vertex array and index buffer, and
 * draws 6·count indices.
 */
#include "opengl/gl_quad_batch.h"

#include <algorithm>

namespace vb {

namespace {
// 16384·4 = 65536 vertices, so the largest index, 65535, fits in 16 bits.
constexpr std::uint32_t kMaxQuads = 16384;
}

std::vector<std::uint16_t> quad_index_list(std::uint32_t quads) {
  quads = std::min(quads, kMaxQuads);
  std::vector<std::uint16_t> indices;
  indices.reserve(6 * std::size_t{quads});
  for (std::uint32_t k = 0; k < quads; ++k) {
    // k up to 16383 gives 65532; adding corner 3 reaches 65535.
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

void draw_quad_batch(const GlQuadBatch& batch, const void* quads, std::uint32_t count, std::size_t quad_bytes) {
  batch.vertex_buffer.bind();
  // count·quad_bytes bytes must fit in the vertex buffer's storage.
  glBufferSubData(batch.vertex_buffer.target, 0, static_cast<GLsizeiptr>(count * quad_bytes), quads);
  apply_gl_state(batch.state);
  glActiveTexture(GL_TEXTURE0);
  batch.texture.bind();
  glUseProgram(batch.program.program);
  glUniform1i(gl_uniform_location(batch.program, "fu_texture"), 0);
  glBindVertexArray(batch.vertex_array);
  // Bound after the vertex array, because the element-buffer binding belongs to the bound vertex
  // array.
  batch.index_buffer.bind();
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(6 * count), GL_UNSIGNED_SHORT, nullptr);
}

}  // namespace vb
