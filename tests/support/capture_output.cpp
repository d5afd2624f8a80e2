/*
 * Captures a descriptor by pointing it, with dup2, at an unlinked temporary file while a duplicate
 * of the original is kept; take() flushes stdio, puts the original back and reads the file from
 * its start.
 */
#include "support/capture_output.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>

namespace vb::test {

CapturedFd::CapturedFd(int fd) : fd_(fd) {
  fflush(nullptr);
  char name[] = "/tmp/vbcapture-XXXXXX";
  temp_ = ::mkstemp(name);
  if (temp_ < 0) throw std::runtime_error("mkstemp failed");
  ::unlink(name);
  saved_ = ::dup(fd_);
  ::dup2(temp_, fd_);
}

CapturedFd::~CapturedFd() { take(); }

std::string CapturedFd::take() {
  // Only the first call returns bytes; later calls, including the destructor's after take(),
  // return empty.
  if (saved_ < 0) return {};
  fflush(nullptr);
  ::dup2(saved_, fd_);
  ::close(saved_);
  saved_ = -1;
  std::string bytes;
  ::lseek(temp_, 0, SEEK_SET);
  char buffer[4096];
  ssize_t got = 0;
  while ((got = ::read(temp_, buffer, sizeof(buffer))) > 0) bytes.append(buffer, static_cast<std::size_t>(got));
  ::close(temp_);
  temp_ = -1;
  return bytes;
}

}  // namespace vb::test
