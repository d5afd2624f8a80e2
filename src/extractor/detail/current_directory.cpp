/*
 * Gets the working directory's path from getcwd, growing the buffer until the path fits.
 */
#include "extractor/detail/current_directory.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vb::detail {

IoResult<std::string> current_directory() {
  std::string buffer(256, '\0');
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
      // Trims the unused tail after the path's terminating zero.
      buffer.resize(std::strlen(buffer.c_str()));
      return buffer;
    }
    // The buffer doubles from 256 bytes on ERANGE until it passes 1 MiB.
    if (errno != ERANGE || buffer.size() > (std::size_t{1} << 20)) return io_error_from_errno(errno);
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace vb::detail
