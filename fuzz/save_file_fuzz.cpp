// A whole save file through the reader and, when it reads, the checks against a level; a file
// that reads must also write back to bytes that read to the same file.
#include <cstddef>
#include <cstdint>

#include "save_file_level.h"
#include "savegame/loaded_game_validation.h"
#include "savegame/save_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const vb::LoadedLevel level = vb::fuzz::save_file_level();
  const vb::SaveFileRead read = vb::read_save_file({data, size});
  if (!read.file) {
    if (read.failure.empty()) __builtin_trap();
    return 0;
  }
  (void)vb::validate_loaded_game(*read.file, level);
  const vb::SaveByteBuffer once = vb::write_save_file(*read.file);
  const vb::SaveFileRead again = vb::read_save_file(once.bytes());
  if (!again.file || again.trailing_bytes) __builtin_trap();
  const vb::SaveByteBuffer twice = vb::write_save_file(*again.file);
  if (twice.length() != once.length() ||
      !std::equal(once.bytes().begin(), once.bytes().end(), twice.bytes().begin())) {
    __builtin_trap();
  }
  return 0;
}
