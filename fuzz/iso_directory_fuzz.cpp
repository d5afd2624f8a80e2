#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "common/file_handle.h"
#include "extractor/iso_image.h"

// The image reader takes an open file, so each input goes through a memory-backed one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int fd = ::memfd_create("iso", 0);
  if (fd < 0 || ::ftruncate(fd, 0) != 0) return 0;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (put <= 0) return 0;
    done += static_cast<std::size_t>(put);
  }
  const auto tree = vb::read_iso_image_tree(fd, [](std::string_view) {}, [] { return false; });
  (void)tree;
  return 0;
}
