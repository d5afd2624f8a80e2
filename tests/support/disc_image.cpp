/*
 * Makes disc images in three ways. xorriso can be run over a staged file tree. ISO 9660 directory
 * records, volume descriptors and small whole images can be assembled byte by byte. An ISO image
 * can be wrapped as raw 2352-byte sectors in a BIN file, with a CUE sheet and audio tracks. Every
 * hand-made record builder calls iso_directory_record, place_bytes puts pieces at block offsets in
 * a growing image, and pattern_bytes supplies repeatable contents and default audio samples.
 */
#include "support/disc_image.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "common/little_endian.h"
#include "game_files/temp_dir.h"
#include "support/run_program.h"

namespace vb::test {

Bytes make_iso_image(const IsoSource& source) {
  const TempDir staging;
  const std::string tree = staging.make_dir("tree");
  for (const std::string& directory : source.directories) staging.make_dir("tree/" + directory);
  for (const IsoSourceFile& file : source.files) staging.write("tree/" + file.path, file.contents);
  const std::string output = staging / "image.iso";
  std::vector<std::string> arguments = {"xorriso", "-as", "mkisofs", "-input-charset", "utf-8", "-no-pad", "-quiet"};
  if (source.joliet) arguments.emplace_back("-J");
  arguments.insert(arguments.end(), {"-o", output, tree});
  // xorriso now and then dies by a signal on a loaded machine; a second run of the same
  // command succeeds, so a crash (not a refusal) is tried again.
  ProgramRun run = run_program(arguments, staging.path());
  // There are at most three runs in all, and only an exit status of -1 leads to another; any other
  // non-zero status throws at once.
  for (int attempt = 1; attempt < 3 && run.exit_status == -1; ++attempt) run = run_program(arguments, staging.path());
  if (run.exit_status != 0) throw std::runtime_error("xorriso failed: " + run.standard_error);
  return to_bytes(read_text_file(output));
}

Bytes pattern_bytes(std::size_t size, std::uint32_t seed) {
  Bytes bytes(size);
  // Mixes the seed into the start state; seed 0 starts at 12345.
  std::uint32_t state = seed * 2654435761u + 12345u;
  for (std::uint8_t& byte : bytes) {
    // One linear congruential step modulo 2^32 is taken per byte, and the byte is the top 8 bits
    // of the new state.
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return bytes;
}

Bytes iso_directory_record(const IsoRecordSpec& record) {
  const std::size_t identifier_length = record.identifier.size();
  // The length is 33 fixed bytes plus the identifier, plus one pad byte when that length is even:
  // "DATA" gives 33 + 4 + 1 = 38, and the one-byte {0} gives 34.
  const std::size_t length = 33 + identifier_length + (identifier_length % 2 == 0 ? 1 : 0);
  if (length > 255) throw std::invalid_argument("identifier too long");
  Bytes bytes(length, 0);
  bytes[0] = static_cast<std::uint8_t>(length);
  // The extent and the data length are each stored twice, little-endian then big-endian, as ISO
  // 9660 both-byte-order fields.
  store_u32le(&bytes[2], record.extent);
  for (int i = 0; i < 4; ++i) bytes[6 + i] = static_cast<std::uint8_t>(record.extent >> (24 - 8 * i));
  store_u32le(&bytes[10], record.data_length);
  for (int i = 0; i < 4; ++i) bytes[14 + i] = static_cast<std::uint8_t>(record.data_length >> (24 - 8 * i));
  bytes[25] = static_cast<std::uint8_t>((record.directory ? 0x02 : 0x00) | record.more_flags);
  bytes[26] = record.file_unit_size;
  bytes[27] = record.interleave_gap;
  store_u16le(&bytes[28], 1);
  bytes[32] = static_cast<std::uint8_t>(identifier_length);
  std::copy(record.identifier.begin(), record.identifier.end(), bytes.begin() + 33);
  return bytes;
}

Bytes iso_directory_records(const std::vector<IsoRecordSpec>& records) {
  Bytes bytes;
  for (const IsoRecordSpec& record : records) {
    const Bytes one = iso_directory_record(record);
    bytes.insert(bytes.end(), one.begin(), one.end());
  }
  return bytes;
}

Bytes iso_directory_blocks(const std::vector<IsoRecordSpec>& records) {
  constexpr std::size_t kBlock = 2048;
  Bytes bytes;
  for (const IsoRecordSpec& record : records) {
    const Bytes one = iso_directory_record(record);
    // A size exactly on a boundary gives a whole 2048 here, so a fresh block is never padded; with
    // 2030 bytes used, a 34-byte record has only 18 bytes of room, so 18 zeros are added and it
    // starts at 2048.
    const std::size_t room = kBlock - bytes.size() % kBlock;
    if (one.size() > room) bytes.resize(bytes.size() + room, 0);
    bytes.insert(bytes.end(), one.begin(), one.end());
  }
  // This rounds up to whole blocks; an empty list stays empty.
  bytes.resize((bytes.size() + kBlock - 1) / kBlock * kBlock, 0);
  return bytes;
}

Bytes iso_volume_descriptor(std::uint8_t type, std::uint16_t block_size, std::uint32_t root_extent,
                            std::uint32_t root_length) {
  Bytes bytes(2048, 0);
  bytes[0] = type;
  std::copy_n("CD001", 5, bytes.begin() + 1);
  bytes[6] = 1;
  // Only primary and supplementary descriptors get the block size (both byte orders, at offset
  // 128) and the root record at offset 156; other types keep only the header.
  if (type == 1 || type == 2) {
    store_u16le(&bytes[128], block_size);
    bytes[130] = static_cast<std::uint8_t>(block_size >> 8);
    bytes[131] = static_cast<std::uint8_t>(block_size);
    const Bytes root = iso_directory_record({{0}, root_extent, root_length, true});
    std::copy(root.begin(), root.end(), bytes.begin() + 156);
  }
  return bytes;
}

Bytes ucs2_identifier(std::u16string_view text) {
  Bytes bytes;
  for (const char16_t unit : text) {
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    bytes.push_back(static_cast<std::uint8_t>(unit));
  }
  return bytes;
}

void place_bytes(Bytes& image, std::uint64_t offset, const Bytes& piece) {
  // An offset past the end leaves a zero gap before the piece.
  if (image.size() < offset + piece.size()) image.resize(offset + piece.size(), 0);
  std::copy(piece.begin(), piece.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
}

Bytes iso_with_data_directory(const std::vector<IsoRecordSpec>& files, std::uint32_t data_block) {
  constexpr std::uint32_t kBlock = 2048;
  // The "." record starts with length 0 and is rewritten below; ".." points at the root in block
  // 18.
  std::vector<IsoRecordSpec> records = {{{0}, data_block, 0, true}, {{1}, 18, kBlock, true}};
  records.insert(records.end(), files.begin(), files.end());
  Bytes directory = iso_directory_blocks(records);
  const auto length = static_cast<std::uint32_t>(directory.size());
  // "." gives the directory's own length, known only now.
  const Bytes self = iso_directory_record({{0}, data_block, length, true});
  std::copy(self.begin(), self.end(), directory.begin());
  Bytes image;
  // The descriptors go at blocks 16 and 17 (the terminator), the root naming "DATA" at 18, and the
  // data directory at data_block; nothing is written between them, so those blocks stay zero for
  // the caller.
  place_bytes(image, 16 * kBlock, iso_volume_descriptor(1, kBlock, 18, kBlock));
  place_bytes(image, 17 * kBlock, iso_volume_descriptor(255, 0, 0, 0));
  place_bytes(image, 18 * kBlock,
              iso_directory_records(
                  {{{0}, 18, kBlock, true}, {{1}, 18, kBlock, true}, {to_bytes("DATA"), data_block, length, true}}));
  place_bytes(image, std::uint64_t{data_block} * kBlock, directory);
  return image;
}

Bytes overlapping_directory_blocks(std::uint32_t first_block, std::uint32_t count) {
  constexpr std::size_t kBlock = 2048;
  Bytes blocks(std::size_t{count} * kBlock, 0);
  // A one-letter name gives a 34-byte record; each block takes these until fewer than 34 bytes
  // remain, and those bytes stay zero.
  const Bytes filler = iso_directory_record({to_bytes("F"), 0, 0, false});
  for (std::uint32_t i = 0; i < count; ++i) {
    Bytes block;
    const auto append = [&](const Bytes& record) { block.insert(block.end(), record.begin(), record.end()); };
    if (i == 0) {
      append(iso_directory_record({{0}, first_block, count * 2048, true}));
      append(iso_directory_record({{1}, first_block, count * 2048, true}));
    }
    if (i + 1 < count) {
      std::string name = "D";
      name += std::to_string(i + 1);
      // With count 3, block 0 names D1 at first_block + 1 with 4096 bytes, block 1 names D2 with
      // 2048, and the last block names none.
      append(iso_directory_record({to_bytes(name), first_block + i + 1, (count - i - 1) * 2048, true}));
    }
    while (block.size() + filler.size() <= kBlock) append(filler);
    std::copy(block.begin(), block.end(), blocks.begin() + static_cast<std::ptrdiff_t>(i * kBlock));
  }
  return blocks;
}

std::string cue_time(std::uint32_t sector) {
  char text[16];
  // At 75 frames per second, sector 4575 is 61 seconds, written "01:01:00".
  std::snprintf(text, sizeof(text), "%02u:%02u:%02u", sector / 75 / 60, sector / 75 % 60, sector % 75);
  return text;
}

namespace {

// Two decimal digits are packed into one byte, for values 0 to 99: 59 becomes 0x59.
std::uint8_t bcd(std::uint32_t value) { return static_cast<std::uint8_t>((value / 10) << 4 | (value % 10)); }

// A raw data sector: sync, address, mode, (mode 2: sub-header), the 2048 data bytes, and
// error-correction bytes filled with a pattern the data never has.
void append_data_sector(Bytes& bin, const std::uint8_t* data, std::uint32_t sector, DataTrackMode mode) {
  const std::size_t start = bin.size();
  bin.resize(start + kRawSector, 0);
  std::uint8_t* raw = bin.data() + start;
  for (int i = 1; i <= 10; ++i) raw[i] = 0xFF;
  // Header addresses count 150 sectors (two seconds at 75 per second) before sector 0, so sector 0
  // is written as BCD 00:02:00.
  const std::uint32_t address = sector + 150;
  raw[12] = bcd(address / 75 / 60);
  raw[13] = bcd(address / 75 % 60);
  raw[14] = bcd(address % 75);
  raw[15] = mode == DataTrackMode::mode1 ? 1 : 2;
  const std::size_t data_offset = mode == DataTrackMode::mode1 ? 16 : 24;
  if (mode == DataTrackMode::mode2) {
    raw[18] = raw[22] = 0x08;  // form 1 data
  }
  std::copy_n(data, 2048, raw + data_offset);
  // Mode 1 leaves 288 trailing bytes (2064 to 2352), and mode 2 leaves 280.
  for (std::size_t i = data_offset + 2048; i < kRawSector; ++i) raw[i] = 0xEC;
}

}  // namespace

BinCueImage make_bin_cue(const Bytes& iso, DataTrackMode mode, const std::vector<AudioTrackSpec>& audio,
                         std::string_view bin_name, const std::vector<Bytes>& track_samples) {
  // The data track needs whole 2048-byte sectors; each one becomes one raw sector.
  if (iso.size() % 2048 != 0) throw std::invalid_argument("ISO size is not a multiple of 2048");
  BinCueImage image;
  image.cue = "FILE \"" + std::string(bin_name) + "\" BINARY\n";
  image.cue += mode == DataTrackMode::mode1 ? "  TRACK 01 MODE1/2352\n" : "  TRACK 01 MODE2/2352\n";
  image.cue += "    INDEX 01 00:00:00\n";
  std::uint32_t sector = 0;
  for (std::size_t offset = 0; offset < iso.size(); offset += 2048) {
    append_data_sector(image.bin, iso.data() + offset, sector++, mode);
  }
  for (std::size_t i = 0; i < audio.size(); ++i) {
    char number[8];
    std::snprintf(number, sizeof(number), "%02zu", i + 2);
    image.cue += "  TRACK " + std::string(number) + " AUDIO\n";
    if (audio[i].pregap_sectors > 0) {
      // With 20 data sectors and a 150-sector pregap, INDEX 00 is 00:00:20 and INDEX 01 is
      // 00:02:20.
      image.cue += "    INDEX 00 " + cue_time(sector) + "\n";
      // Quiet-looking but non-zero, so that a pregap copied by mistake shows.
      const Bytes pregap(std::size_t{audio[i].pregap_sectors} * kRawSector, 0x5A);
      image.bin.insert(image.bin.end(), pregap.begin(), pregap.end());
      sector += audio[i].pregap_sectors;
    }
    image.cue += "    INDEX 01 " + cue_time(sector) + "\n";
    const std::size_t size = std::size_t{audio[i].sectors} * kRawSector;
    // Given samples are cut or zero-padded to the track's size; a track without samples gets
    // pattern bytes seeded with its track number.
    Bytes payload = i < track_samples.size() ? track_samples[i] : pattern_bytes(size, static_cast<std::uint32_t>(i + 2));
    payload.resize(size, 0);
    image.bin.insert(image.bin.end(), payload.begin(), payload.end());
    image.audio_payloads.push_back(std::move(payload));
    sector += audio[i].sectors;
  }
  return image;
}

}  // namespace vb::test
