#pragma once

#include <cstdint>

namespace vb::test {

// The number of calls of the global operator new so far in this program. A program that calls
// it links the counting replacement of the global allocation functions (and only then).
std::uint64_t allocation_count();

}  // namespace vb::test
