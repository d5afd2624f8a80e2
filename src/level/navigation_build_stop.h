#pragma once

#include <atomic>
#include <functional>

namespace vb {

// Whether a navigation build is to be given up (the player asked to quit during a level load).
// The thread that runs the build asks `requested` while it waits for its workers and between
// its own steps; once that has said yes, `raised` is set for good, and the workers, which
// read it between candidates, drop the rest of their slices.
struct NavigationBuildStop {
  std::function<bool()> requested;  // the build's own thread only; empty: never
  std::atomic<bool> raised{false};  // set by the build's thread, read by its workers
};

// The build's thread: asks `requested` unless the stop is raised already; whether it is now.
inline bool ask_navigation_stop(NavigationBuildStop& stop) {
  if (!stop.raised.load(std::memory_order_relaxed) && stop.requested && stop.requested()) {
    stop.raised.store(true, std::memory_order_relaxed);
  }
  return stop.raised.load(std::memory_order_relaxed);
}

// Any thread: whether the build is being given up (never without a stop).
inline bool navigation_stop_raised(const NavigationBuildStop* stop) {
  return stop != nullptr && stop->raised.load(std::memory_order_relaxed);
}

}  // namespace vb
