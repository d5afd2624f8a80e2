#include "extractor/detail/written_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace vb::detail {

IoResult<WrittenFile> written_file(int fd, std::string path) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return io_error_from_errno(errno);
  return WrittenFile{.path = std::move(path), .device = info.st_dev, .inode = info.st_ino};
}

IoStatus remove_written_file(const WrittenFile& file) {
  // A replacement in the moment between the look and the unlink would still be removed; no call
  // removes a name only while it holds a given file.
  struct stat info {};
  if (::lstat(file.path.c_str(), &info) != 0) return errno == ENOENT ? IoStatus() : io_error_from_errno(errno);
  if (info.st_dev != file.device || info.st_ino != file.inode) return {};
  if (::unlink(file.path.c_str()) != 0 && errno != ENOENT) return io_error_from_errno(errno);
  return {};
}

}  // namespace vb::detail
