#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include "level/box_sweep.h"
#include "level/navigation_build_stop.h"
#include "level/polygon_plane_cache.h"

namespace vb::detail {

// First item of slice `slice` when `count` items are cut into `slices` consecutive slices.
inline std::size_t slice_begin(std::size_t slice, std::size_t count, std::uint32_t slices) {
  return static_cast<std::size_t>(static_cast<std::uint64_t>(slice) * count / slices);
}

// How often the calling thread asks a build's stop while its workers run: a quit is answered
// well within a second, and the window's events are pumped no faster than a frame's.
inline constexpr std::chrono::milliseconds kStopPollInterval{20};

// Runs work(begin, end) over each slice on a worker thread of its own and returns the results
// in slice order. The threads share only what `work` reads, which nothing changes meanwhile,
// and each writes only its own result (and the count of finished slices, under its lock). A
// slice whose thread cannot be started is worked on the calling thread instead, so the result
// never depends on it. With a stop, the calling thread asks it while it waits; `work` then
// reads it and may end its slice early (the results are then to be dropped).
template <class Result, class Work>
std::vector<Result> run_slices_on_worker_threads(std::uint32_t slices, std::size_t count, const Work& work,
                                                 NavigationBuildStop* stop = nullptr) {
  std::vector<Result> results(slices);
  std::vector<std::thread> threads(slices);
  std::mutex finished_lock;
  std::condition_variable finished_changed;
  std::uint32_t finished = 0;  // slices done on worker threads; guarded by finished_lock
  std::uint32_t started = 0;
  for (std::uint32_t i = 0; i < slices; ++i) {
    const std::size_t begin = slice_begin(i, count, slices);
    const std::size_t end = slice_begin(i + 1, count, slices);
    Result& result = results[i];
    try {
      threads[i] = std::thread([&, begin, end] {
        result = work(begin, end);
        const std::lock_guard<std::mutex> lock(finished_lock);
        ++finished;
        finished_changed.notify_one();
      });
      ++started;
    } catch (const std::system_error&) {
      result = work(begin, end);
    }
  }
  if (stop != nullptr) {
    std::unique_lock<std::mutex> lock(finished_lock);
    while (finished < started) {
      if (finished_changed.wait_for(lock, kStopPollInterval, [&] { return finished == started; })) break;
      lock.unlock();
      ask_navigation_stop(*stop);
      lock.lock();
    }
  }
  for (std::thread& thread : threads) {
    if (thread.joinable()) thread.join();
  }
  return results;
}

// The plane caches of these boxes over the tree's polygons, in that order, made on up to
// `threads` worker threads.
inline std::vector<PolygonPlaneCache> build_plane_caches(const PolygonTree& tree, const LevelPolygons& map,
                                                         std::span<const Box3> boxes, std::uint32_t threads) {
  const auto slices = static_cast<std::uint32_t>(std::min<std::size_t>(threads, boxes.size()));
  std::vector<PolygonPlaneCache> caches;
  if (slices < 2) {
    for (const Box3& box : boxes) caches.push_back(build_polygon_plane_cache(tree, map, box));
    return caches;
  }
  auto parts = run_slices_on_worker_threads<std::vector<PolygonPlaneCache>>(
      slices, boxes.size(), [&](std::size_t begin, std::size_t end) {
        std::vector<PolygonPlaneCache> part;
        for (std::size_t i = begin; i < end; ++i) part.push_back(build_polygon_plane_cache(tree, map, boxes[i]));
        return part;
      });
  for (auto& part : parts) {
    for (PolygonPlaneCache& cache : part) caches.push_back(std::move(cache));
  }
  return caches;
}

}  // namespace vb::detail
