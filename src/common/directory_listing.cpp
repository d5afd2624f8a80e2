/*
 * Lists a directory through POSIX opendir and readdir. open_directory wraps the DIR* in a
 * move-only DirectoryListing, and next_directory_entry returns one named entry for each call. The
 * listing closes itself at the end of the stream or on a read error. After that, every call
 * returns nothing without touching the system.
 */
#include "common/directory_listing.h"

#include <dirent.h>

#include <cerrno>
#include <cstring>

#include "common/detail/c_path.h"

namespace vb {

DirectoryListing::DirectoryListing(DirectoryListing&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

// Self-move is guarded so that an open handle is not closed and then taken back.
DirectoryListing& DirectoryListing::operator=(DirectoryListing&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

DirectoryListing::~DirectoryListing() { close(); }

void DirectoryListing::close() {
  if (handle_ != nullptr) {
    ::closedir(static_cast<DIR*>(handle_));
    handle_ = nullptr;
  }
}

IoResult<DirectoryListing> open_directory(std::string_view path) {
  const detail::CPath c_path(path);
  DIR* dir = ::opendir(c_path.c_str());
  if (dir == nullptr) return io_error_from_errno(errno);
  DirectoryListing listing;
  listing.handle_ = dir;
  return listing;
}

IoResult<std::optional<DirectoryEntry>> next_directory_entry(DirectoryListing& listing) {
  if (listing.handle_ == nullptr) return std::optional<DirectoryEntry>();
  DIR* dir = static_cast<DIR*>(listing.handle_);
  for (;;) {
    // readdir returns null both at the end and on an error. Only errno, cleared first, tells the
    // two apart.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      const int error_number = errno;
      // The listing is closed in both cases, so later calls return nothing at the check above.
      listing.close();
      if (error_number == 0) return std::optional<DirectoryEntry>();
      return io_error_from_errno(error_number);
    }
    const std::string_view name(entry->d_name, ::strnlen(entry->d_name, sizeof(entry->d_name)));
    if (name == "." || name == "..") continue;
    DirectoryEntryKind kind = DirectoryEntryKind::other;
    // A file system that does not fill d_type gives DT_UNKNOWN, which falls to other like regular
    // files.
    if (entry->d_type == DT_DIR) {
      kind = DirectoryEntryKind::directory;
    } else if (entry->d_type == DT_LNK) {
      kind = DirectoryEntryKind::symbolic_link;
    }
    return std::optional<DirectoryEntry>(DirectoryEntry{std::string(name), kind});
  }
}

}  // namespace vb
