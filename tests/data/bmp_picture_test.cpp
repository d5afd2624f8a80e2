/*
 * Exercises read_bmp on pictures built in memory by write_bmp_file, and write_bmp16 on files in a
 * temporary directory. Both are then cross-checked against ImageMagick's convert and identify, run
 * as shell commands. Decoded pixels come out as four bytes apiece: red, green, blue, then a fourth
 * byte. Refused headers return IoErrorKind::other and print one log line, while data too short for
 * what the header claims returns unexpected_end_of_file and prints nothing. The BmpTest fixture
 * supplies the temporary directory and the console log that every read and write uses.
 */
#include "data/bmp_picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "common/little_endian.h"
#include "data/console_log.h"
#include "game_files/bmp_writer.h"
#include "game_files/run_command.h"
#include "game_files/temp_dir.h"
#include "support/capture_output.h"
#include "support/memory_file.h"

namespace vb {
namespace {

using test::BmpFileSpec;

struct BmpTest : ::testing::Test {
  test::TempDir dir;
  // The log's file sits in the test's temporary directory, so it counts among that directory's
  // entries in ThumbnailWriteFailureIsLogged.
  std::shared_ptr<ConsoleLog> log = create_console_log(dir / "varnel_brakon.log");

  // Reads through a memory-backed handle while standard output is captured, so any line read_bmp
  // logs can be compared. Passing printed receives that text; otherwise it is dropped.
  IoResult<BmpImage> read(const Bytes& bytes, std::string* printed = nullptr) {
    test::CapturedStdout out;
    FileHandle file = test::memory_file(bytes);
    IoResult<BmpImage> image = read_bmp({file.fd()}, *log);
    std::string text = out.take();
    if (printed != nullptr) *printed = text;
    return image;
  }
};

// Pixels are packed four bytes apiece, so pixel 2 is bytes 8 to 11.
std::array<std::uint8_t, 4> pixel(const BmpImage& image, std::size_t i) {
  return {image.pixels[4 * i], image.pixels[4 * i + 1], image.pixels[4 * i + 2], image.pixels[4 * i + 3]};
}
using Px = std::array<std::uint8_t, 4>;

TEST_F(BmpTest, EightBitPaletteSizeFromColoursUsed) {
  // 16 entries: entry i is stored as blue i, green 2i, red 3i, fourth 7.
  BmpFileSpec spec{.width = 3, .height = 1, .bit_count = 8, .colours_used = 16};
  for (int i = 0; i < 16; ++i) spec.palette.insert(spec.palette.end(), {std::uint8_t(i), std::uint8_t(2 * i), std::uint8_t(3 * i), 7});
  spec.pixel_data = {5, 15, 16};
  IoResult<BmpImage> image = read(test::write_bmp_file(spec));
  ASSERT_TRUE(image.ok());
  EXPECT_EQ(image->width, 3u);
  EXPECT_EQ(image->height, 1u);
  // Entry 5 is stored as 5, 10, 15, 7 and comes back as 15, 10, 5, 7: the first and third bytes
  // trade places and the fourth is kept.
  EXPECT_EQ(pixel(*image, 0), (Px{15, 10, 5, 7}));
  EXPECT_EQ(pixel(*image, 1), (Px{45, 30, 15, 7}));
  // Index 16 with 16 entries declared yields zeros, not an error.
  EXPECT_EQ(pixel(*image, 2), (Px{0, 0, 0, 0}));  // beyond the palette read

  // Colours used 0 (and 256 or more) reads 256 entries before the indices.
  spec.colours_used = 0;
  // Growing to 1024 bytes adds 240 entries of 9s, so index 16 now reaches a real entry.
  spec.palette.resize(1024, 9);
  IoResult<BmpImage> full = read(test::write_bmp_file(spec));
  ASSERT_TRUE(full.ok());
  EXPECT_EQ(pixel(*full, 2), (Px{9, 9, 9, 9}));
  // With 255 entries the reader still expects 256 before the indices, so the file ends four bytes
  // early.
  spec.palette.resize(1020);
  EXPECT_EQ(read(test::write_bmp_file(spec)).error(), IoErrorKind::unexpected_end_of_file);
}

TEST_F(BmpTest, SixteenAndThirtyTwoBitPixels) {
  BmpFileSpec spec{.width = 2, .height = 1, .bit_count = 16};
  // Each five-bit field is 31, and 31 << 3 gives 248 in every channel.
  append_u16le(spec.pixel_data, 0x7FFF);
  // The top bit is set, yet the fourth byte stays 255. Fields 1, 2 and 31 become 8, 16 and 248.
  append_u16le(spec.pixel_data, 0x8000 | (1 << 10) | (2 << 5) | 31);
  IoResult<BmpImage> image = read(test::write_bmp_file(spec));
  ASSERT_TRUE(image.ok());
  EXPECT_EQ(pixel(*image, 0), (Px{248, 248, 248, 255}));
  EXPECT_EQ(pixel(*image, 1), (Px{8, 16, 248, 255}));

  spec = {.width = 1, .height = 2, .bit_count = 32, .pixel_data = {10, 20, 30, 40, 1, 2, 3, 4}};
  image = read(test::write_bmp_file(spec));
  ASSERT_TRUE(image.ok());
  // At 32 bits the first and third bytes trade places, and the fourth, here 40, is kept as stored.
  EXPECT_EQ(pixel(*image, 0), (Px{30, 20, 10, 40}));
  EXPECT_EQ(pixel(*image, 1), (Px{3, 2, 1, 4}));
}

TEST_F(BmpTest, RefusedHeadersLogTheirLine) {
  std::string printed;
  BmpFileSpec spec{.width = 1, .height = 1, .bit_count = 24, .pixel_data = {1, 2, 3}};
  // A bit count of 24 is refused, and the logged line names it.
  EXPECT_EQ(read(test::write_bmp_file(spec), &printed).error(), IoErrorKind::other);
  EXPECT_EQ(printed, "Unexpected bitmap bitcount \"24\"!\n");
  // An unaccepted file type is refused the same way, its value printed in decimal.
  spec.type = 0x4D43;
  EXPECT_EQ(read(test::write_bmp_file(spec), &printed).error(), IoErrorKind::other);
  EXPECT_EQ(printed, "Unexpected bitmap file type \"19779\"!\n");
}

TEST_F(BmpTest, ShortOrOversizedFilesFailWithoutALine) {
  std::string printed;
  BmpFileSpec spec{.width = 2, .height = 2, .bit_count = 32, .pixel_data = Bytes(15, 1)};
  const Bytes whole = test::write_bmp_file(spec);
  // The cuts are: empty; one byte short of the 14-byte file header; one short of the 54 header
  // bytes; and the whole file, whose 15 pixel bytes are one short of the 2 × 2 × 4 needed.
  for (std::size_t cut : {std::size_t{0}, std::size_t{13}, std::size_t{53}, whole.size()}) {
    EXPECT_EQ(read(Bytes(whole.begin(), whole.begin() + cut), &printed).error(),
              IoErrorKind::unexpected_end_of_file) << cut;
    EXPECT_EQ(printed, "");
  }
  // A top-down picture (negative height) or one whose size wraps in 32 bits claims more than
  // the file holds and is refused before its pixels are allocated.
  for (std::uint32_t height : {0xFFFFFFFFu, 0x40000000u}) {
    // With width 4 and 0x40000000 rows, the pixel bytes come to 2^32 at 8 bits, 2^33 at 16 and
    // 2^34 at 32. Each of these is 0 modulo 2^32.
    for (std::uint16_t bits : {8, 16, 32}) {
      // The 1024-byte palette keeps the 8-bit cases from stopping at the palette. The 64 pixel
      // bytes fall far short of either claimed height.
      spec = {.width = 4, .height = height, .bit_count = bits, .palette = Bytes(1024), .pixel_data = Bytes(64)};
      EXPECT_EQ(read(test::write_bmp_file(spec)).error(), IoErrorKind::unexpected_end_of_file);
    }
  }
}

TEST_F(BmpTest, ReadsFromTheFilesPosition) {
  BmpFileSpec spec{.width = 1, .height = 1, .bit_count = 32, .pixel_data = {1, 2, 3, 4}};
  // The picture sits after 100 filler bytes and before 50 more. The handle starts at byte 100, so
  // the reader must work from where the file stands rather than from byte 0.
  Bytes archive(100, 0xEE);
  const Bytes picture = test::write_bmp_file(spec);
  archive.insert(archive.end(), picture.begin(), picture.end());
  archive.resize(archive.size() + 50, 0xEE);
  FileHandle file = test::memory_file(archive, 100);
  IoResult<BmpImage> image = read_bmp({file.fd()}, *log);
  ASSERT_TRUE(image.ok());
  EXPECT_EQ(pixel(*image, 0), (Px{3, 2, 1, 4}));
}

TEST_F(BmpTest, WritesDitheredSixteenBitThumbnail) {
  RgbaImage image{.width = 2, .height = 2};
  for (int i = 0; i < 4; ++i) image.pixels.insert(image.pixels.end(), {7, 7, 7, 0});
  const std::string path = dir / "thumb.bmp";
  ASSERT_TRUE(write_bmp16(image, path, *log));
  IoResult<Bytes> bytes = read_whole_file(path, test::kTestFileSizeLimit);
  ASSERT_TRUE(bytes.ok());
  // The file is 54 header bytes plus four 16-bit pixels. A 2-pixel row is 4 bytes, so no padding
  // is added.
  ASSERT_EQ(bytes->size(), 54u + 8u);
  // These are the standard header fields: file size at 2, pixel offset at 10, info header size at
  // 14, bit count at 28, pixel byte count at 34 and horizontal resolution at 38.
  EXPECT_EQ(load_u32le(bytes->data() + 2), 62u);
  EXPECT_EQ(load_u32le(bytes->data() + 10), 54u);
  EXPECT_EQ(load_u32le(bytes->data() + 14), 40u);
  EXPECT_EQ(load_u16le(bytes->data() + 28), 16u);
  EXPECT_EQ(load_u32le(bytes->data() + 34), 8u);
  EXPECT_EQ(load_u32le(bytes->data() + 38), 10000u);
  const std::uint16_t one = (1 << 10) | (1 << 5) | 1;
  // The dither offsets are added before three bits are dropped. For example, 7 + 4 = 11, and 11 /
  // 8 gives 1 in every field, while 7 + 0 stays 0.
  EXPECT_EQ(load_u16le(bytes->data() + 54), 0);    // row 0: 7 + 0
  EXPECT_EQ(load_u16le(bytes->data() + 56), one);  // row 0: 7 + 4
  EXPECT_EQ(load_u16le(bytes->data() + 58), one);  // row 1: 7 + 6
  EXPECT_EQ(load_u16le(bytes->data() + 60), one);  // row 1: 7 + 2

  image = {.width = 1, .height = 1, .pixels = {255, 0, 255, 255}};
  ASSERT_TRUE(write_bmp16(image, path, *log));
  // Red 255 and blue 255 fill bits 10–14 and 0–4 with 31, and green 0 leaves bits 5–9 clear. The
  // fourth byte, 255, sets no top bit.
  EXPECT_EQ(load_u16le(read_whole_file(path, test::kTestFileSizeLimit)->data() + 54), (31 << 10) | 31);
}

// The picture is written to a temporary beside the file, then renamed over it: a failure to
// create the temporary is the open's line, any later one (here the rename over a directory) the
// write's.
TEST_F(BmpTest, ThumbnailWriteFailureIsLogged) {
  struct Case {
    std::string path;
    std::string line;
  };
  const std::string directory = dir.make_dir("a_directory");
  const std::string in_missing = dir / "missing/thumb.bmp";
  for (const Case& c : {Case{directory, "Failed to write file \"" + directory + "\" for writing. Error: other\n"},
                        Case{in_missing, "Failed to open file \"" + in_missing + "\" for writing. Error: not_found\n"}}) {
    test::CapturedStdout out;
    EXPECT_FALSE(write_bmp16(RgbaImage{.width = 1, .height = 1, .pixels = {0, 0, 0, 0}}, c.path, *log));
    EXPECT_EQ(out.take(), c.line);
  }
  // Only the fixture's log and a_directory may remain after both failures.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "a temporary was left";
}

// Real tools on both sides: ImageMagick writes pictures that load, and reads our thumbnails.
std::string image_magick_rgba(const std::string& path) {
  // Asks convert for raw 8-bit RGBA on standard output, four bytes per pixel.
  test::CommandResult result = test::run_command("convert " + test::shell_quote(path) + " -depth 8 rgba:-");
  EXPECT_EQ(result.status, 0);
  return result.output;
}

// ImageMagick's RGBA output is top row first; our pictures keep the file's bottom-up order.
// Colour channels are compared with the source picture (16-bit pictures keep five bits of
// each, rounded by the writer); alpha with ImageMagick's reading of the file.
void expect_same_rows_flipped(const BmpImage& ours, const std::string& source, const std::string& file,
                              int tolerance, bool compare_alpha) {
  // An ASSERT here leaves only this helper. The failure is still recorded for the calling test.
  ASSERT_EQ(source.size(), ours.pixels.size());
  ASSERT_EQ(file.size(), ours.pixels.size());
  // Neither buffer pads its rows, so row y of ours lines up with row height − 1 − y of theirs.
  const std::size_t row = 4 * std::size_t{ours.width};
  for (std::uint32_t y = 0; y < ours.height; ++y) {
    for (std::size_t i = 0; i < row; ++i) {
      const std::size_t theirs = (ours.height - 1 - y) * row + i;
      const int mine = ours.pixels[y * row + i];
      // Byte 3 of each pixel is alpha. Only colour bytes reach the tolerance check.
      if (i % 4 == 3) {
        if (compare_alpha) {
          ASSERT_EQ(mine, static_cast<std::uint8_t>(file[theirs])) << "row " << y << " byte " << i;
        }
        continue;
      }
      const int expected = static_cast<std::uint8_t>(source[theirs]);
      ASSERT_LE(std::abs(expected - mine), tolerance) << "row " << y << " byte " << i;
    }
  }
}

TEST_F(BmpTest, LoadsPicturesWrittenByImageMagick) {
  const std::string source = dir / "source.png";
  // 32 × 4: rows need no padding at any bit depth, and more than 16 colours force 8 bits.
  ASSERT_EQ(test::run_command("convert -seed 3 -size 32x4 plasma: -colors 200 -depth 8 " + test::shell_quote(source)).status, 0);
  const std::string source_rgba = image_magick_rgba(source);
  struct Case {
    const char* options;
    std::uint16_t bit_count;
    int tolerance;
    bool alpha;
  };
  // The palette and 32-bit files keep 8-bit channels, so their tolerance is 0, whereas RGB555
  // keeps five bits per channel. Setting alpha to 60% gives the fourth byte a value other than a
  // default.
  for (const Case& c : {Case{"-define bmp:format=bmp3 -type palette -compress none", 8, 0, false},
                        Case{"-type truecolor -define bmp:subtype=RGB555", 16, 11, false},
                        Case{"-type truecolor -define bmp3:alpha=true -alpha on -channel A -evaluate set 60% +channel", 32, 0, true}}) {
    SCOPED_TRACE(c.options);
    const std::string path = dir / "picture.bmp";
    ASSERT_EQ(test::run_command("convert " + test::shell_quote(source) + " " + c.options + " BMP3:" +
                                test::shell_quote(path)).status, 0);
    IoResult<Bytes> bytes = read_whole_file(path, test::kTestFileSizeLimit);
    ASSERT_TRUE(bytes.ok());
    // Confirms the depth convert actually wrote, so a different depth fails here instead of as a
    // pixel mismatch.
    ASSERT_EQ(load_u16le(bytes->data() + 28), c.bit_count);
    IoResult<BmpImage> image = read(*bytes);
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(image->width, 32u);
    EXPECT_EQ(image->height, 4u);
    expect_same_rows_flipped(*image, source_rgba, image_magick_rgba(path), c.tolerance, c.alpha);
  }
}

TEST_F(BmpTest, ImageMagickReadsTheThumbnail) {
  // An even width: the rows are written unpadded, which other readers expect only when a row
  // fills whole 4-byte words.
  RgbaImage image{.width = 6, .height = 3};
  for (std::uint32_t i = 0; i < 18; ++i) {
    // The third channel wraps in 8 bits from i = 16: for example, 17 × 17 = 289 is stored as 33.
    image.pixels.insert(image.pixels.end(), {std::uint8_t(i * 17), std::uint8_t(255 - i * 9), std::uint8_t(i * i), 0});
  }
  const std::string path = dir / "thumb.bmp";
  ASSERT_TRUE(write_bmp16(image, path, *log));
  // identify must read the 6 × 3 size from our header.
  EXPECT_EQ(test::run_command("identify -format '%w %h' " + test::shell_quote(path)).output, "6 3");
  const std::string theirs = image_magick_rgba(path);
  ASSERT_EQ(theirs.size(), 72u);
  IoResult<Bytes> bytes = read_whole_file(path, test::kTestFileSizeLimit);
  for (std::uint32_t y = 0; y < 3; ++y) {
    for (std::uint32_t x = 0; x < 6; ++x) {
      // Our rows follow image order, two bytes per pixel after the 54 header bytes. ImageMagick
      // lists the last stored row first, hence 2 − y below.
      const std::uint16_t v = load_u16le(bytes->data() + 54 + 2 * (y * 6 + x));
      const std::size_t at = 4 * ((2 - y) * 6 + x);
      // Shifting ImageMagick's byte right by three recovers the five-bit field. This shows red in
      // bits 10–14, green in 5–9 and blue in 0–4.
      EXPECT_EQ(static_cast<std::uint8_t>(theirs[at]) >> 3, (v >> 10) & 31);
      EXPECT_EQ(static_cast<std::uint8_t>(theirs[at + 1]) >> 3, (v >> 5) & 31);
      EXPECT_EQ(static_cast<std::uint8_t>(theirs[at + 2]) >> 3, v & 31);
      // Dithering moves a channel up by at most one step of 8.
      const std::uint8_t* p = image.pixels.data() + 4 * (y * 6 + x);
      // For example, red 17 at i = 1 gives 17 / 8 = 2, so the stored field must be 2 or 3.
      EXPECT_LE(static_cast<int>((v >> 10) & 31) - p[0] / 8, 1);
      EXPECT_GE(static_cast<int>((v >> 10) & 31) - p[0] / 8, 0);
    }
  }
}

}  // namespace
}  // namespace vb
