#pragma once

#include <cstdint>

#include "common/short_file_name.h"
#include "common/vec3.h"

namespace vb {

// A pose between two model frames: frame a weighs 1 - mix, frame b weighs mix.
struct FrameBlend {
  std::uint32_t a = 0;
  std::uint32_t b = 0;
  float mix = 0;

  friend bool operator==(const FrameBlend&, const FrameBlend&) = default;
};

// One model to draw in a frame.
struct ModelInstance {
  ShortFileName model_file;  // the model's animation file
  Vec3 position{};           // the model's origin
  float yaw = 0;             // 0 faces +y
  float pitch = 0;           // about the model's side axis
  FrameBlend frames;
  std::uint8_t always_visible = 0;  // drawn without the room-cluster test
  std::uint8_t view_model = 0;      // a first-person model (held tool, kick)
  std::uint8_t uniform_light = 0;   // lit as one piece
  std::uint8_t wound_level = 0;     // 0 unhurt, 1 hurt, 2 badly hurt: the blood skin
  float burning = 0;                // 0..1

  friend bool operator==(const ModelInstance&, const ModelInstance&) = default;
};

}  // namespace vb
