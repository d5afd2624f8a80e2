/*
 * Decodes a WAV stream into a SoundSample, and loads named sounds through the game filesystem.
 * read_wav_sound reads a fixed 36-byte header, skips format bytes beyond 16 and one optional
 * "fact" chunk, and reads the next chunk header. It then checks the tags, PCM format, one channel
 * and 8 or 16 bits before reading samples. load_sound_resource opens the file, decodes it, and
 * logs the name with the error on any failure.
 */
#include "data/wav_sound.h"

#include <array>
#include <cstring>
#include <string>

#include "common/little_endian.h"
#include "common/quoted_name.h"
#include "data/console_log.h"
#include "data/detail/stream_reader.h"
#include "data/game_filesystem.h"

namespace vb {
namespace {

// Only the four tag bytes are compared, not the terminator.
bool has_tag(const std::uint8_t* p, const char (&tag)[5]) { return std::memcmp(p, tag, 4) == 0; }

}  // namespace

IoResult<SoundSample> read_wav_sound(GameFileSource source, ConsoleLog& log) {
  detail::StreamReader in(source);
  std::array<std::uint8_t, 36> header{};
  // The 36 bytes hold the RIFF header, "WAVEfmt " and the 16 base format bytes: size at 16, format
  // at 20, channels at 22, rate at 24 and bits at 34.
  if (IoStatus status = in.read(header); !status) return status.error();
  const std::uint32_t format_size = load_u32le(header.data() + 16);
  if (format_size < 16) {
    console_log_line(log, "Format block size of WAV is too small!");
    return IoErrorKind::other;
  }
  // A format size of 18, for example, skips 2 bytes to reach the next chunk header.
  if (IoStatus status = in.skip(format_size - 16); !status) return status.error();
  std::array<std::uint8_t, 8> chunk{};
  if (IoStatus status = in.read(chunk); !status) return status.error();
  // Only one "fact" chunk is skipped; any other chunk before "data" fails the tag check below.
  if (has_tag(chunk.data(), "fact")) {
    if (IoStatus status = in.skip(load_u32le(chunk.data() + 4)); !status) return status.error();
    if (IoStatus status = in.read(chunk); !status) return status.error();
  }
  // The tags are checked only after the chunk reads, so a short stream fails with its read error
  // rather than this log line.
  if (!has_tag(header.data(), "RIFF") || std::memcmp(header.data() + 8, "WAVEfmt ", 8) != 0 ||
      !has_tag(chunk.data(), "data")) {
    console_log_line(log, "Not a WAV file!");
    return IoErrorKind::other;
  }
  if (load_u16le(header.data() + 20) != 1) {
    console_log_line(log, "Unsupported audio format of WAV file!");
    return IoErrorKind::other;
  }
  if (load_u16le(header.data() + 22) != 1) {
    console_log_line(log, "Unsupported number of channels in WAV file! Expected exactly 1 channel.");
    return IoErrorKind::other;
  }
  SoundSample sound;
  sound.sample_rate = load_u32le(header.data() + 24);
  const std::uint16_t bits = load_u16le(header.data() + 34);
  const std::uint32_t data_size = load_u32le(chunk.data() + 4);
  if (bits == 8) {
    IoResult<Bytes> samples = in.read_block(data_size, 1);
    if (!samples) return samples.error();
    sound.format = SampleFormat::u8;
    sound.samples_u8 = std::move(*samples);
  } else if (bits == 16) {
    sound.format = SampleFormat::s16;
    // An odd trailing byte is not read: a data size of 1001 gives 500 samples.
    IoStatus status = detail::read_little_endian(in, data_size / 2, sound.samples_s16);
    if (!status) return status.error();
  } else {
    console_log_line(log, "Unsupported audio format of WAV file! Expected 8-bit or 16-bit.");
    return IoErrorKind::other;
  }
  return sound;
}

std::optional<SoundSample> load_sound_resource(GameFilesystem& files, ConsoleLog& log, const ShortFileName& name) {
  IoResult<GameFileStream> stream = open_game_file_stream(files, name);
  IoErrorKind error = IoErrorKind::other;
  if (stream) {
    IoResult<SoundSample> sound = read_wav_sound(stream->source(), log);
    if (sound) return std::move(*sound);
    error = sound.error();
  } else {
    error = stream.error();
  }
  // This line is logged for both open and decode failures, so a refused layout logs its own line
  // first and then this one.
  console_log_line(log, "Failed to load file " + quoted_name(name.text()) + "! Error: " +
                            std::string(io_error_name(error)));
  return std::nullopt;
}

}  // namespace vb
