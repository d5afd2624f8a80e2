/*
 * Writes two 16-bit WAV files at 44100 Hz as seeds: stereo with 32 data bytes and mono with 8.
 */
#include "fuzz_input.h"
#include "game_files/wav_writer.h"

namespace vb::fuzz {

void write_seeds(const std::string& directory) {
  write_seed(directory, "track",
             test::write_wav_file({.channels = 2, .sample_rate = 44100, .bits = 16, .data = Bytes(32, 7)}));
  write_seed(directory, "mono", test::write_wav_file({.channels = 1, .sample_rate = 44100, .bits = 16, .data = Bytes(8)}));
}

}  // namespace vb::fuzz
