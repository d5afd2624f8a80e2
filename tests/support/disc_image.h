#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_io.h"

namespace vb::test {

// ---- ISO 9660 images made by xorriso ----

struct IsoSourceFile {
  std::string path;  // relative, "/"-separated, UTF-8
  Bytes contents;
};

struct IsoSource {
  std::vector<IsoSourceFile> files;
  std::vector<std::string> directories;  // empty directories to add
  bool joliet = true;
};

// The image that `xorriso -as mkisofs` makes of the tree (with -J when joliet is set).
Bytes make_iso_image(const IsoSource& source);

// Deterministic bytes that differ between seeds, for file contents and samples.
Bytes pattern_bytes(std::size_t size, std::uint32_t seed);

// ---- Hand-made ISO 9660 pieces, for images no tool would write ----

struct IsoRecordSpec {
  Bytes identifier;
  std::uint32_t extent = 0;
  std::uint32_t data_length = 0;
  bool directory = false;
  // Flag bits beside the directory bit (0x80: the file goes on in the next record), and the
  // interleaving fields, non-zero for an interleaved file.
  std::uint8_t more_flags = 0;
  std::uint8_t file_unit_size = 0;
  std::uint8_t interleave_gap = 0;
};

// One directory record, padded after an even-length identifier.
Bytes iso_directory_record(const IsoRecordSpec& record);
// The records one after another.
Bytes iso_directory_records(const std::vector<IsoRecordSpec>& records);
// The records of a directory laid into 2048-byte blocks in order: one that would cross a block's
// end starts the next block, the rest of the block left zero.
Bytes iso_directory_blocks(const std::vector<IsoRecordSpec>& records);
// A primary (1) or supplementary (2) volume descriptor, or the set terminator (255).
Bytes iso_volume_descriptor(std::uint8_t type, std::uint16_t block_size, std::uint32_t root_extent,
                            std::uint32_t root_length);
// Big-endian UCS-2 of a UTF-16 text.
Bytes ucs2_identifier(std::u16string_view text);
// Writes the piece at the offset, growing the image with zeros as needed.
void place_bytes(Bytes& image, std::uint64_t offset, const Bytes& piece);
// An image of one primary volume: the root at block 18 holds only the disc's "DATA" directory,
// which begins at data_block (19 or later) with "." and "..", then the files' records. The blocks
// from 19 up to data_block are the caller's, for the files' bytes; the image ends with the
// directory.
Bytes iso_with_data_directory(const std::vector<IsoRecordSpec>& files, std::uint32_t data_block);

// The 2048-byte blocks of a directory that spans count blocks from first_block, in which
// every block names, as directory "D" and the block's number after the first, the next block
// and all after it: each named directory overlaps all the others. The first block opens with
// "." and ".."; the rest of each block is filled with file records named "F".
Bytes overlapping_directory_blocks(std::uint32_t first_block, std::uint32_t count);

// ---- Raw CD images (BIN/CUE) ----

enum class DataTrackMode { mode1, mode2 };

struct AudioTrackSpec {
  std::uint32_t pregap_sectors = 0;  // INDEX 00 sectors before the track's INDEX 01
  std::uint32_t sectors = 0;
};

struct BinCueImage {
  Bytes bin;
  std::string cue;
  // The samples of each audio track from its INDEX 01 to the next track's INDEX 00.
  std::vector<Bytes> audio_payloads;
};

inline constexpr std::uint32_t kRawSector = 2352;

// Track 1 is the ISO image as raw MODE1/2352 or MODE2/2352 (form 1) sectors, then the
// audio tracks, each with its pregap; the sheet names the BIN file bin_name. Audio track i
// holds track_samples[i] when that is given (cut or padded with zeros to its sectors), else
// pattern bytes.
BinCueImage make_bin_cue(const Bytes& iso, DataTrackMode mode, const std::vector<AudioTrackSpec>& audio,
                         std::string_view bin_name, const std::vector<Bytes>& track_samples = {});

// "mm:ss:ff" of a sector number.
std::string cue_time(std::uint32_t sector);

}  // namespace vb::test
