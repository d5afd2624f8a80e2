/*
 * Advances the player's velocity and position for one tick by one of three laws chosen from his
 * state: noclip flight, movement in a liquid, or the ordinary ground and air law. The input is
 * first turned from the player's facing into world x and y and added as an acceleration. Friction
 * and the speed limit then shrink only the horizontal length and keep its direction. At the end
 * the position moves by the resulting velocity, with no collision test here.
 */
#include "world/player/player_movement.h"

#include <algorithm>

#include "common/f32_math.h"
#include "world/effects/sound_events.h"

namespace vb {
namespace {

// Added to v[2] every tick under the ground and air law. z points down, so a positive value pulls
// him down and a jump adds a negative one.
constexpr float kGravity = 2.0f;
// Clamps v[2] under the ground and air law only; the noclip and liquid laws do not clamp it.
constexpr float kFallLimit = 54.0f;

float horizontal_length(const Vec3& v) { return f32_sqrt(v[0] * v[0] + v[1] * v[1]); }

// Scales the horizontal velocity from length `length` (above 0) to `wanted`.
void set_horizontal_length(Vec3& v, float length, float wanted) {
  // Callers check that `length` is above 0 before calling, so the division is defined; a `wanted`
  // of 0 stops horizontal motion.
  const float factor = wanted / length;
  v[0] *= factor;
  v[1] *= factor;
}

void play_jump_sound(const GameResources& resources, PlayerState& player) {
  const auto sound = static_cast<std::uint32_t>(resources.sound_descriptions->role(SoundRole::boh_podskok));
  play_sound_on_channel(sound, player.sound_slots);
}

}  // namespace

void apply_velocity_friction(const GameResources& resources, PlayerState& player, const MovementInput& movement,
                             bool move_up, bool run) {
  const auto max_speed = static_cast<float>(resources.game_params->max_speed_boh);
  const float height = 1.0f - 0.6f * player.crouch;
  // Example: with max speed 16 and crouch 1, height is 0.4 and the walking limit is 0.4 * 16 * 0.5
  // = 3.2.
  const float limit = height * max_speed * (run ? 1.0f : 0.5f);
  const float f = player.friction;
  const float s = f32_sin(player.yaw);
  const float c = f32_cos(player.yaw);
  // Rotates (right, forward) by the yaw into world x and y. At yaw 0 forward is +y and right is
  // +x.
  const float wx = c * movement.right - s * movement.forward;
  const float wy = s * movement.right + c * movement.forward;
  Vec3& v = player.velocity;

  if (player.noclip != 0) {
    v[0] += 2.0f * wx;
    v[1] += 2.0f * wy;
    v[2] += 2.0f * movement.vertical;
    const float m = f32_sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (m > 0) {
      // The 3D speed drops by 1 per tick, is capped at three times the limit and never goes below
      // 0. Example: m 5 with limit 3.2 becomes min(4, 9.6) = 4.
      const float factor = std::max(std::min(m - 1.0f, 3.0f * limit), 0.0f) / m;
      v = Vec3{v[0] * factor, v[1] * factor, v[2] * factor};
    }
  } else if (player.in_liquid != 0) {
    const float a = limit / 16.0f;
    v[0] += a * wx;
    v[1] += a * wy;
    // 0.125 is a constant downward drift in a liquid, a sixteenth of kGravity.
    v[2] += a * movement.vertical + 0.125f;
    if (player.on_ground != 0) {
      v[0] += (f / 32.0f) * wx;
      v[1] += (f / 32.0f) * wy;
      if (move_up) {
        // A jump from the bottom is half the land jump (-8.6 against -17.2) and is scaled by the
        // crouch height the same way.
        v[2] += -8.6f * height;
        play_jump_sound(resources, player);
      }
      const float h = horizontal_length(v);
      if (h > 0) set_horizontal_length(v, h, std::max(std::min(h - f / 64.0f, limit), 0.0f));
    }
    // Damping all three components by 15/16 each tick bounds the speed in a liquid.
    v = Vec3{v[0] * 0.9375f, v[1] * 0.9375f, v[2] * 0.9375f};
  } else {
    const bool grounded = player.on_ground != 0;
    // On the ground, acceleration scales with the ground's friction. In the air it is a fixed 0.2,
    // or 0.4 with the jetpack on.
    const float a = grounded ? f / 2.0f : (player.jetpack_on != 0 ? 0.4f : 0.2f);
    v[0] += a * wx;
    v[1] += a * wy;
    if (player.jetpack_on != 0) {
      // The jetpack only lifts: no jumping with it.
      v[2] += (movement.vertical < 0 ? movement.vertical * 2.4f : 0.0f) + kGravity;
    } else {
      v[2] += kGravity;
      // Gravity was already added this tick, so a jump changes v[2] by 2 - 17.2 * height in all.
      if (move_up && grounded) {
        v[2] += -17.2f * height;
        play_jump_sound(resources, player);
      }
    }
    const float h = horizontal_length(v);
    // Example: on the ground with friction 1, 0.25 per tick comes off the horizontal speed before
    // the limit applies.
    const float brake = grounded ? f / 4.0f : 0.05f;
    if (h > 0) set_horizontal_length(v, h, std::max(std::min(h - brake, limit), 0.0f));
    v[2] = std::clamp(v[2], -kFallLimit, kFallLimit);
  }
  player.position = Vec3{player.position[0] + v[0], player.position[1] + v[1], player.position[2] + v[2]};
}

}  // namespace vb
