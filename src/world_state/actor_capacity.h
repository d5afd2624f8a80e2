#pragma once

#include <cstddef>

namespace vb {

// The most actors one map's world holds: a map placing more is refused at load, and emissions
// beyond it are refused like a full pool, which also keeps an operation that emits itself on
// every tick from growing without end.
inline constexpr std::size_t kActorCapacity = 16384;

}  // namespace vb
