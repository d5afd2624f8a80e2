#pragma once

#include <cstdint>
#include <memory>

#include "video_api/hud_icon_drawer.h"
#include "video_api/picture_drawer.h"
#include "video_api/system_window.h"
#include "video_api/text_printer.h"
#include "video_api/video_frame_drawer.h"
#include "video_api/world_renderer.h"

namespace vb {

// One set of the six drawing interfaces. When `valid` is false no other member may be used.
// Members are released in declaration order (window handle first, then the drawers), both by
// destroy_video_backend and when a record is assigned over.
struct VideoBackend {
  bool valid = false;
  WindowHandle window;
  std::unique_ptr<PictureDrawer> pictures;
  std::unique_ptr<HudIconDrawer> hud_icons;
  std::unique_ptr<TextPrinter> text_printer;
  std::unique_ptr<WorldRenderer> world_renderer;
  std::unique_ptr<VideoFrameDrawer> video_frames;
  // The map last handed to world_renderer (see hand_over_frame_map); 0 before the first.
  std::uint32_t world_map = 0;

  VideoBackend() = default;
  VideoBackend(VideoBackend&&) = default;
  VideoBackend& operator=(VideoBackend&&) = default;
  ~VideoBackend();
};

// Nothing for an invalid record; otherwise releases the window handle, then destroys the
// drawers in the order pictures, HUD icons, text printer, world renderer, video frames, and
// leaves the record invalid.
void destroy_video_backend(VideoBackend& backend);

}  // namespace vb
