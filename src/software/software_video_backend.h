#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "data/console_log.h"
#include "data/game_data_loader.h"
#include "session/settings.h"
#include "video_api/video_backend.h"

namespace vb {

// What a caller may set besides the three shared records; the game passes none.
struct SoftwareBackendOptions {
  // Stands in for the number of online processors (tests choose the thread count with it).
  std::optional<std::uint32_t> processor_count;
};

// The software video back end: an SDL window whose 32-bit surface every drawer writes into,
// the five drawers over it and a world renderer drawing on `r_software_mode_num_threads`
// threads (one per online processor when 0, at most twice that many, at most 32; split so that
// each owns a rectangle of the window). Called once per back end on the main thread; the caller
// keeps its own references to the three records. The loading screen is shown as soon as the
// picture drawer exists.
//
// On failure (SDL video cannot start, no window, or a surface other than 32-bit BGRA) the
// reason is logged, no window remains and `valid` is false; SDL video stays initialised.
// Missing pictures, font, tables or billboards are logged by their loaders and do not fail it.
// The returned objects are plain VideoBackend members: destroying the world renderer stops and
// joins its threads.
VideoBackend create_software_video_backend(std::shared_ptr<SharedSettings> settings,
                                           std::shared_ptr<GameDataLoader> loader, std::shared_ptr<ConsoleLog> log,
                                           const SoftwareBackendOptions& options = {});

}  // namespace vb
