#pragma once

#include <cstdint>

#include "common/vec3.h"

namespace vb {

// A square image projected onto the map's surfaces this frame.
// Decal types; the decal geometry draws type t with texture 153 + t.
inline constexpr std::uint8_t kSmallMarkDecal = 0;
inline constexpr std::uint8_t kBloodDecal = 1;
inline constexpr std::uint8_t kLargeMarkDecal = 2;

struct Decal {
  Vec3 position{};  // centre; already moved with its box when it sits on a moving one
  float size = 0;   // half the side of the square
  float yaw = 0;    // orientation of the projection, radians
  float pitch = 0;
  std::uint32_t moving_box = 0xFFFFFFFF;  // index into the frame's object offsets; beyond: the static map
  std::uint8_t decal_type = 0;            // 0 small mark, 1 blood, 2 large mark
  std::uint8_t side = 0;                  // 1 mirrors the image

  friend bool operator==(const Decal&, const Decal&) = default;
};

}  // namespace vb
