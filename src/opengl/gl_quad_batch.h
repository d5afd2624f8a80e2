#pragma once

#include <cstdint>
#include <vector>

#include "opengl/gl_handles.h"
#include "opengl/gl_program.h"
#include "opengl/gl_state.h"

namespace vb {

// Six indices per quad of four consecutive vertices: 4k, 4k+1, 4k+2, 4k, 4k+2, 4k+3. At most
// 16384 quads, so that every index fits in 16 bits.
std::vector<std::uint16_t> quad_index_list(std::uint32_t quads);

// A static element buffer holding quad_index_list(quads).
GlBuffer build_quad_index_buffer(std::uint32_t quads);

// One batch of queued quads, four vertices each: uploads `count` quads of `quad_bytes` bytes
// from `quads` to the start of the vertex buffer, then draws them in one indexed call with the
// state, the program (its fu_texture on unit 0 holding the texture) and the vertex array.
// A batch of no quads issues the calls with no indices.
struct GlQuadBatch {
  const GlBuffer& vertex_buffer;
  const GlBuffer& index_buffer;
  GLuint vertex_array;
  const GlProgram& program;
  const GlTexture& texture;
  const GlState& state;
};
void draw_quad_batch(const GlQuadBatch& batch, const void* quads, std::uint32_t count, std::size_t quad_bytes);

}  // namespace vb
