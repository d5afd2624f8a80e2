#pragma once

#include <optional>

#include "savegame/save_byte_buffer.h"
#include "savegame/save_byte_cursor.h"
#include "session/camera_controller_state.h"

namespace vb {

// Yaw, yaw speed, pitch, pitch speed and zoom: 20 bytes, stored as they are.
void write_camera_controller_state(SaveByteBuffer& buffer, const CameraControllerState& camera);
std::optional<CameraControllerState> read_camera_controller_state(SaveByteCursor& cursor);

}  // namespace vb
