#pragma once

#include <array>

#include "opengl/gl_handles.h"
#include "opengl/gl_program.h"
#include "video_api/system_window.h"
#include "video_api/video_frame_drawer.h"

namespace vb {

// The video frame program's scale in clip space for a frame in a window: the whole width or
// height is filled and the aspect ratio kept, (2, 2) when they agree.
std::array<float, 2> video_frame_scale(PixelSize frame, PixelSize window);

// Cut-scene frames in one texture, drawn fitted and centred over a black window with linear
// filtering and clamped edges, then presented. Holds a handle to the window it presents.
// Needs the window's GL context current; main thread only.
class GlVideoFrameDrawer final : public VideoFrameDrawer {
 public:
  explicit GlVideoFrameDrawer(WindowHandle window);
  GlVideoFrameDrawer(const GlVideoFrameDrawer&) = delete;
  GlVideoFrameDrawer& operator=(const GlVideoFrameDrawer&) = delete;
  ~GlVideoFrameDrawer() override;

  // Before the first frame (or after one of no pixels) only the black clear is presented.
  void draw() override;
  // A pixel span whose size does not match width x height x 4 is refused and the current
  // frame kept.
  void set_frame(const PixelSize& size, std::span<const std::uint8_t> pixels) override;

  PixelSize frame_size() const { return frame_size_; }

 private:
  GlProgram program_;
  GLuint vertex_array_ = 0;
  GlTexture texture_;
  PixelSize frame_size_;
  // Released after the GL objects, so that the context outlives them.
  WindowHandle window_;
};

}  // namespace vb
