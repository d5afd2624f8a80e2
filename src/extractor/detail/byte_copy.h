#pragma once

#include <cstdint>
#include <span>

#include "common/io_result.h"

namespace vb::detail {

// Copies length bytes from the given offset of in_fd to the current position of out_fd,
// inside the kernel where it can. Input that ends early gives unexpected_end_of_file.
IoStatus copy_file_bytes(int in_fd, std::uint64_t offset, int out_fd, std::uint64_t length);

// Fills the buffer from the given offset of the file; an early end is unexpected_end_of_file.
IoStatus read_exact_at(int fd, std::uint64_t offset, std::span<std::uint8_t> buffer);

}  // namespace vb::detail
