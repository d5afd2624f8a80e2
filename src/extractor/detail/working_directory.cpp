/*
 * Hands the caller each name in the working directory's listing, found through its getcwd path; a
 * failure to get the path is carried into the listing result, so one log line covers both.
 */
#include "extractor/detail/working_directory.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/directory_listing.h"
#include "common/log_line.h"
#include "extractor/detail/message_text.h"

namespace vb::detail {

IoResult<std::string> current_directory() {
  std::string buffer(256, '\0');
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
      buffer.resize(std::strlen(buffer.c_str()));
      return buffer;
    }
    // Only ERANGE is retried, doubling the buffer from 256 bytes; the last try is at 2 MiB, the
    // first size past 2^20.
    if (errno != ERANGE || buffer.size() > (std::size_t{1} << 20)) return io_error_from_errno(errno);
    buffer.resize(buffer.size() * 2);
  }
}

bool for_each_working_directory_file(int log_fd, const std::function<void(const std::string&)>& visit) {
  IoResult<std::string> directory = current_directory();
  IoResult<DirectoryListing> listing =
      directory ? open_directory(*directory) : IoResult<DirectoryListing>(directory.error());
  if (!listing) {
    write_log_line(log_fd, with_error("Failed to open current directory for iteration", listing.error()));
    return false;
  }
  for (;;) {
    IoResult<std::optional<DirectoryEntry>> entry = next_directory_entry(*listing);
    if (!entry) {
      write_log_line(log_fd, "Failed to get directory entry!");
      return true;
    }
    // An empty entry marks the end of the listing.
    if (!*entry) return true;
    if ((*entry)->kind == DirectoryEntryKind::other) visit((*entry)->name);
  }
}

}  // namespace vb::detail
