#include "opengl/gl_state.h"
#include "opengl/gl_world_renderer.h"

namespace vb {

FrameStatistics gl_world_draw(GlWorldRenderer& renderer, const FrameDescription& frame) {
  static_cast<void>(renderer);
  static_cast<void>(frame);
  FrameStatistics statistics;
  apply_gl_state(gl_state_clear);
  // No map data is loaded (map 0, or before the first map): the dark brown clear is the frame.
  glClearColor(32.0f / 255.0f, 16.0f / 255.0f, 8.0f / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return statistics;
}

}  // namespace vb
