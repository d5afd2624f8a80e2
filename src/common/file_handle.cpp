/*
 * Closes the owned descriptor, if there is one, and marks the handle empty; the result of close is
 * not checked.
 */
#include "common/file_handle.h"

#include <unistd.h>

namespace vb {

void FileHandle::reset() {
  if (fd_ != kNoFile) {
    ::close(fd_);
    fd_ = kNoFile;
  }
}

}  // namespace vb
