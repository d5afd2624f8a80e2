#pragma once

#include <cstdint>

namespace vb {

// The program's one random step: a 31-bit linear congruential generator whose draws are its
// upper 15 bits (0..32767). The world's random numbers and the procedural patterns of the
// renderers (caustics, stars) all use it, each with its own state.
inline std::uint32_t lcg31_draw(std::uint32_t& state) {
  state = (state * 22695477u + 1u) & 0x7fffffffu;
  return state >> 16;
}

}  // namespace vb
