#pragma once

namespace vb {

// The level's navigation nodes, their links and their box tree. Empty until the level start
// builds it.
struct GlobalNavigationGraph {};

}  // namespace vb
