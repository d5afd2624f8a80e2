#pragma once

#include <array>
#include <cstdint>

namespace vb {

// Three colour bytes as a game file stores them.
using ColourBytes = std::array<std::uint8_t, 3>;

}  // namespace vb
