/*
 * Reads only the music track header from each input; the result and any problem text are
 * discarded.
 */
#include <string>

#include "fuzz_input.h"
#include "sound/music_thread.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vb::FileHandle file = vb::fuzz::input_file(data, size);
  std::string problem;
  (void)vb::read_music_track_header(file.fd(), problem);
  return 0;
}
