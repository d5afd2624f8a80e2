/*
 * Builds the fixed 44-byte RIFF/WAVE header written in front of a CD audio track's raw samples.
 */
#include "extractor/track_wav_header.h"

#include <cstring>

#include "common/little_endian.h"

namespace vb {

std::array<std::uint8_t, kTrackWavHeaderSize> make_track_wav_header(std::uint32_t data_size) {
  std::array<std::uint8_t, kTrackWavHeaderSize> header{};
  std::uint8_t* p = header.data();
  std::memcpy(p, "RIFF", 4);
  // The RIFF size counts every byte after this field: 36 header bytes plus the data. For one
  // 2352-byte sector this gives 2388.
  store_u32le(p + 4, data_size + 36);
  std::memcpy(p + 8, "WAVEfmt ", 8);
  store_u32le(p + 16, 16);
  store_u16le(p + 20, 1);
  store_u16le(p + 22, 2);
  store_u32le(p + 24, 44100);
  // The byte rate is 44100 samples × 2 channels × 2 bytes = 176400, and the block align below is 2
  // × 2 = 4.
  store_u32le(p + 28, 176400);
  store_u16le(p + 32, 4);
  store_u16le(p + 34, 16);
  std::memcpy(p + 36, "data", 4);
  store_u32le(p + 40, data_size);
  return header;
}

}  // namespace vb
