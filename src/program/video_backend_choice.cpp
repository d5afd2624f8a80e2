/*
 * Picks the video back end at start-up from r_mode; a first launch (Random) chooses OpenGL or
 * Software pseudo-randomly from the real-time clock and stores that choice.
 */
#include "program/video_backend_choice.h"

#include <ctime>

#include "opengl/gl_video_backend.h"
#include "program/gl_and_software_video_backend.h"
#include "software/software_video_backend.h"

namespace vb {
namespace {

// Multiplies by an odd 64-bit constant, folds the top bits down with an XOR and keeps the low 32
// bits.
std::uint32_t mix_clock_word(std::uint64_t value) {
  constexpr std::uint64_t kMultiplier = 0xc6a4a7935bd1e995ull;
  const std::uint64_t a = value * kMultiplier;
  return static_cast<std::uint32_t>((a >> 47) ^ a);
}

}  // namespace

RenderMode random_render_mode(std::uint64_t seconds, std::uint64_t nanoseconds) {
  const std::uint32_t hn = mix_clock_word(nanoseconds);
  const std::uint32_t hs = mix_clock_word(seconds);
  // Both hashes are mixed with fixed multipliers and offsets in wrapping 32-bit arithmetic; only
  // bits 8 and 9 of r are used below.
  const std::uint32_t r = ((hs * 405u) ^ (hn * 185u + 868u)) * 405u + 868u;
  return (r & 0x300u) == 0 ? RenderMode::software : RenderMode::opengl;
}

VideoBackend create_chosen_video_backend(const std::shared_ptr<SharedSettings>& settings,
                                         const std::shared_ptr<GameDataLoader>& loader,
                                         const std::shared_ptr<ConsoleLog>& log) {
  RenderMode mode = settings->borrow()->r_mode;
  if (mode == RenderMode::random) {
    console_log_line(*log, "First launch detected, select rendering mode randomly.");
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    mode = random_render_mode(static_cast<std::uint64_t>(now.tv_sec), static_cast<std::uint64_t>(now.tv_nsec));
    // Storing the choice means the settings no longer say Random.
    settings->borrow_exclusive()->r_mode = mode;
    console_log_line(*log, mode == RenderMode::software ? "Software mode is randomly selected."
                                                        : "OpenGL mode is randomly selected.");
  }
  // The back ends borrow the settings themselves, so the exclusive borrow ends before each.
  switch (mode) {
    case RenderMode::opengl: {
      VideoBackend gl = create_gl_video_backend(settings, loader, log);
      if (gl.valid) return gl;
      console_log_line(*log, "Failed to initialize OpenGL drawers. Falling-back to software mode.");
      // After the fallback, r_mode records Software rather than OpenGL.
      settings->borrow_exclusive()->r_mode = RenderMode::software;
      return create_software_video_backend(settings, loader, log);
    }
    case RenderMode::opengl_and_software:
      return create_gl_and_software_video_backend(settings, loader, log);
    // Software and any other mode get the software back end.
    default:
      return create_software_video_backend(settings, loader, log);
  }
}

}  // namespace vb
