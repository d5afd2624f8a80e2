/*
 * Feeds each input as a WAV file through read_wav_sound and discards the result. Standard output
 * is silenced once, before any input is run.
 */
#include "data/console_log.h"
#include "data/wav_sound.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vb::fuzz::silence_standard_output();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vb::FileHandle file = vb::fuzz::input_file(data, size);
  vb::ConsoleLog log;
  (void)vb::read_wav_sound({file.fd()}, log);
  return 0;
}
