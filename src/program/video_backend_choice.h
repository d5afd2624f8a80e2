#pragma once

#include <cstdint>
#include <memory>

#include "data/console_log.h"
#include "data/game_data_loader.h"
#include "session/settings.h"
#include "video_api/video_backend.h"

namespace vb {

// The mode a first launch takes from the real-time clock (seconds, nanoseconds): Software for
// one value in four of bits 8 and 9 of a hash of the two, OpenGL otherwise.
RenderMode random_render_mode(std::uint64_t seconds, std::uint64_t nanoseconds);

// Start-up's back end by r_mode: Random is first replaced (and logged) by its choice; OpenGL
// falls back to software with a line and stores Software; OpenGLAndSoftware draws through both
// back ends, on software alone when OpenGL cannot start. The settings are held exclusively only
// while r_mode is read and rewritten, never while a back end is built. Invalid when no back end could be created.
VideoBackend create_chosen_video_backend(const std::shared_ptr<SharedSettings>& settings,
                                         const std::shared_ptr<GameDataLoader>& loader,
                                         const std::shared_ptr<ConsoleLog>& log);

}  // namespace vb
