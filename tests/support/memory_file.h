#pragma once

#include <cstdint>

#include "common/file_handle.h"
#include "common/file_io.h"

namespace vb::test {

// An anonymous in-memory file holding the bytes, positioned at `position` (default: start).
FileHandle memory_file(const Bytes& bytes, std::uint64_t position = 0);

}  // namespace vb::test
