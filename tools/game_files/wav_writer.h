#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/file_io.h"

namespace vb::test {

// A WAV file as the game reads it: RIFF header, format block, optional chunks, data chunk.
struct WavFileSpec {
  std::string riff = "RIFF";
  std::string wave_fmt = "WAVEfmt ";
  std::uint32_t format_size = 16;  // the extra bytes beyond 16 are written as zeros
  std::uint16_t format_tag = 1;
  std::uint16_t channels = 1;
  std::uint32_t sample_rate = 22050;
  std::uint16_t bits = 16;
  std::vector<std::pair<std::string, Bytes>> chunks_before_data{};
  std::string data_id = "data";
  std::optional<std::uint32_t> data_size{};  // in place of the real size
  Bytes data{};
};

Bytes write_wav_file(const WavFileSpec& spec);

}  // namespace vb::test
