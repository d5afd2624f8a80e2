/*
 * Tears down a back end at most once: the destructor and explicit calls share one routine, and the
 * cleared valid flag makes later calls return at once.
 */
#include "video_api/video_backend.h"

namespace vb {

VideoBackend::~VideoBackend() { destroy_video_backend(*this); }

void destroy_video_backend(VideoBackend& backend) {
  if (!backend.valid) return;
  backend.valid = false;
  backend.window.reset();
  backend.pictures.reset();
  backend.hud_icons.reset();
  backend.text_printer.reset();
  backend.world_renderer.reset();
  backend.video_frames.reset();
  backend.world_map = 0;
}

}  // namespace vb
