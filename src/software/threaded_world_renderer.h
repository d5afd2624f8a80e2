#pragma once

#include <atomic>
#include <barrier>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <span>
#include <thread>
#include <vector>

#include "data/console_log.h"
#include "data/game_data_loader.h"
#include "session/settings.h"
#include "software/frame_effects.h"
#include "software/renderer_frame_steps.h"
#include "software/screen_split.h"
#include "software/software_map_data.h"
#include "software/software_model.h"
#include "software/software_window.h"
#include "software/world_view.h"
#include "video_api/world_renderer.h"

namespace vb {

using RenderBarrier = std::barrier<>;

// What the drawing thread prepares for a frame and the workers read while they draw. The
// drawing thread writes it only under `lock` held exclusively, while every worker waits at the
// start barrier; the workers read it under `lock` held shared between the two barriers.
struct SoftwareRenderSharedState {
  mutable std::shared_mutex lock;
  // Guarded by `lock`:
  RendererTables tables;
  PixelSize renderer_size;  // the window size at construction; the workers draw at this size
  bool quit_requested = false;
  std::vector<std::uint8_t> caustics_frames;  // the 32 frames, then the current blend
  std::unique_ptr<SoftwareMapData> map_data;
  SoftwareModelMap model_map;
  Settings settings_copy;  // the live settings as they were when the frame began
  // The frame being drawn: set before the start barrier, cleared after the end barrier, so
  // that it points to the caller's description only while draw() runs.
  const FrameDescription* frame = nullptr;
  // The frame's decals and effects, built before the start barrier for every worker to read.
  FrameEffects effects;

  // Outside `lock`, so that the drawing thread can give a frame up while the workers draw:
  // Raised (relaxed) by the drawing thread while it waits for the workers, once the stop check
  // says yes; lowered by it before the start barrier. The workers read it while they draw.
  std::atomic<bool> give_up{false};
  // The workers done with the frame. Each adds itself under `finished_lock` before it arrives at
  // the end barrier and wakes `finished_changed`; the drawing thread zeroes it before the start
  // barrier and waits on it, in short slices while there is a stop check to ask.
  std::mutex finished_lock;
  std::condition_variable finished_changed;
  std::size_t finished = 0;
};

// Time a worker spent on its last frame.
struct WorkerFrameTimes {
  std::uint64_t wall_ns = 0;  // from the start barrier to the end of its drawing
  std::uint64_t cpu_ns = 0;   // thread CPU time of its drawing
};

// One worker's rectangle and what it drew last. The worker writes it under `lock` held
// exclusively while it draws; the drawing thread reads it under `lock` held shared after the end
// barrier, and replaces the visibility pair on a map change while the worker waits.
struct RenderThreadRecord {
  mutable std::shared_mutex lock;
  // Guarded by `lock`:
  std::vector<std::uint32_t> colour;  // width x height pixels, row stride = width
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::optional<VisibilityPair> visibility;
  FrameStatistics statistics;
  WorkerFrameTimes times;
};

// What the main thread does for one frame besides waiting for the workers.
struct DrawingThreadTimes {
  std::uint64_t prepare_ns = 0;  // marks, caustics, settings copy, the frame's effects
  std::uint64_t wait_ns = 0;     // from releasing the workers to the last one finishing
  std::uint64_t copy_ns = 0;     // rectangles into the window surface
};

// The world drawn by worker threads, each owning one rectangle of the window (the split is
// fixed at construction); the main thread prepares each frame, releases the workers at the start
// barrier, waits for them at the end barrier and copies their rectangles into the window.
class SoftwareThreadedWorldRenderer final : public WorldRenderer {
 public:
  // Starts one worker per tile; each waits at the start barrier until the first draw.
  SoftwareThreadedWorldRenderer(std::shared_ptr<SharedSettings> settings,
                                std::shared_ptr<SoftwareSystemWindow> window, std::shared_ptr<GameDataLoader> loader,
                                std::shared_ptr<ConsoleLog> log, RendererTables tables, PixelSize renderer_size,
                                const std::vector<ScreenRect>& tiles);
  // Asks the workers to quit, releases them and joins every one before anything they use goes.
  ~SoftwareThreadedWorldRenderer() override;
  SoftwareThreadedWorldRenderer(const SoftwareThreadedWorldRenderer&) = delete;
  SoftwareThreadedWorldRenderer& operator=(const SoftwareThreadedWorldRenderer&) = delete;

  // Builds the textures, ranges and models of a prepared map while the workers wait; null
  // leaves no map data.
  void load_map(std::shared_ptr<const MapDrawingData> map, std::span<const LevelModelEntry> level_models) override;
  // Without map data the workers are not released and the statistics are zero. A frame the
  // stop check gives up shows nothing and comes back marked given up, with the counters of what
  // the workers drew before they stopped. A window surface whose size is no longer the
  // renderer's shows nothing of the frame and gives zero statistics. Otherwise the statistics
  // are the sum of the workers'.
  FrameStatistics draw(const FrameDescription& frame) override;
  // Asked every few milliseconds while the workers draw, on the drawing thread only.
  void set_draw_stop(DrawStop stop) override { stop_ = std::move(stop); }

  std::size_t worker_count() const { return workers_.size(); }
  // The workers' rectangles, in the order of the split.
  std::vector<ScreenRect> worker_rects() const;
  const DrawingThreadTimes& last_frame_times() const { return times_; }
  std::vector<WorkerFrameTimes> last_worker_times() const;
  // Read between frames only.
  const SoftwareRenderSharedState& shared_state() const { return *shared_; }

 private:
  struct WorkerHandle {
    std::shared_ptr<RenderThreadRecord> record;
    std::thread thread;
  };

  // Copies the workers' rectangles into the window; false when its surface is gone or no longer
  // the renderer's size.
  bool copy_to_window();
  // The sum of what the workers drew last.
  FrameStatistics worker_statistics() const;
  // Waits until every worker is done with the frame; true when the stop check gave it up.
  bool wait_for_workers();

  std::shared_ptr<SharedSettings> settings_;
  std::shared_ptr<SoftwareSystemWindow> window_;
  std::shared_ptr<GameDataLoader> loader_;
  std::shared_ptr<ConsoleLog> log_;
  std::shared_ptr<SoftwareRenderSharedState> shared_;
  std::shared_ptr<RenderBarrier> start_barrier_;
  std::shared_ptr<RenderBarrier> end_barrier_;
  std::vector<WorkerHandle> workers_;
  DrawingThreadTimes times_;
  DrawStop stop_;
};

}  // namespace vb
