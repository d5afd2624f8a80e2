/*
 * Builds the paired back end by handing create_combined_video_backend one factory for the OpenGL
 * back end and one for the software back end. Along with them goes gl_window_activation, which
 * makes the OpenGL window's context current.
 */
#include "program/gl_and_software_video_backend.h"

#include "opengl/gl_system_window.h"
#include "opengl/gl_video_backend.h"
#include "software/software_video_backend.h"
#include "video_api/combined_video_backend.h"

namespace vb {

VideoBackend create_gl_and_software_video_backend(std::shared_ptr<SharedSettings> settings,
                                                  std::shared_ptr<GameDataLoader> loader,
                                                  std::shared_ptr<ConsoleLog> log) {
  return create_combined_video_backend([&] { return create_gl_video_backend(settings, loader, log); },
                                       [&] { return create_software_video_backend(settings, loader, log); },
                                       gl_window_activation);
}

HalfActivation gl_window_activation(const VideoBackend& gl) {
  // Held by the activation too, so the context outlives the last GL object of the pair.
  std::shared_ptr<GlSystemWindow> window = std::static_pointer_cast<GlSystemWindow>(gl.window);
  // The static cast relies on the back end coming from create_gl_video_backend, whose window is a
  // GlSystemWindow.
  return [window = std::move(window)] { window->make_current(); };
}

}  // namespace vb
