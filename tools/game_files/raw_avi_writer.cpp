/*
 * Writes a minimal uncompressed RIFF AVI for tests. The helpers build chunks and LIST chunks into
 * byte buffers, and append_headers assembles the hdrl list with the main header and one video and
 * one audio stream. write_raw_avi builds one picture and one silent audio chunk and repeats them
 * for each picture to form the movi body. It writes the header part first, extends the file with
 * zeros to where the body starts, and then appends the body. This lets an optional leading audio
 * chunk's contents be left unwritten.
 */
#include "game_files/raw_avi_writer.h"

#include <unistd.h>

#include <fstream>
#include <string_view>

#include "common/file_io.h"
#include "common/little_endian.h"

namespace vb::test {
namespace {

void append_tag(Bytes& out, std::string_view tag) { out.insert(out.end(), tag.begin(), tag.end()); }

// A chunk's header, its contents and the pad byte that keeps the next chunk even.
void append_chunk(Bytes& out, std::string_view tag, const Bytes& contents) {
  append_tag(out, tag);
  append_u32le(out, static_cast<std::uint32_t>(contents.size()));
  out.insert(out.end(), contents.begin(), contents.end());
  if (contents.size() % 2 != 0) out.push_back(0);
}

// A LIST chunk: its kind, then its contents (chunks, always of even size).
void append_list(Bytes& out, std::string_view kind, const Bytes& contents) {
  append_tag(out, "LIST");
  // The LIST size counts the kind tag and the contents, but not the eight-byte LIST header.
  append_u32le(out, static_cast<std::uint32_t>(kind.size() + contents.size()));
  append_tag(out, kind);
  out.insert(out.end(), contents.begin(), contents.end());
}

Bytes stream_header(std::string_view type, std::uint32_t scale, std::uint32_t rate, std::uint32_t length,
                    std::uint16_t right, std::uint16_t bottom) {
  // A stream header is 56 bytes: the type, eleven words, and four 16-bit frame-rectangle values.
  // rate / scale is the rate per second.
  Bytes out(type.begin(), type.end());
  append_u32le(out, 0);  // handler
  append_u32le(out, 0);  // flags
  append_u32le(out, 0);  // priority, language
  append_u32le(out, 0);  // initial frames
  append_u32le(out, scale);
  append_u32le(out, rate);
  append_u32le(out, 0);  // start
  append_u32le(out, length);
  append_u32le(out, 0);           // suggested buffer size
  append_u32le(out, 0xffffffff);  // quality
  append_u32le(out, 0);           // sample size
  append_u16le(out, 0);
  append_u16le(out, 0);
  append_u16le(out, right);
  append_u16le(out, bottom);
  return out;
}

void append_headers(Bytes& out, const RawAviSpec& spec, std::uint32_t picture_bytes) {
  Bytes main;
  // The first word is microseconds per frame, so 15 fps gives 66666. Then come the total frames, 2
  // streams, and the width and height.
  for (const std::uint32_t value : {1000000 / spec.fps, 0u, 0u, 0u, spec.pictures, 0u, 2u, 0u, spec.width,
                                    spec.height, 0u, 0u, 0u, 0u}) {
    append_u32le(main, value);
  }
  Bytes bitmap;
  // This is a 40-byte bitmap header: one plane, 24 bits, compression 0 and the picture's byte
  // size.
  for (const std::uint32_t value : {40u, spec.width, spec.height}) append_u32le(bitmap, value);
  append_u16le(bitmap, 1);
  append_u16le(bitmap, 24);
  for (const std::uint32_t value : {0u, picture_bytes, 0u, 0u, 0u, 0u}) append_u32le(bitmap, value);
  Bytes wave;
  // The format tag 1 is PCM. The block is 2 bytes per channel, so stereo gives 4 and 22050 Hz then
  // gives 88200 bytes per second.
  const auto block = static_cast<std::uint16_t>(2 * spec.channels);
  append_u16le(wave, 1);
  append_u16le(wave, spec.channels);
  append_u32le(wave, spec.sample_rate);
  append_u32le(wave, spec.sample_rate * block);
  append_u16le(wave, block);
  append_u16le(wave, 16);

  Bytes video;
  append_chunk(video, "strh",
               stream_header("vids", 1, spec.fps, spec.pictures, static_cast<std::uint16_t>(spec.width),
                             static_cast<std::uint16_t>(spec.height)));
  append_chunk(video, "strf", bitmap);
  Bytes audio;
  // The audio stream's rate is the sample rate, with its length left 0.
  append_chunk(audio, "strh", stream_header("auds", 1, spec.sample_rate, 0, 0, 0));
  append_chunk(audio, "strf", wave);
  Bytes all;
  append_chunk(all, "avih", main);
  append_list(all, "strl", video);
  append_list(all, "strl", audio);
  append_list(out, "hdrl", all);
}

}  // namespace

bool write_raw_avi(const std::string& path, const RawAviSpec& spec) {
  // Rows bottom first, each padded to 4 bytes, pixels as blue, green, red.
  const std::uint32_t row_bytes = (spec.width * 3 + 3) / 4 * 4;
  Bytes picture(std::size_t{row_bytes} * spec.height, 0);
  for (std::uint32_t row = 0; row < spec.height; ++row) {
    // Rows are stored bottom first, so rows below height / 2 are the bottom half. With an odd
    // height the middle row goes to the top colour.
    const std::uint32_t rgb = row < spec.height / 2 ? 0x0000ff : spec.top;  // the bottom half first
    for (std::uint32_t x = 0; x < spec.width; ++x) {
      std::uint8_t* pixel = picture.data() + std::size_t{row} * row_bytes + std::size_t{x} * 3;
      pixel[0] = static_cast<std::uint8_t>(rgb);
      pixel[1] = static_cast<std::uint8_t>(rgb >> 8);
      pixel[2] = static_cast<std::uint8_t>(rgb >> 16);
    }
  }
  // One picture's worth of 16-bit samples: 22050 / 15 = 1470 samples × 2 bytes × 2 channels = 5880
  // bytes.
  const Bytes sound(std::size_t{spec.sample_rate} / spec.fps * 2 * spec.channels, 0);
  Bytes body;
  for (std::uint32_t i = 0; i < spec.pictures; ++i) {
    append_chunk(body, "00db", picture);
    append_chunk(body, "01wb", sound);
  }

  // The leading chunk's size is rounded up to even, like append_chunk's pad byte.
  const std::uint32_t hole = spec.leading_audio_bytes + spec.leading_audio_bytes % 2;
  Bytes head;
  append_tag(head, "RIFF");
  append_u32le(head, 0);
  append_tag(head, "AVI ");
  append_headers(head, spec, static_cast<std::uint32_t>(picture.size()));
  append_tag(head, "LIST");
  // The movi size is 4 for its tag, plus 8 + hole when a leading chunk exists, plus the body.
  append_u32le(head, static_cast<std::uint32_t>(4 + (spec.leading_audio_bytes != 0 ? 8 + hole : 0) + body.size()));
  append_tag(head, "movi");
  if (spec.leading_audio_bytes != 0) {
    append_tag(head, "01wb");
    append_u32le(head, spec.leading_audio_bytes);
  }
  // The file offset at which the interleaved body starts, just past the leading chunk's contents.
  const std::uint64_t body_at = head.size() + std::uint64_t{spec.leading_audio_bytes != 0 ? hole : 0};
  // The RIFF size is the whole file length minus the eight-byte RIFF header.
  store_u32le(head.data() + 4, static_cast<std::uint32_t>(body_at + body.size() - 8));
  // Extending the file with truncate leaves the leading chunk's contents as zeros without writing
  // them.
  if (!write_whole_file(path, head) || ::truncate(path.c_str(), static_cast<off_t>(body_at)) != 0) return false;
  // Append mode places the body right after the zero-filled region.
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace vb::test
