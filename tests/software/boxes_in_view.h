#pragma once

#include <cstddef>

#include "game_files/model_writer.h"
#include "room_scene.h"

// A crowd for the tests of giving a frame up between its models: boxes standing in view of the
// flat room's camera.
namespace vb::test {

// The flat room with BOX.MDL, a box of two frames.
inline void add_flat_room_with_a_box_model(SoftwareGame& game) {
  add_flat_room_scene(game);
  game.add_file("BOX.MDL", write_model_file(make_box_model(12, 3, 2)));
}

// The flat room's frame with `count` boxes in rows across the room, each turned a little more.
inline FrameDescription flat_room_with_boxes(std::size_t count) {
  FrameDescription frame = flat_room_frame();
  const ShortFileName box = copy_upper_file_name("BOX.MDL");
  frame.level_models = {LevelModelEntry{box, 0}};
  for (std::size_t k = 0; k < count; ++k) {
    ModelInstance instance;
    instance.model_file = box;
    instance.position = {140.0f + 0.2f * static_cast<float>(k), 90.0f + static_cast<float>(k % 120), 140};
    instance.yaw = 0.01f * static_cast<float>(k);
    instance.frames = {0, 1, 0.5f};
    frame.models.push_back(instance);
  }
  return frame;
}

}  // namespace vb::test
