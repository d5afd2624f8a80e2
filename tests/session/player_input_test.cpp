/*
 * Exercises the per-frame input path. An InputState of held and pressed keys, mouse motion and
 * wheel turns feeds three functions: update_view for the camera, accumulate_movement for
 * time-weighted movement, and latch_buttons for one-shot actions. build_player_command then folds
 * camera, movement and buttons into a PlayerCommand and empties the accumulators. The holding and
 * pressing helpers build input from key codes, placing scancodes in the key arrays and mouse
 * buttons in the mouse bit masks. The last tests check yaw wrapping bit for bit against a plain
 * turn loop, and on yaws no turn could reach.
 */
#include "session/player_input.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace vb {
namespace {

// A 64th of a second, exact in float.
constexpr float kFrame = 1.0f / 64;

InputState holding(std::initializer_list<KeyCode> keys) {
  InputState input;
  for (const KeyCode key : keys) {
    // Codes below kScancodeLimit index the key arrays. Any other code is taken as a mouse button,
    // with kMouseButtonKey subtracted to give its index.
    if (key < kScancodeLimit) input.held[key] = 1;
    else input.mouse_held |= mouse_button_bit(key - kMouseButtonKey);
  }
  return input;
}

InputState pressing(std::initializer_list<KeyCode> keys) {
  InputState input;
  for (const KeyCode key : keys) {
    if (key < kScancodeLimit) {
      // A press also counts as held, as in a real frame.
      input.held[key] = input.pressed[key] = 1;
    } else {
      input.mouse_held |= mouse_button_bit(key - kMouseButtonKey);
      input.mouse_pressed |= mouse_button_bit(key - kMouseButtonKey);
    }
  }
  return input;
}

TEST(InputState, HeldAndPressedKeys) {
  InputState input = pressing({26, mouse_button_key(1)});
  input.held[27] = 1;
  // Code 0 is set in both arrays to show that lookups of it still report nothing.
  input.held[0] = input.pressed[0] = 1;
  input.mouse_held |= mouse_button_bit(0) | mouse_button_bit(31);
  struct Case {
    KeyCode code;
    bool held;
    bool pressed;
  };
  // Codes past the mouse range and past the scancodes, the wheel with no wheel motion, and the
  // all-ones code all read as neither held nor pressed.
  const Case cases[] = {
      {26, true, true},
      {27, true, false},
      {28, false, false},
      {0, false, false},  // no key never fires
      {mouse_button_key(1), true, true},
      {mouse_button_key(0), true, false},  // bit 31
      {mouse_button_key(31), true, false},  // bit 30
      {mouse_button_key(2), false, false},
      {0x80000020u, false, false},
      {512, false, false},
      {kMouseWheelUpKey, false, false},
      {0xFFFFFFFFu, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_key_held(input, c.code), c.held) << std::hex << c.code;
    EXPECT_EQ(was_key_pressed(input, c.code), c.pressed) << std::hex << c.code;
  }
  // clear_input_state drops both key holds and mouse-button holds.
  clear_input_state(input);
  EXPECT_FALSE(is_key_held(input, 26) || is_key_held(input, mouse_button_key(0)));
}

TEST(InputState, WheelTurnIsHeldAndPressedInItsFrame) {
  InputState input;
  input.wheel = 2;
  // Any positive wheel count reads as the up key, held and pressed in that frame; negative counts
  // read as down.
  EXPECT_TRUE(is_key_held(input, kMouseWheelUpKey) && was_key_pressed(input, kMouseWheelUpKey));
  EXPECT_FALSE(is_key_held(input, kMouseWheelDownKey) || was_key_pressed(input, kMouseWheelDownKey));
  input.wheel = -1;
  EXPECT_TRUE(is_key_held(input, kMouseWheelDownKey) && was_key_pressed(input, kMouseWheelDownKey));
  input.wheel = 0;  // +1 and -1 in one frame
  EXPECT_FALSE(was_key_pressed(input, kMouseWheelUpKey) || was_key_pressed(input, kMouseWheelDownKey));

  // So the default previous-weapon binding fires on a turn up.
  const Settings settings;
  ButtonInputState buttons;
  input.wheel = 2;
  // latch_buttons treats the wheel turn as a press of the default previous-weapon key.
  latch_buttons(buttons, input, settings);
  EXPECT_EQ(buttons.previous_weapon, 1);
  EXPECT_EQ(buttons.next_weapon, 0);
}

TEST(PlayerInput, MovementIsTheTimeWeightedMeanAndNoFasterDiagonally) {
  const Settings settings;
  MovementInputState movement;
  // Forward and right together give a unit vector, 1/√2 on each axis, rather than 1 on both.
  accumulate_movement(movement, holding({settings.in_key_move_forward, settings.in_key_move_right}), settings, kFrame);
  ButtonInputState buttons;
  PlayerCommand command = build_player_command(CameraControllerState{}, movement, buttons);
  EXPECT_FLOAT_EQ(command.forward, 0.7071068f);
  EXPECT_FLOAT_EQ(command.strafe, 0.7071068f);
  EXPECT_EQ(command.vertical, 0.0f);

  accumulate_movement(movement, holding({settings.in_key_move_forward}), settings, kFrame);
  // A command averages over all accumulated time: one frame forward and one idle frame give 0.5.
  accumulate_movement(movement, holding({}), settings, kFrame);
  command = build_player_command(CameraControllerState{}, movement, buttons);
  EXPECT_EQ(command.forward, 0.5f);
  EXPECT_EQ(command.strafe, 0.0f);

  accumulate_movement(movement, holding({settings.in_key_move_backward, settings.in_key_move_left,
                                          settings.in_key_move_up}),
                      settings, kFrame);
  // Frame times are the weights: one frame of backward, left and up against three frames of down.
  // So forward is -0.7071/4, and vertical is (-1 + 3)/4 = 0.5.
  accumulate_movement(movement, holding({settings.in_key_move_down}), settings, 3 * kFrame);
  command = build_player_command(CameraControllerState{}, movement, buttons);
  EXPECT_FLOAT_EQ(command.forward, -0.7071068f / 4);  // one frame of four time units
  EXPECT_FLOAT_EQ(command.strafe, -0.7071068f / 4);
  EXPECT_EQ(command.vertical, 0.5f);  // one unit up (-1), three down (+1)
  // Both vertical flags are set because each key was held at some point before the command.
  EXPECT_EQ(command.move_up, 1);
  EXPECT_EQ(command.move_down, 1);
}

TEST(PlayerInput, CommandEmptiesTheAccumulatorsButKeepsTheView) {
  const Settings settings;
  CameraControllerState camera{.yaw = 1.5f, .pitch = -0.25f, .yaw_speed = 0, .pitch_speed = 0, .zoom = 0};
  MovementInputState movement;
  ButtonInputState buttons;
  const InputState input =
      pressing({settings.in_key_move_forward, settings.in_key_move_up, settings.in_key_attack, settings.in_key_kick,
                settings.in_key_weapon_kick, settings.in_key_inventory_use, settings.in_key_jetpack_activation});
  accumulate_movement(movement, input, settings, kFrame);
  latch_buttons(buttons, input, settings);
  // Yaw and pitch come from the camera, and every action pressed during the frame shows as 1.
  const PlayerCommand first = build_player_command(camera, movement, buttons);
  EXPECT_EQ(first.yaw, 1.5f);
  EXPECT_EQ(first.pitch, -0.25f);
  EXPECT_EQ(first.forward, 1.0f);
  EXPECT_EQ(first.vertical, -1.0f);
  EXPECT_EQ(first.move_up, 1);
  EXPECT_EQ(first.attack, 1);
  EXPECT_EQ(first.kick, 1);
  EXPECT_EQ(first.weapon_choice, 1);
  EXPECT_EQ(first.inventory_use, 1);
  EXPECT_EQ(first.jetpack, 1);
  EXPECT_EQ(first.run, 1);  // always-run, the walk key not held
  // Building the command resets both accumulators to their defaults.
  EXPECT_EQ(movement, MovementInputState{});
  EXPECT_EQ(buttons, ButtonInputState{});

  PlayerCommand expected;
  expected.yaw = 1.5f;
  expected.pitch = -0.25f;
  const PlayerCommand second = build_player_command(camera, movement, buttons);
  // memcmp checks every byte, so any value left over from the first command would show.
  EXPECT_EQ(std::memcmp(&second, &expected, sizeof expected), 0);
}

TEST(PlayerInput, LastWeaponKeyWins) {
  const Settings settings;
  ButtonInputState buttons;
  // The keys are listed as weapon_c then weapon_a, yet c's 4 wins over a's 2. The order in which
  // latch_buttons checks the bindings decides, not the order of the keys.
  latch_buttons(buttons, pressing({settings.in_key_weapon_c, settings.in_key_weapon_a}), settings);
  EXPECT_EQ(buttons.weapon_choice, 4);  // the later binding of one frame
  latch_buttons(buttons, pressing({settings.in_key_weapon_a}), settings);
  EXPECT_EQ(buttons.weapon_choice, 2);  // a later frame overrides
  latch_buttons(buttons, holding({settings.in_key_weapon_j}), settings);
  EXPECT_EQ(buttons.weapon_choice, 2);  // held is not pressed
  // With j and kick both pressed, j's 11 wins over kick's 1.
  latch_buttons(buttons, pressing({settings.in_key_weapon_j, settings.in_key_weapon_kick}), settings);
  EXPECT_EQ(buttons.weapon_choice, 11);
}

TEST(PlayerInput, PressedFlagsLatchUntilTheCommand) {
  const Settings settings;
  ButtonInputState buttons;
  latch_buttons(buttons, pressing({settings.in_key_night_vision_activation, settings.in_key_attack}), settings);
  // An empty frame leaves latched flags set; only build_player_command clears them.
  latch_buttons(buttons, holding({}), settings);
  EXPECT_EQ(buttons.night_vision, 1);
  EXPECT_EQ(buttons.attack, 1);
  EXPECT_EQ(buttons.infrared_vision, 0);
  // Holding a key that was not newly pressed sets nothing.
  latch_buttons(buttons, holding({settings.in_key_flashlight_activation}), settings);
  EXPECT_EQ(buttons.flashlight, 0);
}

TEST(PlayerInput, WalkOrRunInvertsAlwaysRun) {
  struct Case {
    bool always_run;
    bool held;
    std::uint8_t run;
  };
  // run is always_run exclusive-or the walk-or-run key being held.
  for (const Case c : {Case{true, false, 1}, Case{true, true, 0}, Case{false, false, 0}, Case{false, true, 1}}) {
    Settings settings;
    settings.in_always_run = c.always_run;
    MovementInputState movement;
    // Starting from the opposite value shows that the frame writes run rather than keeping it.
    movement.run = 1 - c.run;
    accumulate_movement(movement, c.held ? holding({settings.in_key_walk_or_run}) : holding({}), settings, kFrame);
    EXPECT_EQ(movement.run, c.run) << c.always_run << c.held;
  }
}

TEST(PlayerInput, MouseLookScaleAndSensitivity) {
  struct Case {
    float sensitivity;
    bool invert;
    float yaw_per_count;  // times the field of view
  };
  // The per-count scale lies between 1/3072 and 64/3072 of the field of view. Sensitivity 1 and
  // above gives the top value, 0 and below the bottom value, and 0.5 gives 8/3072.
  const Case cases[] = {
      {0.5f, false, 8.0f / 3072},
      {1, false, 64.0f / 3072},
      {5, false, 64.0f / 3072},
      {std::numeric_limits<float>::max(), false, 64.0f / 3072},  // the settings take any finite number
      {0, false, 1.0f / 3072},
      {-1, false, 1.0f / 3072},
      {-std::numeric_limits<float>::max(), false, 1.0f / 3072},
      {0.5f, true, 8.0f / 3072},
  };
  for (const Case& c : cases) {
    Settings settings;
    settings.in_mouse_sensitivity = c.sensitivity;
    settings.in_invert_mouse_y_axis = c.invert;
    CameraControllerState camera;
    InputState input;
    // Mouse x and yaw have opposite signs: -10 counts turn yaw by +10 steps.
    input.mouse_dx = -10;
    input.mouse_dy = 10;
    update_view(camera, input, settings, kFrame);
    const float scale = c.yaw_per_count * camera_field_of_view(0);
    EXPECT_FLOAT_EQ(camera.yaw, 10 * scale) << c.sensitivity;
    EXPECT_FLOAT_EQ(camera.pitch, c.invert ? -10 * scale : 10 * scale) << c.sensitivity;
  }
}

TEST(PlayerInput, YawWrapsAndPitchStaysInRange) {
  const Settings settings;
  CameraControllerState camera{.yaw = 3.1f, .pitch = 0, .yaw_speed = 0, .pitch_speed = 0, .zoom = 0};
  InputState input;
  input.mouse_dx = -20;  // turns left, towards +pi
  // 3.1 plus 20 steps passes pi, so the yaw comes back into range just above -pi.
  update_view(camera, input, settings, kFrame);
  EXPECT_LT(camera.yaw, -3.0f);
  EXPECT_GE(camera.yaw, -3.14159265f);

  // Counts this large would turn many times over; the yaw must still land in range, and pitch
  // stops at its limit.
  input.mouse_dx = 2000000000;
  input.mouse_dy = 2000000000;
  update_view(camera, input, settings, kFrame);
  EXPECT_LE(std::fabs(camera.yaw), 3.14159265f);
  // The upward and downward pitch limits differ.
  EXPECT_EQ(camera.pitch, 1.1780972f);
  input.mouse_dy = -2000000000;
  update_view(camera, input, settings, kFrame);
  EXPECT_EQ(camera.pitch, -1.4726216f);
}

TEST(PlayerInput, TurnKeysAccelerateToACapAndStopWithoutReversing) {
  const Settings settings;
  CameraControllerState camera;
  const float fov = camera_field_of_view(0);
  // Fifty frames of 0.1 s are enough to reach the cap of 2.5 times the field of view.
  for (int frame = 0; frame < 50; ++frame) update_view(camera, holding({settings.in_key_turn_left, settings.in_key_turn_down}), settings, 0.1f);
  EXPECT_FLOAT_EQ(camera.yaw_speed, 2.5f * fov);
  EXPECT_FLOAT_EQ(camera.pitch_speed, 2.5f * fov);
  update_view(camera, holding({}), settings, 0.1f);
  EXPECT_FLOAT_EQ(camera.yaw_speed, 1.5f * fov);  // falls by 10 f per second
  update_view(camera, holding({}), settings, 0.1f);
  // The third frame would take 0.5 down to -0.5; the speed stops at 0 instead of reversing.
  update_view(camera, holding({}), settings, 0.1f);
  EXPECT_EQ(camera.yaw_speed, 0.0f);
  EXPECT_EQ(camera.pitch_speed, 0.0f);

  // The right and up keys drive the speeds negative, to the same cap.
  for (int frame = 0; frame < 50; ++frame) update_view(camera, holding({settings.in_key_turn_right, settings.in_key_turn_up}), settings, 0.1f);
  EXPECT_FLOAT_EQ(camera.yaw_speed, -2.5f * fov);
  EXPECT_FLOAT_EQ(camera.pitch_speed, -2.5f * fov);
}

TEST(PlayerInput, ZoomTakesAQuarterSecond) {
  const Settings settings;
  CameraControllerState camera;
  // Zoom climbs 0.25 per sixteenth of a second, so it reaches 1 after four frames, and a fifth
  // held frame keeps it at 1.
  for (int frame = 0; frame < 4; ++frame) update_view(camera, holding({settings.in_key_zoom}), settings, 1.0f / 16);
  EXPECT_EQ(camera.zoom, 1.0f);
  update_view(camera, holding({settings.in_key_zoom}), settings, 1.0f / 16);
  EXPECT_EQ(camera.zoom, 1.0f);
  update_view(camera, holding({}), settings, 1.0f / 16);
  EXPECT_EQ(camera.zoom, 0.75f);
  // Four more frames would go to -0.25; zoom stops at 0.
  for (int frame = 0; frame < 4; ++frame) update_view(camera, holding({}), settings, 1.0f / 16);
  EXPECT_EQ(camera.zoom, 0.0f);
  // Full zoom narrows the field of view to 0.3 of the constant 1.7877599.
  EXPECT_FLOAT_EQ(camera_field_of_view(1), 1.7877599f * 0.3f);
}

// The turn loop of a yaw that the game turned itself: one frame's turn and mouse motion from
// a yaw within -pi to pi.
float turned_by_loop(float yaw) {
  while (yaw > 3.14159265f) yaw -= 6.28318531f;
  while (yaw < -3.14159265f) yaw += 6.28318531f;
  return yaw;
}

// Builds a float from raw bits, so the test can step through floats in order.
float float_of(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// Replays and saves hold yaws reduced this way, so every yaw the game can turn to must come
// out with the same bits: each float up to 8 pi sampled densely, every float near the points
// where the number of turns changes, and a spread of yaws up to 65536, which only a mouse moved
// more than a million counts in one frame could reach.
TEST(PlayerInput, YawWrapKeepsTheBitsOfTheTurnLoop) {
  std::uint64_t compared = 0, differing = 0;
  // Counts every yaw checked, and reports only the first five mismatches to keep the output short.
  const auto compare = [&](float yaw) {
    ++compared;
    if (std::bit_cast<std::uint32_t>(wrapped_yaw(yaw)) != std::bit_cast<std::uint32_t>(turned_by_loop(yaw))) {
      if (++differing <= 5) ADD_FAILURE() << "yaw " << yaw << " (0x" << std::hex << std::bit_cast<std::uint32_t>(yaw) << ")";
    }
  };
  const std::uint32_t eight_pi = std::bit_cast<std::uint32_t>(8 * 3.14159265f);
  for (const std::uint32_t sign : {0u, 0x80000000u}) {
    // For non-negative floats, bit patterns increase with value, so stepping the bits by 61
    // samples the floats up to 8 pi in order; OR-ing in the sign bit covers the negative yaws.
    for (std::uint32_t bits = 0; bits <= eight_pi; bits += 61) compare(float_of(sign | bits));
    for (const float odd_pi : {3.14159265f, 3 * 3.14159265f, 5 * 3.14159265f, 7 * 3.14159265f}) {
      const std::uint32_t centre = std::bit_cast<std::uint32_t>(odd_pi);
      // 20000 neighbouring floats on each side of pi, 3 pi, 5 pi and 7 pi, where the loop's number
      // of turns changes.
      for (std::uint32_t bits = centre - 20000; bits <= centre + 20000; ++bits) compare(float_of(sign | bits));
    }
    const std::uint32_t far = std::bit_cast<std::uint32_t>(65536.0f);
    // About 3000 evenly spaced bit patterns from 8 pi up to 65536, followed by 65536 itself.
    for (std::uint32_t bits = eight_pi; bits <= far; bits += (far - eight_pi) / 3000) compare(float_of(sign | bits));
    compare(float_of(sign | far));
  }
  EXPECT_EQ(differing, 0u) << "of " << compared;
}

// A yaw no turn of the game makes (from a hand-made save) still comes into range, at once.
TEST(PlayerInput, YawWrapEndsForEveryFiniteYaw) {
  constexpr float kMax = std::numeric_limits<float>::max();
  constexpr float kTiny = std::numeric_limits<float>::denorm_min();
  // At magnitudes like 1e38 the gap between floats is far larger than 2 pi. Subtracting 2 pi
  // leaves such a value unchanged, so a plain loop could never finish, yet wrapped_yaw must still
  // return a yaw within pi.
  const float cases[] = {std::nextafter(65536.0f, kMax), 134217728.0f, 134217744.0f, 268435456.0f, 1e38f, kMax,
                         -std::nextafter(65536.0f, kMax), -268435456.0f, -1e38f, -kMax, kTiny, -kTiny,
                         std::numeric_limits<float>::min()};
  for (const float yaw : cases) {
    const float wrapped = wrapped_yaw(yaw);
    EXPECT_GE(wrapped, -3.14159265f) << yaw;
    EXPECT_LE(wrapped, 3.14159265f) << yaw;
  }
  // The smallest denormal is already in range and passes through unchanged, while infinity and NaN
  // give NaN.
  EXPECT_EQ(wrapped_yaw(kTiny), kTiny);
  EXPECT_TRUE(std::isnan(wrapped_yaw(std::numeric_limits<float>::infinity())));
  EXPECT_TRUE(std::isnan(wrapped_yaw(std::numeric_limits<float>::quiet_NaN())));

  // The view itself: a frame with such a yaw ends with the yaw in range.
  const Settings settings;
  CameraControllerState camera{.yaw = 1e38f, .pitch = 0, .yaw_speed = 0, .pitch_speed = 0, .zoom = 0};
  // update_view wraps whatever yaw it is handed, even one no turn produced.
  update_view(camera, holding({}), settings, kFrame);
  EXPECT_LE(std::fabs(camera.yaw), 3.14159265f);
}

}  // namespace
}  // namespace vb
