#pragma once

#include <cstdint>

#include "common/vec3.h"

namespace vb {

// Where the world is heard from: a point and two unit ear directions, each turned 2π/25 from
// the side towards the front.
struct SoundListener {
  Vec3 position{};
  Vec3 left_ear{};
  Vec3 right_ear{};
};

struct VolumePair {
  float left = 0;
  float right = 0;

  friend bool operator==(const VolumePair&, const VolumePair&) = default;
};

// The listener 8 units behind the eye, turned by the view angles (radians; yaw 0 looks along
// +y, z points down).
SoundListener listener_from_view(const Vec3& eye, float yaw, float pitch, float roll);

// The angle from `previous` towards `current` along the shorter way round, by fraction t.
float interpolate_angle(float previous, float current, float t);

// Left and right volumes of a source at `source` with the volume byte `volume`: loud near
// the listener (1 at about 236 units for full volume), silent from 3072 units, louder on the
// side it lies. Each side is at most 1.
VolumePair positional_volume(const SoundListener& listener, const Vec3& source, std::uint8_t volume);

}  // namespace vb
