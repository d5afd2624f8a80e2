#pragma once

#include <memory>

#include "data/console_log.h"
#include "data/game_data_loader.h"
#include "session/settings.h"
#include "video_api/combined_video_backend.h"
#include "video_api/video_backend.h"

namespace vb {

// The OpenGL back end and the software one side by side, each in its own window, drawing the
// same frames: the OpenGL back end is created first, then the software one, and the two are
// combined. The OpenGL window's context is made current before every call that reaches the
// OpenGL half and before its objects are destroyed, and is current once the pair is built.
// When OpenGL cannot start, the software back end alone is the result; when the software one
// cannot start, the OpenGL one is released again and the result is invalid. Main thread only.
VideoBackend create_gl_and_software_video_backend(std::shared_ptr<SharedSettings> settings,
                                                  std::shared_ptr<GameDataLoader> loader,
                                                  std::shared_ptr<ConsoleLog> log);

// The pair's activation of a valid back end made by create_gl_video_backend: its window's
// context made current.
HalfActivation gl_window_activation(const VideoBackend& gl);

}  // namespace vb
