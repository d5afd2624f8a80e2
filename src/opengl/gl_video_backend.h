#pragma once

#include <memory>

#include "data/console_log.h"
#include "data/game_data_loader.h"
#include "session/settings.h"
#include "video_api/video_backend.h"

namespace vb {

// The OpenGL back end: the one window of the program with an OpenGL 3.3 core context, the GL
// entry points, and the six drawing objects, the loading picture shown as soon as pictures can
// be drawn. On failure (no video, no window, no context, a driver without an entry point the
// back end calls, or without its vendor, renderer or version text) one line is logged,
// nothing is left open, and the record is invalid; SDL's video subsystem stays initialised.
// Main thread only; the context stays current there until the back end is destroyed.
VideoBackend create_gl_video_backend(std::shared_ptr<SharedSettings> settings, std::shared_ptr<GameDataLoader> loader,
                                     std::shared_ptr<ConsoleLog> log);

}  // namespace vb
