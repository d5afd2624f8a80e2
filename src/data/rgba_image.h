#pragma once

#include <cstdint>
#include <vector>

namespace vb {

// width × height pixels of the bytes R, G, B, A; rows bottom row first, each left to right.
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels{};  // 4 bytes per pixel
};

}  // namespace vb
