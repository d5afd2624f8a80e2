#pragma once

#include <cstdint>
#include <string_view>

namespace vb {

// The kind of a failed file operation. The order and the names are printed in messages.
enum class IoErrorKind : std::uint8_t {
  permission_denied,
  not_found,
  not_a_directory,
  directory_not_empty,
  already_exists,
  out_of_memory,
  interrupted,
  unexpected_end_of_file,
  write_zero,
  destination_address_required,
  not_connected,
  would_block,
  address_already_in_use,
  connection_reset,
  broken_pipe,
  connection_refused,
  connection_aborted,
  timed_out,
  in_progress,
  other,
  // Added after `other` so the older kinds keep their numbers.
  storage_full,
  file_too_large,
  read_only_filesystem,
};

inline constexpr int kIoErrorKindCount = 23;

// The name printed after "Error: " in messages.
std::string_view io_error_name(IoErrorKind kind);

IoErrorKind io_error_from_errno(int error_number);

}  // namespace vb
