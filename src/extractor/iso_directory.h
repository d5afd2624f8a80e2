#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/io_result.h"

namespace vb {

// How a file's bytes lie in the image. Only a contiguous file is copied; the others are named
// so that they can be refused instead of copied wrong.
enum class IsoFileLayout : std::uint8_t {
  contiguous,
  // Several records of one name, each but the last flagged to go on in the next; the entry
  // stands for all of them.
  multi_extent,
  // Units of the file with gaps between them (a file unit size or an interleave gap).
  interleaved,
};

struct IsoDirectoryEntry {
  // UTF-8, without the version suffix.
  std::string name;
  bool is_directory = false;
  // Directories: first the files in record order, then the sub-directories in record order.
  std::vector<IsoDirectoryEntry> children;
  // Files: where the bytes lie in the image.
  std::uint64_t offset = 0;
  std::uint32_t size = 0;
  IsoFileLayout layout = IsoFileLayout::contiguous;
};

// Takes each line of a tree's read as it is met, so that none is held until the whole tree is
// read (a crafted image may give one for every record).
using IsoLineSink = std::function<void(std::string_view line)>;

// Asked before each record and each sub-directory whether the run is to stop; a crafted image
// may give a directory of millions of records.
using IsoStopCheck = std::function<bool()>;

// A crafted image may nest directories without end or point back at a parent; nesting
// deeper than this is not followed.
inline constexpr int kMaxIsoDirectoryDepth = 64;

// The children of one directory of an open image, read recursively. A directory whose
// extent was already read in this tree, or one nested deeper than kMaxIsoDirectoryDepth,
// is kept as an empty directory; so is one whose blocks overlap those of a directory already
// read, with a line for it. A damaged record (too short for its fixed part and one identifier
// byte, or with an identifier running past its end) ends the read of its directory with a line
// naming the directory by its path from the root ("/"); what was read before it stays. So no
// name is longer than its record allows. A stop asked for ends the read with interrupted. The
// two differ only in how identifiers are decoded.
IoResult<std::vector<IsoDirectoryEntry>> read_joliet_directory_tree(int image_fd, std::uint32_t block_size,
                                                                   std::uint32_t extent, std::uint32_t data_length,
                                                                   const IsoLineSink& log,
                                                                   const IsoStopCheck& stop_requested);
IoResult<std::vector<IsoDirectoryEntry>> read_primary_directory_tree(int image_fd, std::uint32_t block_size,
                                                                    std::uint32_t extent, std::uint32_t data_length,
                                                                    const IsoLineSink& log,
                                                                    const IsoStopCheck& stop_requested);

// Big-endian UCS-2 (a high surrogate joined with the unit after it) to UTF-8; unpaired
// surrogates become U+FFFD. The version suffix from the last ";" on is removed.
std::string decode_joliet_identifier(std::span<const std::uint8_t> identifier);
// Byte for byte, the version suffix from the last ";" on removed.
std::string decode_primary_identifier(std::span<const std::uint8_t> identifier);

}  // namespace vb
