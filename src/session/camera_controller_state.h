#pragma once

namespace vb {

// The player's view, kept by the host between frames: follows the mouse and the turn keys
// every frame, and is what a save stores of the camera (these five numbers, in this order).
struct CameraControllerState {
  float yaw = 0;          // radians, kept within -pi..pi
  float pitch = 0;        // radians, kept within -15pi/32..3pi/8; positive looks down
  float yaw_speed = 0;    // radians per second, from the turn keys
  float pitch_speed = 0;  // radians per second, from the turn keys
  float zoom = 0;         // 0 normal .. 1 fully zoomed

  friend bool operator==(const CameraControllerState&, const CameraControllerState&) = default;
};

// The field of view in radians at this zoom: the frame's camera and the mouse scale use it.
inline float camera_field_of_view(float zoom) { return 1.7877599f * (1.0f - 0.7f * zoom); }

}  // namespace vb
