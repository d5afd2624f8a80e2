/*
 * Reads each input as a BMP file and, when the reader accepts it, checks for four bytes per pixel.
 */
#include "data/bmp_picture.h"
#include "data/console_log.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vb::fuzz::silence_standard_output();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vb::FileHandle file = vb::fuzz::input_file(data, size);
  vb::ConsoleLog log;
  vb::IoResult<vb::BmpImage> image = vb::read_bmp({file.fd()}, log);
  // The product is 64-bit; a 2 by 3 image needs 24 bytes.
  if (image && image->pixels.size() != 4 * std::uint64_t{image->width} * image->height) __builtin_trap();
  return 0;
}
