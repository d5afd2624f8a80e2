/*
 * Writes two WAV seeds. One is 8-bit with three data bytes. The other has an 18-byte format chunk
 * and a four-byte fact chunk ahead of seven data bytes.
 */
#include "fuzz_input.h"
#include "game_files/wav_writer.h"

namespace vb::fuzz {

void write_seeds(const std::string& directory) {
  write_seed(directory, "u8", test::write_wav_file({.bits = 8, .data = {1, 2, 3}}));
  write_seed(directory, "s16_fact", test::write_wav_file({.format_size = 18, .chunks_before_data = {{"fact", Bytes(4)}},
                                                          .data = Bytes(7, 1)}));
}

}  // namespace vb::fuzz
