/*
 * Exercises the WAV reader on in-memory files built by the test WAV writer, and checks what each
 * case prints to stdout. WavTest::read captures stdout for exactly one read_wav_sound call and
 * stores it in printed. The tests cover accepted 8- and 16-bit mono layouts, refused layouts with
 * their single message line, and sizes that run past the file, which fail silently. They also
 * compare the reader's samples against sox's own decoding, and check load_sound_resource over
 * loose and archived copies in a game directory.
 */
#include "data/wav_sound.h"

#include <gtest/gtest.h>

#include "common/little_endian.h"
#include "data/console_log.h"
#include "data/game_filesystem.h"
#include "game_files/game_directory_builder.h"
#include "game_files/run_command.h"
#include "game_files/temp_dir.h"
#include "game_files/wav_writer.h"
#include "support/capture_output.h"
#include "support/game_filesystem_setup.h"
#include "support/memory_file.h"

namespace vb {
namespace {

using test::WavFileSpec;

// The log goes to a file in the per-test temporary directory, while the messages under test are
// the ones read prints to stdout.
struct WavTest : ::testing::Test {
  test::TempDir dir;
  std::shared_ptr<ConsoleLog> log = create_console_log(dir / "varnel_brakon.log");
  std::string printed;

  // printed is overwritten on every call, so after a read it holds only that read's console
  // output, which is why each case checks printed straight after its own read.
  IoResult<SoundSample> read(const Bytes& bytes) {
    test::CapturedStdout out;
    FileHandle file = test::memory_file(bytes);
    IoResult<SoundSample> sound = read_wav_sound({file.fd()}, *log);
    printed = out.take();
    return sound;
  }
};

// Each value is stored as two little-endian bytes of its 16-bit two's-complement form, e.g. -32768
// becomes 0x00, 0x80 and 5 becomes 0x05, 0x00.
Bytes s16_data(std::initializer_list<std::int16_t> values) {
  Bytes out;
  for (std::int16_t v : values) append_u16le(out, static_cast<std::uint16_t>(v));
  return out;
}

TEST_F(WavTest, ReadsEightAndSixteenBitMono) {
  // Unsigned 8-bit samples come back byte for byte in samples_u8, with the format reported as u8.
  IoResult<SoundSample> sound = read(test::write_wav_file({.sample_rate = 11025, .bits = 8, .data = {0, 128, 255}}));
  ASSERT_TRUE(sound.ok());
  EXPECT_EQ(sound->sample_rate, 11025u);
  EXPECT_EQ(sound->format, SampleFormat::u8);
  EXPECT_EQ(sound->samples_u8, (std::vector<std::uint8_t>{0, 128, 255}));

  // A format block of 18 bytes, a fact chunk first, and an odd data size: the last byte is not read.
  WavFileSpec spec{.format_size = 18, .chunks_before_data = {{"fact", Bytes(4, 7)}}, .data = s16_data({-32768, 5, 32767})};
  spec.data.push_back(0x55);
  sound = read(test::write_wav_file(spec));
  ASSERT_TRUE(sound.ok());
  EXPECT_EQ(sound->format, SampleFormat::s16);
  EXPECT_EQ(sound->samples_s16, (std::vector<std::int16_t>{-32768, 5, 32767}));
  // The count is in samples, not bytes: seven data bytes give three 16-bit samples.
  EXPECT_EQ(sound->sample_count(), 3u);
  EXPECT_EQ(printed, "");

  // A spec with no data still reads successfully and yields an empty sound.
  sound = read(test::write_wav_file({.bits = 8}));
  ASSERT_TRUE(sound.ok());
  EXPECT_EQ(sound->sample_count(), 0u);
}

TEST_F(WavTest, RefusedLayoutsLogTheirLine) {
  struct Case {
    WavFileSpec spec;
    const char* line;
  };
  // Each case moves one field (or a few) off the writer's defaults; the reader must answer
  // IoErrorKind::other and print the listed line.
  const Case cases[] = {
      {{.format_size = 14}, "Format block size of WAV is too small!"},
      {{.riff = "RIFX"}, "Not a WAV file!"},
      {{.wave_fmt = "WAVEfmx "}, "Not a WAV file!"},
      {{.chunks_before_data = {{"LIST", Bytes(6)}}}, "Not a WAV file!"},
      {{.chunks_before_data = {{"fact", Bytes(4)}, {"fact", Bytes(4)}}}, "Not a WAV file!"},
      {{.format_tag = 3}, "Unsupported audio format of WAV file!"},
      {{.channels = 2}, "Unsupported number of channels in WAV file! Expected exactly 1 channel."},
      {{.bits = 24}, "Unsupported audio format of WAV file! Expected 8-bit or 16-bit."},
      // The signatures are compared only after the chunk header was read.
      {{.riff = "RIFX", .format_tag = 3, .channels = 2}, "Not a WAV file!"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read(test::write_wav_file(c.spec)).error(), IoErrorKind::other) << c.line;
    // The comparison is exact, so a refused file must print its one line and nothing more.
    EXPECT_EQ(printed, std::string(c.line) + "\n");
  }
}

TEST_F(WavTest, SizesBeyondTheFileFailAsAShortFile) {
  // Cut at 35 bytes the file ends inside its 36-byte header; cut one byte short, the declared data
  // runs past the end. Both report unexpected_end_of_file.
  const Bytes whole = test::write_wav_file({.data = s16_data({1, 2, 3})});
  EXPECT_EQ(read(Bytes(whole.begin(), whole.begin() + 35)).error(), IoErrorKind::unexpected_end_of_file);
  EXPECT_EQ(read(Bytes(whole.begin(), whole.end() - 1)).error(), IoErrorKind::unexpected_end_of_file);
  // The declared data size is far beyond the ten bytes present, and it must fail the same way as a
  // truncated file.
  EXPECT_EQ(read(test::write_wav_file({.bits = 8, .data_size = 0xFFFFFFFF, .data = Bytes(10)})).error(),
            IoErrorKind::unexpected_end_of_file);
  Bytes huge_format = test::write_wav_file({});
  // Offset 16 is the size field of the format chunk, so the format block now claims nearly 4 GiB.
  store_u32le(huge_format.data() + 16, 0xFFFFFFF0);
  EXPECT_EQ(read(huge_format).error(), IoErrorKind::unexpected_end_of_file);
  Bytes huge_fact = test::write_wav_file({.chunks_before_data = {{"fact", Bytes(4)}}});
  // With a 16-byte format block, the fact chunk starts at 36, so its size field sits four bytes
  // later.
  store_u32le(huge_fact.data() + 36 + 4, 0xFFFFFFFF);
  EXPECT_EQ(read(huge_fact).error(), IoErrorKind::unexpected_end_of_file);
  // Unlike refused layouts, size failures print nothing.
  EXPECT_EQ(printed, "");
}

TEST_F(WavTest, LoadsWhatSoxWrites) {
  struct Case {
    const char* encoding;
    int bits;
  };
  // At 8000 Hz, a 0.01 s tone is 80 samples, which the checks below rely on.
  for (const Case& c : {Case{"unsigned-integer", 8}, Case{"signed-integer", 16}}) {
    const std::string path = dir / "tone.wav";
    ASSERT_EQ(test::run_command("sox -n -r 8000 -c 1 -b " + std::to_string(c.bits) + " -e " + c.encoding + " " +
                                test::shell_quote(path) + " synth 0.01 sine 440 2>&1").status, 0);
    IoResult<Bytes> bytes = read_whole_file(path, test::kTestFileSizeLimit);
    ASSERT_TRUE(bytes.ok());
    IoResult<SoundSample> sound = read(*bytes);
    ASSERT_TRUE(sound.ok()) << c.bits << printed;
    EXPECT_EQ(sound->sample_rate, 8000u);
    EXPECT_EQ(sound->sample_count(), 80u);
    // sox's own reading of the samples, as raw signed 16-bit numbers.
    const test::CommandResult raw = test::run_command("sox " + test::shell_quote(path) + " -t raw -e signed-integer -b 16 -");
    // 80 samples times two bytes of raw 16-bit output gives 160.
    ASSERT_EQ(raw.output.size(), 160u);
    for (std::size_t i = 0; i < 80; ++i) {
      const auto theirs = static_cast<std::int16_t>(load_u16le(reinterpret_cast<const std::uint8_t*>(raw.output.data()) + 2 * i));
      if (c.bits == 16) {
        EXPECT_EQ(sound->samples_s16[i], theirs);
      } else {
        // sox's 16-bit value is brought back to unsigned 8 bits through its high byte plus 128.
        // For example, 32512 shifts to 127 and gives 255, and -32768 shifts to -128 and gives 0.
        EXPECT_EQ(sound->samples_u8[i], static_cast<std::uint8_t>((theirs >> 8) + 128));
      }
    }
  }
  // A layout the reader refuses: sox's stereo output.
  const std::string stereo = dir / "stereo.wav";
  ASSERT_EQ(test::run_command("sox -n -r 8000 -c 2 -b 16 " + test::shell_quote(stereo) + " synth 0.01 sine 440").status, 0);
  // The stereo file is refused with IoErrorKind::other, and only its channel message is printed.
  EXPECT_EQ(read(*read_whole_file(stereo, test::kTestFileSizeLimit)).error(), IoErrorKind::other);
  EXPECT_EQ(printed, "Unsupported number of channels in WAV file! Expected exactly 1 channel.\n");
}


// The directory builder takes file contents as text, so the WAV bytes are copied into a string
// unchanged.
std::string as_text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Shows the loose copy of B under sounds/ winning over the archived one, a dangling loose A
// falling back to the archive, and every failure ending as an empty optional.
TEST_F(WavTest, LoadSoundResourceLooseArchiveAndFailures) {
  test::GameDirectoryBuilder game;
  game.archived("A.WAV", as_text(test::write_wav_file({.bits = 8, .data = {1, 2}})))
      .archived("B.WAV", as_text(test::write_wav_file({.bits = 8, .data = {3}})))
      .archived("STEREO.WAV", as_text(test::write_wav_file({.channels = 2})))
      .archived("SHORT.WAV", as_text(test::write_wav_file({.bits = 8, .data_size = 1000})));
  game.write_archive();
  game.loose("sounds/b.wav", as_text(test::write_wav_file({.bits = 8, .data = {9, 9, 9}})));
  // A listed loose file that cannot be opened (a dangling link) leaves the archive's copy.
  std::filesystem::create_symlink(game / "nowhere", game / "a.wav");
  GameFilesystem files = test::open_quiet_filesystem(game);

  test::CapturedStdout out;
  // copy_upper_file_name turns the lower-case name into the archive's upper-case form, so "a.wav"
  // finds "A.WAV".
  std::optional<SoundSample> a = load_sound_resource(files, *log, copy_upper_file_name("a.wav"));
  std::optional<SoundSample> b = load_sound_resource(files, *log, copy_upper_file_name("B.WAV"));
  EXPECT_FALSE(load_sound_resource(files, *log, copy_upper_file_name("STEREO.WAV")));
  EXPECT_FALSE(load_sound_resource(files, *log, copy_upper_file_name("SHORT.WAV")));
  EXPECT_FALSE(load_sound_resource(files, *log, copy_upper_file_name("NONE.WAV")));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->samples_u8, (std::vector<std::uint8_t>{1, 2}));
  EXPECT_EQ(b->samples_u8, (std::vector<std::uint8_t>{9, 9, 9}));
  // A refused layout prints the reader's own line and then the load failure with its error kind; a
  // short file or a missing file prints only the failure line.
  EXPECT_EQ(out.take(),
            "Unsupported number of channels in WAV file! Expected exactly 1 channel.\n"
            "Failed to load file \"STEREO.WAV\"! Error: other\n"
            "Failed to load file \"SHORT.WAV\"! Error: unexpected_end_of_file\n"
            "Failed to load file \"NONE.WAV\"! Error: not_found\n");
}

}  // namespace
}  // namespace vb
