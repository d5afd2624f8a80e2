/*
 * Lays out a WAV image field by field in little-endian order straight from the spec, so tests can
 * give odd tags, sizes or chunks. The RIFF size is written as zero first and patched at the end to
 * the total length minus 8, the tag and the size field. Byte rate and block align come from the
 * spec: 22050 Hz, 1 channel and 16 bits give 44100 and 2.
 */
#include "game_files/wav_writer.h"

#include "common/little_endian.h"

namespace vb::test {
namespace {

void append_tag(Bytes& out, const std::string& tag) { out.insert(out.end(), tag.begin(), tag.end()); }

}  // namespace

Bytes write_wav_file(const WavFileSpec& spec) {
  Bytes out;
  append_tag(out, spec.riff);
  append_u32le(out, 0);
  append_tag(out, spec.wave_fmt);
  append_u32le(out, spec.format_size);
  append_u16le(out, spec.format_tag);
  append_u16le(out, spec.channels);
  append_u32le(out, spec.sample_rate);
  append_u32le(out, spec.sample_rate * spec.channels * (spec.bits / 8u));
  append_u16le(out, static_cast<std::uint16_t>(spec.channels * (spec.bits / 8u)));
  append_u16le(out, spec.bits);
  // A format_size below 16 still writes the full 16-byte block, so the declared and actual sizes
  // then differ.
  if (spec.format_size > 16) out.resize(out.size() + (spec.format_size - 16), 0);
  for (const auto& [id, contents] : spec.chunks_before_data) {
    append_tag(out, id);
    append_u32le(out, static_cast<std::uint32_t>(contents.size()));
    out.insert(out.end(), contents.begin(), contents.end());
  }
  append_tag(out, spec.data_id);
  // A given data_size is declared while all of data is still appended, so the two can disagree.
  append_u32le(out, spec.data_size.value_or(static_cast<std::uint32_t>(spec.data.size())));
  out.insert(out.end(), spec.data.begin(), spec.data.end());
  store_u32le(out.data() + 4, static_cast<std::uint32_t>(out.size() - 8));
  return out;
}

}  // namespace vb::test
