#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/io_result.h"
#include "data/game_file_source.h"
#include "common/short_file_name.h"

namespace vb {

struct ConsoleLog;
struct GameFilesystem;

enum class SampleFormat : std::uint8_t { u8, s16 };

// A decoded mono sound, shared by the sound front end and the mixer.
struct SoundSample {
  std::uint32_t sample_rate = 0;
  SampleFormat format = SampleFormat::u8;
  std::vector<std::uint8_t> samples_u8{};   // 8-bit sounds, unsigned as stored
  std::vector<std::int16_t> samples_s16{};  // 16-bit sounds

  std::size_t sample_count() const { return format == SampleFormat::u8 ? samples_u8.size() : samples_s16.size(); }
};

// Decodes a mono 8- or 16-bit PCM WAV from the file's position; a refused layout logs its line.
IoResult<SoundSample> read_wav_sound(GameFileSource source, ConsoleLog& log);

// The named sound, loose or from the archive; a failure is logged and gives nothing.
std::optional<SoundSample> load_sound_resource(GameFilesystem& files, ConsoleLog& log, const ShortFileName& name);

}  // namespace vb
