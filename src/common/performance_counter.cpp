/*
 * Converts the monotonic clock's time into ticks at a frequency the caller gives.
 */
#include "common/performance_counter.h"

#include <ctime>

namespace vb {

std::uint64_t read_performance_counter(std::uint64_t frequency) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const unsigned __int128 nanoseconds =
      static_cast<unsigned __int128>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
  // The 128-bit product keeps nanoseconds times frequency from wrapping; at 1000 per second, 2.5 s
  // gives 2500.
  return static_cast<std::uint64_t>(nanoseconds * frequency / 1000000000u);
}

}  // namespace vb
