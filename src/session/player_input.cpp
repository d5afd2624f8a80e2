/*
 * Turns one frame's input and the key bindings into camera motion, and into accumulators for the
 * next world tick. update_view moves the camera every frame, while accumulate_movement and
 * latch_buttons gather movement and buttons between ticks. build_player_command then reads the
 * camera and both accumulators and clears the accumulators, so a latched press reaches the next
 * command built and no later one.
 */
#include "session/player_input.h"

#include <algorithm>
#include <array>

#include "common/f32_math.h"

namespace vb {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
constexpr float kHighestPitch = 1.1780972f;  // 3pi/8, looking down
constexpr float kLowestPitch = -1.4726216f;  // -15pi/32, looking up

float held_value(const InputState& input, KeyCode key) { return is_key_held(input, key) ? 1.0f : 0.0f; }

// Damped turn speed: the magnitude falls by 10 f per second, never exceeds 2.5 f, and a speed
// that would change sign stops.
float damped(float speed, float fov, float frame_time) {
  const float magnitude = f32_abs(speed);
  if (!(magnitude > 0)) return speed;
  // Rescales to the new magnitude and keeps the sign. At fov 1 and 0.01 s, a speed of 3 becomes
  // min(2.9, 2.5) = 2.5, while a speed of 0.05 would fall to -0.05 and is held at 0.
  return speed * std::max(std::min(magnitude - 10 * fov * frame_time, 2.5f * fov), 0.0f) / magnitude;
}

void latch_pressed(std::uint8_t& flag, const InputState& input, KeyCode key) {
  if (was_key_pressed(input, key)) flag = 1;
}

}  // namespace

// Up to here the turn loop below takes at most some ten thousand steps, and a yaw the game turns
// itself never gets here (a mouse would have to move a million counts in one frame). Beyond
// it a float's spacing outgrows the turn and the loop would never end; the remainder of a
// division, exact for every float, first brings such a yaw within one turn. Below the limit
// the loop alone runs, so saves and replays keep the bits they always had.
constexpr float kLoopedYawLimit = 65536;

float wrapped_yaw(float yaw) {
  // The negated comparison also sends NaN and infinities through fmod, whose NaN result then skips
  // both loops.
  if (!(f32_abs(yaw) <= kLoopedYawLimit)) yaw = f32_fmod(yaw, kTwoPi);
  while (yaw > kPi) yaw -= kTwoPi;
  while (yaw < -kPi) yaw += kTwoPi;
  return yaw;
}

void update_view(CameraControllerState& camera, const InputState& input, const Settings& settings, float frame_time) {
  const float t = frame_time;
  const float fov = camera_field_of_view(camera.zoom);
  // Sensitivity above 1 is used as 1; zero, negative and NaN are used as 0.
  float sensitivity = std::min(settings.in_mouse_sensitivity, 1.0f);
  if (!(sensitivity > 0)) sensitivity = 0;
  // Grows exponentially with sensitivity and linearly with field of view. Sensitivity 0.5 gives
  // 2^3/3072 = 1/384 per mouse count times fov, 1 gives 1/48, and 0 gives 1/3072.
  const float mouse_scale = f32_pow(2.0f, 6 * sensitivity) / 3072 * fov;
  const float vertical_scale = settings.in_invert_mouse_y_axis ? -mouse_scale : mouse_scale;

  // Holding a turn key adds 15 fov per second to the turn speed. The damping below then removes 10
  // fov per second and caps the speed at 2.5 fov.
  const float turn = 15 * fov * t;
  if (is_key_held(input, settings.in_key_turn_left)) camera.yaw_speed += turn;
  if (is_key_held(input, settings.in_key_turn_right)) camera.yaw_speed -= turn;
  if (is_key_held(input, settings.in_key_turn_up)) camera.pitch_speed -= turn;
  if (is_key_held(input, settings.in_key_turn_down)) camera.pitch_speed += turn;
  camera.yaw_speed = damped(camera.yaw_speed, fov, t);
  camera.pitch_speed = damped(camera.pitch_speed, fov, t);

  // Positive dx lowers the yaw; positive dy raises the pitch unless the Y axis is inverted.
  camera.yaw = camera.yaw + camera.yaw_speed * t - mouse_scale * static_cast<float>(input.mouse_dx);
  camera.pitch = camera.pitch + camera.pitch_speed * t + vertical_scale * static_cast<float>(input.mouse_dy);
  camera.yaw = wrapped_yaw(camera.yaw);
  if (camera.pitch > kHighestPitch) camera.pitch = kHighestPitch;
  if (camera.pitch < kLowestPitch) camera.pitch = kLowestPitch;

  if (is_key_held(input, settings.in_key_zoom)) {
    // Zoom ramps at 4 per second within 0..1, so a full zoom in or out takes 0.25 s.
    camera.zoom = std::min(camera.zoom + 4 * t, 1.0f);
  } else {
    camera.zoom = std::max(camera.zoom - 4 * t, 0.0f);
  }
}

