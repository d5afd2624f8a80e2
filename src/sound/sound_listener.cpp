/*
 * Places the listener from the view angles and gives each source a left and a right volume from
 * its distance and direction.
 */
#include "sound/sound_listener.h"

#include <algorithm>

#include "common/f32_math.h"

namespace vb {
namespace {

constexpr float kTwoPi = 6.28318548f;
constexpr float kPi = 3.14159274f;
constexpr float kEarForward = 0.24869f;  // sin(2π/25)
constexpr float kEarSide = 0.968583f;    // cos(2π/25)

}  // namespace

SoundListener listener_from_view(const Vec3& eye, float yaw, float pitch, float roll) {
  const float s0 = f32_sin(yaw);
  const float c0 = f32_cos(yaw);
  const float s1 = f32_sin(pitch);
  const float c1 = f32_cos(pitch);
  const float s2 = f32_sin(roll);
  const float c2 = f32_cos(roll);
  const Vec3 right{c0 * c2 + s0 * s1 * s2, s0 * c2 - c0 * s1 * s2, c1 * s2};
  const Vec3 forward{-s0 * c1, c0 * c1, s1};
  SoundListener listener;
  listener.position = vector_math::sub(eye, vector_math::scale(forward, 8.0f));
  for (int a = 0; a < 3; ++a) {
    listener.left_ear[a] = kEarForward * forward[a] - kEarSide * right[a];
    listener.right_ear[a] = kEarSide * right[a] + kEarForward * forward[a];
  }
  return listener;
}

float interpolate_angle(float previous, float current, float t) {
  // Two fmod calls bring the difference into 0..2π even when it is negative, and it is then moved
  // into -π..π: from 6.0 to 0.2 it comes out at about +0.48.
  float delta = f32_fmod(f32_fmod(current - previous, kTwoPi) + kTwoPi, kTwoPi);
  if (delta >= kPi) delta -= kTwoPi;
  return previous + delta * t;
}

VolumePair positional_volume(const SoundListener& listener, const Vec3& source, std::uint8_t volume) {
  const Vec3 delta = vector_math::sub(source, listener.position);
  const float distance = std::max(f32_sqrt(vector_math::dot(delta, delta)), 0.1f);
  const float gain =
      std::max(0.0f, 256.0f * (static_cast<float>(volume) / 255.0f) / distance - 1.0f / 12.0f);
  // The ears are unit vectors, so dot/distance is a cosine, and each side's factor runs from 0.08
  // directly behind that ear to 1 in line with it.
  const float left = 0.54f + 0.46f * vector_math::dot(delta, listener.left_ear) / distance;
  const float right = 0.54f + 0.46f * vector_math::dot(delta, listener.right_ear) / distance;
  return {std::min(1.0f, gain * left), std::min(1.0f, gain * right)};
}

}  // namespace vb
