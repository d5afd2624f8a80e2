#include "world/weapons/weapon_shot.h"

#include <algorithm>
#include <optional>

#include "common/f32_math.h"
#include "common/lcg31.h"

namespace vb {
namespace {

constexpr std::uint64_t kBurstPause = 8;
constexpr float kEyeHeight = 52.0f;
constexpr float kCrouchDrop = 32.5f;

// The smallest fire frame of the list at or above `from` and below `below`, if any.
std::optional<std::uint64_t> next_fire_frame(std::span<const ShotEntry> shots, std::uint64_t from,
                                             std::uint64_t below) {
  std::optional<std::uint64_t> next;
  for (const ShotEntry& shot : shots) {
    const std::uint64_t frame = shot_fire_frame(shot);
    if (frame >= from && frame < below && (!next || frame < *next)) next = frame;
  }
  return next;
}

}  // namespace

// Walking the frames one by one, a counter that starts at 8 is reset to 0 at every frame with a
// shot while it is 8 or more, then counts that frame. So the first shot frame begins a burst,
// and each later burst begins at the first shot frame 8 or more frames after the one before.
std::uint32_t shot_burst_position(std::span<const ShotEntry> shots, std::size_t index) {
  const std::uint64_t target = shot_fire_frame(shots[index]);
  std::optional<std::uint64_t> burst = next_fire_frame(shots, 0, target);
  if (!burst) return static_cast<std::uint32_t>(kBurstPause);
  for (;;) {
    const std::optional<std::uint64_t> next = next_fire_frame(shots, *burst + kBurstPause, target);
    if (!next) break;
    burst = next;
  }
  return static_cast<std::uint32_t>(std::min(target - *burst, kBurstPause));
}

ShotOrigin weapon_shot_origin(std::span<const ShotEntry> shots, std::size_t index, const Vec3& position,
                              const ViewAngles& view, float crouch) {
  const ShotEntry& shot = shots[index];
  const auto b = static_cast<float>(shot_burst_position(shots, index));
  const float jolt = f32_abs(b - 4.0f) / 4.0f;
  const float tilt = jolt * 0.0100007374f + static_cast<float>(shot_kick_angle(shot)) * 0.00021475731f;
  const Vec3 eye{position[0], position[1], position[2] + kCrouchDrop * crouch - kEyeHeight};
  const ViewAxes axes = view_axes(view);
  const auto right = static_cast<float>(shot_right(shot));
  const auto forward = static_cast<float>(shot_forward(shot));
  const auto down = static_cast<float>(std::int64_t{shot_down(shot)} + 52);
  ShotOrigin result;
  for (int axis = 0; axis < 3; ++axis) {
    result.origin[axis] =
        eye[axis] + axes.right[axis] * right + axes.forward[axis] * forward + axes.down[axis] * down;
  }
  const float c = f32_cos(tilt);
  const float s = f32_sin(tilt);
  for (int axis = 0; axis < 3; ++axis) result.direction[axis] = c * axes.forward[axis] + s * axes.down[axis];
  return result;
}

Vec3 random_cone_direction(std::uint32_t& random_state, float spread, const Vec3& d) {
  const auto r1 = static_cast<float>(lcg31_draw(random_state));
  const auto r2 = static_cast<float>(lcg31_draw(random_state));
  const float theta = r1 * 0.000191747604f;
  const float delta = spread * 0.000383495208f * r2 / 32768.0f;
  Vec3 a{1, 0, 0};
  Vec3 b{0, 1, 0};
  Vec3 c{0, 0, 1};
  const float horizontal = d[0] * d[0] + d[1] * d[1];
  const float length = f32_sqrt(horizontal + d[2] * d[2]);
  if (length != 0) {
    a = vector_math::divide(d, length);
    if (horizontal != 0) {
      const float h = f32_sqrt(horizontal);
      b = Vec3{d[1] / h, -d[0] / h, 0};
      const Vec3 up{-d[0] * d[2], -d[1] * d[2], horizontal};
      const float up_length = f32_sqrt(up[0] * up[0] + up[1] * up[1] + up[2] * up[2]);
      c = vector_math::divide(up, up_length);
    }
  }
  const float cd = f32_cos(delta);
  const float sd = f32_sin(delta);
  const float ct = f32_cos(theta);
  const float st = f32_sin(theta);
  Vec3 result;
  for (int axis = 0; axis < 3; ++axis) result[axis] = cd * a[axis] + sd * (ct * b[axis] + st * c[axis]);
  return result;
}

}  // namespace vb
