/*
 * Writes and reads the camera controller's yaw, pitch, their speeds and zoom as five f32 fields in
 * a fixed order, with one field list serving both directions.
 */
#include "savegame/camera_section.h"

#include "savegame/detail/save_codec.h"

namespace vb {
namespace {

template <class Io, class C>
void camera_fields(Io& io, C& camera) {
  io.f32(camera.yaw);
  io.f32(camera.yaw_speed);
  io.f32(camera.pitch);
  io.f32(camera.pitch_speed);
  io.f32(camera.zoom);
}

}  // namespace

void write_camera_controller_state(SaveByteBuffer& buffer, const CameraControllerState& camera) {
  save_detail::SaveWriter writer{buffer};
  camera_fields(writer, camera);
}

std::optional<CameraControllerState> read_camera_controller_state(SaveByteCursor& cursor) {
  save_detail::SaveReader reader{cursor};
  CameraControllerState camera;
  camera_fields(reader, camera);
  // A failed read anywhere yields no camera.
  if (!reader.ok()) return std::nullopt;
  return camera;
}

}  // namespace vb