void accumulate_movement(MovementInputState& movement, const InputState& input, const Settings& settings,
                         float frame_time) {
  const float t = frame_time;
  const float forward = held_value(input, settings.in_key_move_forward) - held_value(input, settings.in_key_move_backward);
  const float strafe = held_value(input, settings.in_key_move_right) - held_value(input, settings.in_key_move_left);
  // Down minus up, and not normalized like the planar axes. Holding both cancels the motion, while
  // move_up and move_down still both latch.
  const float vertical = held_value(input, settings.in_key_move_down) - held_value(input, settings.in_key_move_up);
  if (is_key_held(input, settings.in_key_move_up)) movement.move_up = 1;
  if (is_key_held(input, settings.in_key_move_down)) movement.move_down = 1;
  // The run key inverts in_always_run: with always-run on, holding it walks.
  movement.run = is_key_held(input, settings.in_key_walk_or_run) != settings.in_always_run ? 1 : 0;

  const float length = f32_sqrt(forward * forward + strafe * strafe);
  // Dividing by the length keeps diagonals at unit speed. Forward and right together give length
  // sqrt 2, so each adds t * 0.707. With no key held, k is 1 only to avoid dividing by zero.
  const float k = length > 0 ? t / length : 1.0f;
  movement.forward += forward * k;
  movement.strafe += strafe * k;
  movement.vertical += vertical * t;
  // For example, a 0.01 s frame with forward held and a 0.02 s frame without it leave forward 0.01
  // and weight 0.03, so the command gets a mean of 1/3.
  movement.weight += t;
}

void latch_buttons(ButtonInputState& buttons, const InputState& input, const Settings& settings) {
  const std::array<KeyCode, 11> weapon_keys = {
      settings.in_key_weapon_kick, settings.in_key_weapon_a, settings.in_key_weapon_b, settings.in_key_weapon_c,
      settings.in_key_weapon_d,    settings.in_key_weapon_e, settings.in_key_weapon_f, settings.in_key_weapon_g,
      settings.in_key_weapon_h,    settings.in_key_weapon_i, settings.in_key_weapon_j,
  };
  // Later keys in the list win within a frame, and a later frame's press overwrites an earlier
  // choice. A choice of 0 means none, and 1 is the kick weapon key.
  for (std::size_t i = 0; i < weapon_keys.size(); ++i) {
    if (was_key_pressed(input, weapon_keys[i])) buttons.weapon_choice = static_cast<std::uint8_t>(i + 1);
  }
  latch_pressed(buttons.inventory_use, input, settings.in_key_inventory_use);
  latch_pressed(buttons.inventory_previous, input, settings.in_key_inventory_previous);
  latch_pressed(buttons.inventory_next, input, settings.in_key_inventory_next);
  latch_pressed(buttons.acid_protection_suit, input, settings.in_key_acid_protection_suit);
  latch_pressed(buttons.night_vision, input, settings.in_key_night_vision_activation);
  latch_pressed(buttons.infrared_vision, input, settings.in_key_infrared_vision_activation);
  latch_pressed(buttons.flashlight, input, settings.in_key_flashlight_activation);
  latch_pressed(buttons.jetpack, input, settings.in_key_jetpack_activation);
  // Attack and kick latch while held, not only on a press, so they stay set in every command built
  // while the key is down.
  if (is_key_held(input, settings.in_key_attack)) buttons.attack = 1;
  if (is_key_held(input, settings.in_key_kick)) buttons.kick = 1;
  latch_pressed(buttons.next_weapon, input, settings.in_key_next_weapon);
  latch_pressed(buttons.previous_weapon, input, settings.in_key_previous_weapon);
}

PlayerCommand build_player_command(const CameraControllerState& camera, MovementInputState& movement,
                                   ButtonInputState& buttons) {
  PlayerCommand command;
  command.yaw = camera.yaw;
  command.pitch = camera.pitch;
  // With no frame accumulated since the last command, the movement fields keep PlayerCommand's
  // defaults instead of dividing by zero.
  if (movement.weight != 0) {
    command.forward = movement.forward / movement.weight;
    command.strafe = movement.strafe / movement.weight;
    command.vertical = movement.vertical / movement.weight;
  }
  command.move_up = movement.move_up;
  command.move_down = movement.move_down;
  command.run = movement.run;
  command.attack = buttons.attack;
  command.kick = buttons.kick;
  command.weapon_choice = buttons.weapon_choice;
  command.previous_weapon = buttons.previous_weapon;
  command.next_weapon = buttons.next_weapon;
  command.inventory_use = buttons.inventory_use;
  command.inventory_previous = buttons.inventory_previous;
  command.inventory_next = buttons.inventory_next;
  command.acid_protection_suit = buttons.acid_protection_suit;
  command.night_vision = buttons.night_vision;
  command.infrared_vision = buttons.infrared_vision;
  command.flashlight = buttons.flashlight;
  command.jetpack = buttons.jetpack;
  // Cleared only after every field is copied, so the next tick starts a fresh mean and latched
  // presses are not repeated.
  movement = MovementInputState{};
  buttons = ButtonInputState{};
  return command;
}

}  // namespace vb
