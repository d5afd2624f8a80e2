#pragma once

#include <algorithm>
#include <cstdint>

#include "video_api/pixel_size.h"

namespace vb {

// The scale of the menu and of the screen messages and pictures over the world:
// max(1, min(width / 400, height / 300)), taken once from the window at start-up.
constexpr std::uint32_t gui_scale(PixelSize window) {
  return std::max<std::uint32_t>(1, std::min(window.width / 400, window.height / 300));
}

}  // namespace vb
