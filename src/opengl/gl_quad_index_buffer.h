#pragma once

#include <cstdint>
#include <vector>

#include "opengl/gl_handles.h"

namespace vb {

// Six indices per quad of four consecutive vertices: 4k, 4k+1, 4k+2, 4k, 4k+2, 4k+3. At most
// 16384 quads, so that every index fits in 16 bits.
std::vector<std::uint16_t> quad_index_list(std::uint32_t quads);

// A static element buffer holding quad_index_list(quads).
GlBuffer build_quad_index_buffer(std::uint32_t quads);

}  // namespace vb
