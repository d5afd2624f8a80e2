#pragma once

#include <cstdint>

#include "common/vec3.h"

namespace vb {

// How a sprite's quad is turned towards the viewer.
enum class SpriteKind : std::uint8_t {
  Upright = 0,          // about the vertical axis only
  Facing = 1,           // perpendicular to the line from the camera
  FacingFixedSize = 2,  // as Facing, keeping one size on the screen
  Axial = 3,            // stretched along its axis and turned about it
};

// One billboard of a frame.
struct SpriteInstance {
  SpriteKind kind = SpriteKind::Upright;
  std::uint8_t sprite = 0;  // billboard number; one beyond the billboards is not drawn
  Vec3 position{};          // the quad's centre
  Vec3 axis{};              // the streak of an Axial sprite, not normalised; zero otherwise
  float scale = 0;
  float alpha = 0;  // grey level and opacity; above 1 saturates

  friend bool operator==(const SpriteInstance&, const SpriteInstance&) = default;
};

}  // namespace vb
