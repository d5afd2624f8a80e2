#pragma once

#include <string>

namespace vb::test {

// Captures everything written to a file descriptor (1 or 2) at the system-call level while
// the object lives; take() stops capturing and returns the bytes.
class CapturedFd {
 public:
  explicit CapturedFd(int fd);
  CapturedFd(const CapturedFd&) = delete;
  CapturedFd& operator=(const CapturedFd&) = delete;
  ~CapturedFd();

  std::string take();

 private:
  int fd_;
  int saved_ = -1;
  int temp_ = -1;
};

struct CapturedStdout : CapturedFd {
  CapturedStdout() : CapturedFd(1) {}
};
struct CapturedStderr : CapturedFd {
  CapturedStderr() : CapturedFd(2) {}
};

}  // namespace vb::test
