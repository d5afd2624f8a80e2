#pragma once

#include <cstdint>

namespace vb {

// Movement gathered between two world ticks: sums weighted by frame time, and the flags of
// the frames since the last tick. The next player command takes the mean and clears it.
struct MovementInputState {
  float forward = 0;
  float strafe = 0;
  float vertical = 0;
  float weight = 0;  // the summed frame time
  std::uint8_t move_up = 0;    // held in any frame since the last tick
  std::uint8_t move_down = 0;  // held in any frame since the last tick
  std::uint8_t run = 0;        // as in the last frame

  friend bool operator==(const MovementInputState&, const MovementInputState&) = default;
};

}  // namespace vb
