#pragma once

#include <sys/types.h>

#include <string>

#include "common/io_result.h"

namespace vb::detail {

// A file a run put under a name, known by the file itself, so that what someone else has put
// under the name since is never taken for it.
struct WrittenFile {
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
};

// The open file that is to go under path.
IoResult<WrittenFile> written_file(int fd, std::string path);

// Removes the run's file from its path; what someone else has put there since, and a path with
// nothing under it, are left alone without a failure.
IoStatus remove_written_file(const WrittenFile& file);

}  // namespace vb::detail
