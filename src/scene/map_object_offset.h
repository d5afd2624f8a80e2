#pragma once

#include <cstdint>

#include "common/vec3.h"

namespace vb {

// A moving map box this frame: its current centre minus its stored integer centre.
struct MapObjectOffset {
  std::uint32_t map_box = 0;
  Vec3 displacement{};

  friend bool operator==(const MapObjectOffset&, const MapObjectOffset&) = default;
};

}  // namespace vb
