/*
 * Gives tests a memfd-backed file holding the bytes at the requested position, aborting the test
 * program on any failure.
 */
#include "support/memory_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace vb::test {

FileHandle memory_file(const Bytes& bytes, std::uint64_t position) {
  FileHandle file(::memfd_create("game-file", 0));
  if (!file.is_open() || !write_all(file.fd(), bytes) ||
      ::lseek(file.fd(), static_cast<off_t>(position), SEEK_SET) < 0) {
    std::abort();
  }
  return file;
}

}  // namespace vb::test
