// Opens the input as main.hal and reads every entry the archive accepted.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/console_log.h"
#include "data/game_archive.h"
#include "data/game_filesystem.h"

namespace {

// The memory file made once in LLVMFuzzerInitialize and rewritten for every input; it stays -1
// until then.
int archive_fd = -1;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The log's lines would flood the fuzzer's output.
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, STDOUT_FILENO);
  ::close(null);
  // A memory-backed file lets each input reach open_game_archive through an ordinary path under
  // /proc/self/fd.
  archive_fd = ::memfd_create("main.hal", 0);
  // A nonzero return tells libFuzzer that set-up failed.
  return archive_fd < 0 ? 1 : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Truncating first drops bytes left over from a longer earlier input.
  if (::ftruncate(archive_fd, 0) != 0) __builtin_trap();
  if (size > 0 && ::pwrite(archive_fd, data, size, 0) != static_cast<ssize_t>(size)) __builtin_trap();
  vb::ConsoleLog log;
  vb::GameFilesystem files;
  files.archive = vb::open_game_archive("/proc/self/fd/" + std::to_string(archive_fd), log);
  if (!files.archive) return 0;
  for (const auto& [name, entry] : files.archive->entries) {
    // The sum is taken in std::uint64_t; an accepted entry must end inside the input, so offset 10
    // with size 60 in a 40-byte input traps.
    if (std::uint64_t{entry.offset} + entry.size > size) __builtin_trap();
    vb::IoResult<vb::Bytes> bytes = vb::read_resource(files, name, entry.size);
    if (!bytes || bytes->size() != entry.size) __builtin_trap();
  }
  return 0;
}
