#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/io_result.h"

namespace vb {

enum class DirectoryEntryKind : std::uint8_t { directory, symbolic_link, other };

struct DirectoryEntry {
  std::string name;
  // Regular files, devices and entries whose type the listing does not report are `other`.
  DirectoryEntryKind kind = DirectoryEntryKind::other;
};

// An open directory; the listing closes itself when it ends or fails.
class DirectoryListing {
 public:
  DirectoryListing() = default;
  DirectoryListing(DirectoryListing&& other) noexcept;
  DirectoryListing& operator=(DirectoryListing&& other) noexcept;
  DirectoryListing(const DirectoryListing&) = delete;
  DirectoryListing& operator=(const DirectoryListing&) = delete;
  ~DirectoryListing();

  bool is_open() const { return handle_ != nullptr; }
  void close();

 private:
  friend IoResult<DirectoryListing> open_directory(std::string_view path);
  friend IoResult<std::optional<DirectoryEntry>> next_directory_entry(DirectoryListing& listing);
  void* handle_ = nullptr;  // DIR*
};

IoResult<DirectoryListing> open_directory(std::string_view path);

// The next entry in the order the system returns them ("." and ".." never); nothing at the
// end. The listing is closed at its end and on a failure.
IoResult<std::optional<DirectoryEntry>> next_directory_entry(DirectoryListing& listing);

}  // namespace vb
