#pragma once

#include "common/vec3.h"

namespace vb {

// A flat square particle lying in the horizontal plane at its height.
struct ParticleSprite {
  Vec3 position{};  // centre
  float half_size = 0;
  float brightness = 0;  // grey level, 1.0 = full light

  friend bool operator==(const ParticleSprite&, const ParticleSprite&) = default;
};

}  // namespace vb
