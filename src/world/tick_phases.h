#pragma once

#include <span>
#include <string_view>

#include "world/tick_context.h"

namespace vb {

using TickPhaseFunction = void (*)(TickContext&);

// One step of the world tick. `run` is null for a phase the world does not have yet: it is
// named in its place and does nothing.
struct TickPhase {
  std::string_view name;
  TickPhaseFunction run = nullptr;
};

// The phases of one world tick, in the order they run. The tick counter advances after them.
std::span<const TickPhase> world_tick_phases();

}  // namespace vb
