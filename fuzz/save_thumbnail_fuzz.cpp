// The menu's reading of a save slot's thumbnail: the size checks, then the picture.
#include "data/console_log.h"
#include "fuzz_input.h"
#include "host/menu/save_slot_scan.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vb::fuzz::silence_standard_output();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vb::FileHandle file = vb::fuzz::input_file(data, size);
  vb::ConsoleLog log;
  const std::optional<vb::RgbaImage> image = vb::read_save_thumbnail(file.fd(), log);
  if (!image) return 0;
  if (image->width > vb::kMaxThumbnailWidth || image->height > vb::kMaxThumbnailHeight) __builtin_trap();
  if (image->pixels.size() != 4 * std::uint64_t{image->width} * image->height) __builtin_trap();
  return 0;
}
