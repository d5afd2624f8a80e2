#pragma once

#include <cstdint>

namespace vb {

// The monotonic clock the host's performance counter reads, in ticks of `frequency` per second.
std::uint64_t read_performance_counter(std::uint64_t frequency);

}  // namespace vb
