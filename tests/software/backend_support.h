#pragma once

#include <dirent.h>

#include <memory>

#include "room_scene.h"
#include "software/single_thread_world_renderer.h"
#include "software/software_video_backend.h"
#include "software/threaded_world_renderer.h"
#include "support_video/world_frame_drawing.h"
#include "video_api/video_backend.h"
#include "video_driver.h"

namespace vb::test {

// The whole back end over a synthetic game in a window of the given size (windowed), with the
// thread count chosen by `threads` (r_software_mode_num_threads) over `processors`.
struct Backend {
  VideoDriver driver;
  SoftwareGame game;
  std::shared_ptr<SharedSettings> settings = std::make_shared<SharedSettings>();
  VideoBackend backend;

  template <class AddScene>
  Backend(AddScene&& add_scene, std::uint32_t width, std::uint32_t height, std::uint32_t threads,
          std::uint32_t processors = 8) {
    add_scene(game);
    game.finish();
    {
      auto values = settings->borrow_exclusive();
      values->r_fullscreen = false;
      values->r_screen_width = width;
      values->r_screen_height = height;
      values->r_software_mode_num_threads = threads;
    }
    SoftwareBackendOptions options;
    options.processor_count = processors;
    backend = create_software_video_backend(settings, game.loader, game.log, options);
  }

  SoftwareThreadedWorldRenderer* threaded() const {
    return dynamic_cast<SoftwareThreadedWorldRenderer*>(backend.world_renderer.get());
  }
  bool single() const {
    return dynamic_cast<SoftwareSingleThreadWorldRenderer*>(backend.world_renderer.get()) != nullptr;
  }
  // As the host draws: the frame's map is handed over first when the renderer does not hold it.
  FrameStatistics draw(const FrameDescription& frame) {
    return draw_world_frame(backend, *game.loader, *game.log, frame);
  }
  RgbaImage screenshot() { return backend.window->take_screenshot(); }
};

// The threads of this process.
inline std::size_t thread_count() {
  std::size_t count = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.' ? 1 : 0;
    closedir(tasks);
  }
  return count;
}

}  // namespace vb::test
