#pragma once

#include <cstdint>

namespace vb {

// A width and height in pixels: of the window, a picture or a cut-scene frame.
struct PixelSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

}  // namespace vb
