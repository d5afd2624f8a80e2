/*
 * Move-only owner of a POSIX file descriptor, with kNoFile marking an empty handle. A move leaves
 * the source empty. release hands the descriptor out without closing it, and reset or destruction
 * closes it.
 */
#pragma once

#include <utility>

namespace vb {

inline constexpr int kNoFile = -1;

// Sole owner of an open file descriptor; closes it when dropped.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) : fd_(fd) {}
  FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, kNoFile)) {}
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, kNoFile);
    }
    return *this;
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() { reset(); }

  int fd() const { return fd_; }
  bool is_open() const { return fd_ != kNoFile; }
  int release() { return std::exchange(fd_, kNoFile); }
  void reset();

 private:
  int fd_ = kNoFile;
};

}  // namespace vb
