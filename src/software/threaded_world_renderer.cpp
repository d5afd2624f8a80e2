/*
 * Draws the world with worker threads, each owning one rectangle and its own colour buffer. For
 * each frame, draw prepares the shared state under the exclusive lock and zeroes the finished
 * count. It then meets the workers at the start barrier and waits until every worker has counted
 * itself, asking the stop check in slices. After meeting them again at the end barrier, it clears
 * the frame pointer and copies their rectangles into the window. The destructor sets the quit flag
 * and releases the start barrier, and each worker returns there without reaching the end barrier.
 */
#include "software/threaded_world_renderer.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <mutex>

#include "software/render_scratch.h"
#include "software/world_subrect.h"

namespace vb {
namespace {

// Word used for the debug outlines of each worker's rectangle, in the surface's pixel layout.
constexpr std::uint32_t kBorderColour = 0x8000FF00u;

// Uses a monotonic clock, so the differences taken below are never negative.
std::uint64_t wall_clock_ns() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// Gives the CPU time of the calling thread only, so each worker measures its own work.
std::uint64_t thread_cpu_ns() {
  timespec time{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
  return static_cast<std::uint64_t>(time.tv_sec) * 1000000000u + static_cast<std::uint64_t>(time.tv_nsec);
}

// What the workers draw from; only with map data and a frame.
WorldFrameInputs frame_inputs(const SoftwareRenderSharedState& shared) {
  // Dereferences game_params, map_data and frame, so both callers check map data and frame first.
  return WorldFrameInputs{shared.settings_copy, *shared.tables.game_params, shared.tables.billboards,
                          shared.caustics_frames, shared.map_data->texture_set, *shared.map_data,
                          shared.model_map,       *shared.frame,            &shared.effects,
                          &shared.give_up};
}

// The body of one worker: draws its rectangle of every frame between the two barriers until the
// renderer asks it to quit. It owns its scratch and shares the rest with the renderer.
void render_thread_main(std::shared_ptr<SoftwareRenderSharedState> shared, std::shared_ptr<RenderThreadRecord> record,
                        std::shared_ptr<RenderBarrier> start_barrier, std::shared_ptr<RenderBarrier> end_barrier) {
  // Scratch is reserved once per thread and reused for every frame it draws.
  RenderThreadScratch scratch;
  reserve_render_thread_scratch(scratch);
  for (;;) {
    // Between frames every worker blocks here; the other participant is draw or the destructor.
    start_barrier->arrive_and_wait();
    const std::uint64_t wall_start = wall_clock_ns();
    const std::uint64_t cpu_start = thread_cpu_ns();
    {
      std::shared_lock shared_lock(shared->lock);
      // Quitting never touches the end barrier: the renderer waits for nobody there.
      if (shared->quit_requested) return;
      std::unique_lock record_lock(record->lock);
      // Visibility is absent while a map is being replaced. The worker then draws nothing but
      // still records times and counts itself, so wait_for_workers always completes.
      if (shared->map_data != nullptr && shared->frame != nullptr && record->visibility.has_value()) {
        const ColourView view{record->width, record->height, record->width, record->colour.data(),
                              record->colour.size()};
        // Tells the drawing code where the rectangle sits inside the full renderer size, so each
        // worker draws only its part of one view.
        const SubRectPlacement placement{record->x, record->y, shared->renderer_size.width,
                                         shared->renderer_size.height};
        const WorldFrameInputs inputs = frame_inputs(*shared);
        record->statistics = draw_world_subrect(scratch, inputs, view, placement, *record->visibility);
      }
      // Times are recorded even when nothing was drawn.
      record->times = WorkerFrameTimes{wall_clock_ns() - wall_start, thread_cpu_ns() - cpu_start};
    }
    {
      // The increment happens under finished_lock so the waiting predicate sees it. notify_one is
      // enough because only the drawing thread waits.
      const std::lock_guard finished_lock(shared->finished_lock);
      ++shared->finished;
    }
    shared->finished_changed.notify_one();
    // Pairs with draw's second arrival, so the drawing thread reads the records only after every
    // worker has left its drawing section.
    end_barrier->arrive_and_wait();
  }
}

}  // namespace

SoftwareThreadedWorldRenderer::SoftwareThreadedWorldRenderer(std::shared_ptr<SharedSettings> settings,
                                                             std::shared_ptr<SoftwareSystemWindow> window,
                                                             std::shared_ptr<GameDataLoader> loader,
                                                             std::shared_ptr<ConsoleLog> log, RendererTables tables,
                                                             PixelSize renderer_size,
                                                             const std::vector<ScreenRect>& tiles)
    : settings_(std::move(settings)),
      window_(std::move(window)),
      loader_(std::move(loader)),
      log_(std::move(log)),
      shared_(std::make_shared<SoftwareRenderSharedState>()) {
  {
    std::unique_lock lock(shared_->lock);
    shared_->tables = std::move(tables);
    shared_->renderer_size = renderer_size;
    shared_->caustics_frames = make_caustics_frames();
    reserve_frame_effects(shared_->effects);
  }
  // One barrier slot per worker plus one for the drawing thread; 8 tiles give barriers of 9.
  const auto participants = static_cast<std::ptrdiff_t>(tiles.size() + 1);
  start_barrier_ = std::make_shared<RenderBarrier>(participants);
  end_barrier_ = std::make_shared<RenderBarrier>(participants);
  workers_.reserve(tiles.size());
  for (const ScreenRect& tile : tiles) {
    auto record = std::make_shared<RenderThreadRecord>();
    {
      std::unique_lock lock(record->lock);
      // Each buffer holds exactly the tile's pixels, zeroed, with a row stride equal to its width.
      record->colour.assign(std::size_t{tile.width} * tile.height, 0);
      record->width = tile.width;
      record->height = tile.height;
      record->x = tile.x;
      record->y = tile.y;
    }
    std::thread thread(render_thread_main, shared_, record, start_barrier_, end_barrier_);
    workers_.push_back(WorkerHandle{std::move(record), std::move(thread)});
  }
}

SoftwareThreadedWorldRenderer::~SoftwareThreadedWorldRenderer() {
  {
    std::unique_lock lock(shared_->lock);
    // Set under the exclusive lock, so a worker reading under the shared lock after the barrier
    // sees it.
    shared_->quit_requested = true;
  }
  // Every worker waits at the start barrier between frames: this releases them to see the flag.
  start_barrier_->arrive_and_wait();
  // Every thread is joined before the shared state, barriers and records can be released.
  for (WorkerHandle& worker : workers_) worker.thread.join();
}

std::vector<ScreenRect> SoftwareThreadedWorldRenderer::worker_rects() const {
  std::vector<ScreenRect> rects;
  for (const WorkerHandle& worker : workers_) {
    std::shared_lock lock(worker.record->lock);
    rects.push_back(ScreenRect{worker.record->x, worker.record->y, worker.record->width, worker.record->height});
  }
  return rects;
}

std::vector<WorkerFrameTimes> SoftwareThreadedWorldRenderer::last_worker_times() const {
  std::vector<WorkerFrameTimes> times;
  for (const WorkerHandle& worker : workers_) {
    std::shared_lock lock(worker.record->lock);
    times.push_back(worker.record->times);
  }
  return times;
}

void SoftwareThreadedWorldRenderer::load_map(std::shared_ptr<const MapDrawingData> map,
                                             std::span<const LevelModelEntry> level_models) {
  std::unique_lock shared_lock(shared_->lock);
  SoftwareRenderSharedState& shared = *shared_;
  // Drops the old map data and every visibility pair first, so a null map leaves nothing stale
  // behind.
  shared.map_data.reset();
  for (WorkerHandle& worker : workers_) {
    std::unique_lock lock(worker.record->lock);
    worker.record->visibility.reset();
  }
  if (map == nullptr) return;
  shared.map_data = build_software_map_data(*map, *loader_->filesystem, *log_);
  for (WorkerHandle& worker : workers_) {
    std::unique_lock lock(worker.record->lock);
    // Each worker gets its own pair, both built from the same room cluster tree.
    worker.record->visibility.emplace(VisibilityPair{init_cluster_visibility(shared.map_data->room_cluster_bsp),
                                                     init_cluster_visibility(shared.map_data->room_cluster_bsp)});
  }
  // Models and textures are built only after the map data exists, since they use its textures.
  build_software_models_and_textures(level_models, *loader_->filesystem, *log_, shared.map_data->textures(),
                                     shared.model_map);
}

FrameStatistics SoftwareThreadedWorldRenderer::draw(const FrameDescription& frame) {
  const std::uint64_t start = wall_clock_ns();
  // Reset first, so an early return without map data reports zero times.
  times_ = DrawingThreadTimes{};
  {
    std::unique_lock lock(shared_->lock);
    SoftwareRenderSharedState& shared = *shared_;
    // Without map data the workers stay at the start barrier and the statistics are all zero.
    if (shared.map_data == nullptr) return FrameStatistics{};
    mark_level_marks(*shared.map_data, frame.level_marks);
    // A snapshot of the settings, so every worker sees one consistent set for the whole frame.
    shared.settings_copy = *settings_->borrow();
    // Caustics are animated only when enabled and the map has caustic textures; the result goes
    // into caustics_frames.
    if (shared.settings_copy.r_caustics_enabled && !shared.map_data->caustics.textures.empty()) {
      apply_caustics(frame.time,
                     std::span<std::uint8_t, kCausticsAnimationBytes>(shared.caustics_frames.data(),
                                                                      kCausticsAnimationBytes),
                     *shared.map_data);
    }
    // Points at the caller's frame only until the end barrier has passed.
    shared.frame = &frame;
    prepare_frame_effects(shared.effects, frame_inputs(shared));
  }
  // Lowered before the release, so a give-up from the previous frame cannot stop this one.
  shared_->give_up.store(false, std::memory_order_relaxed);
  {
    const std::lock_guard lock(shared_->finished_lock);
    // Zeroed before the start barrier, so no worker can count itself before the reset.
    shared_->finished = 0;
  }
  const std::uint64_t released = wall_clock_ns();
  start_barrier_->arrive_and_wait();
  const bool given_up = wait_for_workers();
  end_barrier_->arrive_and_wait();
  const std::uint64_t finished = wall_clock_ns();
  {
    std::unique_lock lock(shared_->lock);
    shared_->frame = nullptr;
    shared_->effects.ready = false;
  }
  FrameStatistics result;
  // A given-up frame is not copied, but the partial counters are still summed.
  if (given_up) {
    result = worker_statistics();
    result.given_up = true;
  } else if (copy_to_window()) {
    result = worker_statistics();
  }
  // Splits the frame into preparation (start to release), waiting (release to end barrier) and
  // copying (the rest).
  times_ = DrawingThreadTimes{released - start, finished - released, wall_clock_ns() - finished};
  return result;
}

bool SoftwareThreadedWorldRenderer::wait_for_workers() {
  // Short enough that a quit is answered promptly, long enough to cost nothing beside a frame.
  constexpr auto kStopCheckSlice = std::chrono::milliseconds(5);
  SoftwareRenderSharedState& shared = *shared_;
  // Done means every worker has counted itself for this frame.
  const auto all_done = [&shared, n = workers_.size()] { return shared.finished == n; };
  bool given_up = false;
  std::unique_lock lock(shared.finished_lock);
  while (!all_done()) {
    // Without a stop check, or once the frame is given up, this waits plainly; the workers still
    // finish and count themselves.
    if (!stop_ || given_up) {
      shared.finished_changed.wait(lock, all_done);
      break;
    }
    // Waits up to one slice; true means every worker finished within it.
    if (shared.finished_changed.wait_for(lock, kStopCheckSlice, all_done)) break;
    // The check may pump the window's events: not under the workers' lock.
    lock.unlock();
    given_up = stop_();
    // Raised so that the drawing workers can see the give-up and stop early.
    if (given_up) shared.give_up.store(true, std::memory_order_relaxed);
    lock.lock();
  }
  return given_up;
}

bool SoftwareThreadedWorldRenderer::copy_to_window() {
  const std::optional<SurfacePixels> surface = window_->surface();
  if (!surface) return false;
  {
    std::shared_lock lock(shared_->lock);
    // A resized surface no longer matches the workers' rectangles, so nothing is copied.
    if (surface->width != shared_->renderer_size.width || surface->height != shared_->renderer_size.height) {
      return false;
    }
  }
  const bool borders = settings_->borrow()->r_debug_software_mode_show_thread_subrect_borders;
  for (const WorkerHandle& worker : workers_) {
    const RenderThreadRecord& record = *worker.record;
    std::shared_lock lock(record.lock);
    // Clips each rectangle to the surface. A record at x = 1200 with width 200 on a 1280-wide
    // surface copies 80 columns.
    const std::uint32_t wc = record.x < surface->width ? std::min(record.width, surface->width - record.x) : 0;
    const std::uint32_t hc = record.y < surface->height ? std::min(record.height, surface->height - record.y) : 0;
    for (std::uint32_t r = 0; r < hc; ++r) {
      const std::uint32_t* from = record.colour.data() + std::size_t{r} * record.width;
      std::copy_n(from, wc, surface->row(record.y + r) + record.x);
    }
    // The outline follows the clipped rectangle, so it stays inside the surface.
    if (borders && wc >= 1 && hc >= 1) {
      std::fill_n(surface->row(record.y) + record.x, wc, kBorderColour);
      std::fill_n(surface->row(record.y + hc - 1) + record.x, wc, kBorderColour);
      for (std::uint32_t r = 0; r < hc; ++r) {
        surface->row(record.y + r)[record.x] = kBorderColour;
        surface->row(record.y + r)[record.x + wc - 1] = kBorderColour;
      }
    }
  }
  return true;
}

FrameStatistics SoftwareThreadedWorldRenderer::worker_statistics() const {
  FrameStatistics sum;
  for (const WorkerHandle& worker : workers_) {
    std::shared_lock lock(worker.record->lock);
    // Adds each worker's counters with FrameStatistics' own +, starting from a default value.
    sum = sum + worker.record->statistics;
  }
  return sum;
}

}  // namespace vb
