#pragma once

#include <sys/uio.h>

#include <cstdint>
#include <span>

#include "common/io_result.h"

namespace vb::detail {

// The outcome of a copy, with the side that failed: reading the input or writing the output.
struct CopyStatus {
  IoStatus input = {};
  IoStatus output = {};

  bool ok() const { return input.ok() && output.ok(); }
  IoErrorKind error() const { return input.ok() ? output.error() : input.error(); }
};

// A copy cut short by a stop signal: the file being written is the one that was interrupted.
CopyStatus interrupted_copy();

// Copies length bytes from the given offset of in_fd to the current position of out_fd,
// inside the kernel where it can. Input that ends early gives unexpected_end_of_file, and a
// stop signal (stop_signal.h) interrupted, seen between pieces.
CopyStatus copy_file_bytes(int in_fd, std::uint64_t offset, int out_fd, std::uint64_t length);

// Writes the runs one after another at the current position of the file, many to a call. The
// runs are used up as they are written.
IoStatus write_all_gathered(int fd, std::span<iovec> runs);

// Fills the buffer from the given offset of the file; an early end is unexpected_end_of_file.
IoStatus read_exact_at(int fd, std::uint64_t offset, std::span<std::uint8_t> buffer);

}  // namespace vb::detail
