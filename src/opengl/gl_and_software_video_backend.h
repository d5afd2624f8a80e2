#pragma once

#include <memory>

#include "data/console_log.h"
#include "data/game_data_loader.h"
#include "session/settings.h"
#include "video_api/video_backend.h"

namespace vb {

// The OpenGL back end and the software one side by side, each in its own window, drawing the
// same frames: the OpenGL back end is created first, then the software one, and the two are
// combined. When OpenGL cannot start, the software back end alone is the result; when the
// software one cannot start, the OpenGL one is released again and the result is invalid.
// Main thread only.
VideoBackend create_gl_and_software_video_backend(std::shared_ptr<SharedSettings> settings,
                                                  std::shared_ptr<GameDataLoader> loader,
                                                  std::shared_ptr<ConsoleLog> log);

}  // namespace vb
