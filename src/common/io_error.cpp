/*
 * Turns an IoErrorKind into the name printed in messages and maps a C errno value to an
 * IoErrorKind; each errno value without a case of its own becomes `other`.
 */
#include "common/io_error.h"

#include <array>
#include <cerrno>

namespace vb {

std::string_view io_error_name(IoErrorKind kind) {
  // The entries follow the enum's order, so a kind's number is its index here; the array size
  // kIoErrorKindCount (23) must match the number of names.
  static constexpr std::array<std::string_view, kIoErrorKindCount> kNames = {
      "permission_denied",
      "not_found",
      "not_a_directory",
      "directory_not_empty",
      "already_exists",
      "out_of_memory",
      "interrupted",
      "unexpected_end_of_file",
      "write_zero",
      "destination_address_required",
      "not_connected",
      "would_block",
      "address_already_in_use",
      "connection_reset",
      "broken_pipe",
      "connection_refused",
      "connection_aborted",
      "timed_out",
      "in_progress",
      "other",
      "storage_full",
      "file_too_large",
      "read_only_filesystem",
  };
  const auto index = static_cast<std::size_t>(kind);
  // A number past the table, such as a cast value of 40, prints as "other" instead of reading past
  // the end.
  return kNames[index < kNames.size() ? index : static_cast<std::size_t>(IoErrorKind::other)];
}

IoErrorKind io_error_from_errno(int error_number) {
  switch (error_number) {
    case EPERM:
    case EACCES: return IoErrorKind::permission_denied;
    case ENOENT: return IoErrorKind::not_found;
    case ENOTDIR: return IoErrorKind::not_a_directory;
    case ENOTEMPTY: return IoErrorKind::directory_not_empty;
    case EEXIST: return IoErrorKind::already_exists;
    case EINTR: return IoErrorKind::interrupted;
    case EDESTADDRREQ: return IoErrorKind::destination_address_required;
    case ENOTCONN: return IoErrorKind::not_connected;
    case EAGAIN: return IoErrorKind::would_block;
    case EADDRINUSE: return IoErrorKind::address_already_in_use;
    case ECONNRESET: return IoErrorKind::connection_reset;
    case EPIPE: return IoErrorKind::broken_pipe;
    case ECONNREFUSED: return IoErrorKind::connection_refused;
    // Several errno values share one kind here (EPERM and EACCES, EALREADY and EINPROGRESS, ENOSPC
    // and EDQUOT), so the errno itself cannot be recovered from the kind.
    case EALREADY:
    case EINPROGRESS: return IoErrorKind::in_progress;
    case ENOSPC:
    case EDQUOT: return IoErrorKind::storage_full;
    case EFBIG: return IoErrorKind::file_too_large;
    case EROFS: return IoErrorKind::read_only_filesystem;
    // ENOMEM and any other unlisted value land here; this switch never returns out_of_memory,
    // unexpected_end_of_file, write_zero, connection_aborted or timed_out.
    default: return IoErrorKind::other;
  }
}

}  // namespace vb
