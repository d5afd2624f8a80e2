#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/file_handle.h"
#include "common/file_io.h"
#include "support/memory_file.h"

namespace vb::fuzz {

// The fuzz input as an open file positioned at its start, for the readers that take a file.
inline FileHandle input_file(const std::uint8_t* data, std::size_t size) {
  return test::memory_file(Bytes(data, data + size));
}

inline void write_seed(const std::string& directory, const std::string& name, const Bytes& bytes) {
  if (!write_whole_file(join_path(directory, name), bytes)) std::abort();
}

}  // namespace vb::fuzz

namespace vb::fuzz {

// The readers' log lines go to standard output; the fuzzer needs only standard error.
inline void silence_standard_output() {
  FileHandle null(::open("/dev/null", O_WRONLY));
  if (null.is_open()) ::dup2(null.fd(), 1);
}

}  // namespace vb::fuzz
