#include "extractor/iso_directory.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <map>
#include <unordered_set>

#include "common/little_endian.h"
#include "common/quoted_name.h"
#include "common/utf8.h"

namespace vb {
namespace {

constexpr std::size_t kRecordFixedPart = 33;
constexpr std::size_t kReadAhead = 65536;

// Serves the small record reads of a directory from one larger read of the image. The read
// ahead stops at the end of the directory being read, so that many small directories cost no
// more than their own blocks.
class ImageWindow {
 public:
  explicit ImageWindow(int fd) : fd_(fd) {}

  IoResult<std::span<const std::uint8_t>> bytes_at(std::uint64_t offset, std::size_t n, std::uint64_t ahead_end) {
    if (offset < start_ || offset + n > start_ + buffer_.size()) {
      const std::uint64_t ahead = ahead_end > offset ? std::min<std::uint64_t>(ahead_end - offset, kReadAhead) : 0;
      if (IoStatus status = fill(offset, n, std::max<std::size_t>(n, static_cast<std::size_t>(ahead))); !status) {
        return status.error();
      }
    }
    return std::span<const std::uint8_t>(buffer_.data() + (offset - start_), n);
  }

 private:
  // Reads up to wanted bytes as far as the image goes; only the n bytes asked for must be there.
  IoStatus fill(std::uint64_t offset, std::size_t n, std::size_t wanted) {
    buffer_.resize(wanted);
    start_ = offset;
    std::size_t have = 0;
    while (have < buffer_.size()) {
      const ssize_t got = ::pread(fd_, buffer_.data() + have, buffer_.size() - have,
                                  static_cast<off_t>(offset + have));
      if (got > 0) {
        have += static_cast<std::size_t>(got);
      } else if (got == 0) {
        break;
      } else if (errno != EINTR) {
        if (have >= n) break;
        buffer_.clear();
        return io_error_from_errno(errno);
      }
    }
    buffer_.resize(have);
    if (have < n) return IoErrorKind::unexpected_end_of_file;
    return {};
  }

  int fd_;
  std::uint64_t start_ = 0;
  std::vector<std::uint8_t> buffer_;
};

using DecodeIdentifier = std::string (*)(std::span<const std::uint8_t>);

struct TreeReader {
  ImageWindow window;
  std::uint32_t block_size;
  DecodeIdentifier decode;
  const IsoLineSink& log;
  const IsoStopCheck& stop_requested;
  // The path of the directory being read: its names from the root, each after a "/"; empty
  // for the root. One string for the whole read, grown and cut back around each directory.
  std::string path;
  std::unordered_set<std::uint32_t> read_extents;
  // The blocks read as directory data: first block to end block, none overlapping another.
  // A directory is read only when its blocks are all new, so no block is read twice however
  // many directories name it.
  std::map<std::uint64_t, std::uint64_t> read_blocks;
};

struct BlockRange {
  std::uint64_t first;
  std::uint64_t end;
};

BlockRange blocks_of(const TreeReader& reader, std::uint32_t extent, std::uint32_t data_length) {
  return {extent, extent + (std::uint64_t{data_length} + reader.block_size - 1) / reader.block_size};
}

bool overlaps_blocks_read(const TreeReader& reader, BlockRange range) {
  if (range.first == range.end) return false;
  auto after = reader.read_blocks.lower_bound(range.end);
  if (after == reader.read_blocks.begin()) return false;
  return std::prev(after)->second > range.first;
}

struct PendingDirectory {
  std::string name;
  std::uint32_t extent;
  std::uint32_t data_length;
};

constexpr std::uint8_t kDirectoryFlag = 0x02;
constexpr std::uint8_t kGoesOnFlag = 0x80;

IsoFileLayout layout_of(std::span<const std::uint8_t> fixed) {
  if ((fixed[25] & kGoesOnFlag) != 0) return IsoFileLayout::multi_extent;
  if (fixed[26] != 0 || fixed[27] != 0) return IsoFileLayout::interleaved;
  return IsoFileLayout::contiguous;
}

IoResult<std::vector<IsoDirectoryEntry>> read_directory(TreeReader& reader, std::uint32_t extent,
                                                        std::uint32_t data_length, int depth) {
  reader.read_extents.insert(extent);
  if (const BlockRange range = blocks_of(reader, extent, data_length); range.first != range.end) {
    reader.read_blocks.emplace(range.first, range.end);
  }
  const std::uint64_t base = std::uint64_t{extent} * reader.block_size;
  const std::uint64_t end = base + data_length;
  std::vector<IsoDirectoryEntry> children;
  std::vector<PendingDirectory> directories;
  std::uint64_t consumed = 0;
  int record_count = 0;
  // The last file child was flagged to go on in the next record.
  bool file_goes_on = false;
  while (consumed < data_length) {
    if (reader.stop_requested()) return IoErrorKind::interrupted;
    IoResult<std::span<const std::uint8_t>> fixed = reader.window.bytes_at(base + consumed, kRecordFixedPart, end);
    if (!fixed) return fixed.error();
    const std::uint8_t record_length = (*fixed)[0];
    if (record_length == 0) {
      // The rest of this logical block is unused.
      consumed = (consumed / reader.block_size + 1) * reader.block_size;
      continue;
    }
    const std::uint8_t identifier_length = (*fixed)[32];
    // Past a damaged record nothing tells where the next one begins, and its identifier must
    // not be read out of the records after it.
    if (record_length <= kRecordFixedPart || kRecordFixedPart + identifier_length > record_length) {
      reader.log("Skipping the rest of directory " + quoted_name(reader.path.empty() ? "/" : reader.path) +
                 ", a record in it is damaged!");
      break;
    }
    const std::uint32_t child_extent = load_u32le(fixed->data() + 2);
    const std::uint32_t child_length = load_u32le(fixed->data() + 10);
    const bool is_directory = ((*fixed)[25] & kDirectoryFlag) != 0;
    const IsoFileLayout layout = layout_of(*fixed);
    IoResult<std::span<const std::uint8_t>> identifier =
        reader.window.bytes_at(base + consumed + kRecordFixedPart, identifier_length, end);
    if (!identifier) return identifier.error();
    std::string name = reader.decode(*identifier);
    consumed += record_length;
    ++record_count;
    if (is_directory) {
      // The first two records are "." and "..", whatever their identifiers say.
      if (record_count > 2) directories.push_back({std::move(name), child_extent, child_length});
      file_goes_on = false;
    } else if (file_goes_on && children.back().name == name) {
      // A further extent of the file before: one entry stands for them all.
      file_goes_on = layout == IsoFileLayout::multi_extent;
    } else {
      IsoDirectoryEntry file;
      file.name = std::move(name);
      file.offset = std::uint64_t{child_extent} * reader.block_size;
      file.size = child_length;
      file.layout = layout;
      children.push_back(std::move(file));
      file_goes_on = layout == IsoFileLayout::multi_extent;
    }
  }
  for (PendingDirectory& pending : directories) {
    if (reader.stop_requested()) return IoErrorKind::interrupted;
    IsoDirectoryEntry directory;
    directory.name = std::move(pending.name);
    directory.is_directory = true;
    // A directory already read, or nested too deep, stays empty without a word.
    if (depth < kMaxIsoDirectoryDepth && !reader.read_extents.contains(pending.extent)) {
      if (overlaps_blocks_read(reader, blocks_of(reader, pending.extent, pending.data_length))) {
        reader.log("Skipping directory " + quoted_name(directory.name) + ", its records overlap another directory!");
      } else {
        const std::size_t parent_length = reader.path.size();
        reader.path += '/';
        reader.path += directory.name;
        IoResult<std::vector<IsoDirectoryEntry>> grandchildren =
            read_directory(reader, pending.extent, pending.data_length, depth + 1);
        reader.path.resize(parent_length);
        if (!grandchildren) return grandchildren.error();
        directory.children = std::move(grandchildren).value();
      }
    }
    children.push_back(std::move(directory));
  }
  return children;
}

IoResult<std::vector<IsoDirectoryEntry>> read_tree(int image_fd, std::uint32_t block_size,
                                                   std::uint32_t extent, std::uint32_t data_length,
                                                   DecodeIdentifier decode, const IsoLineSink& log,
                                                   const IsoStopCheck& stop_requested) {
  // Any other size is not a valid image, and zero would never advance past an unused block.
  if (block_size != 512 && block_size != 1024 && block_size != 2048) return IoErrorKind::other;
  TreeReader reader{ImageWindow(image_fd), block_size, decode, log, stop_requested, {}, {}, {}};
  return read_directory(reader, extent, data_length, 0);
}

void remove_version(std::string& name) {
  const std::size_t semicolon = name.rfind(';');
  if (semicolon != std::string::npos) name.resize(semicolon);
}

}  // namespace

std::string decode_joliet_identifier(std::span<const std::uint8_t> identifier) {
  constexpr std::uint32_t kReplacement = 0xFFFD;
  const std::size_t units = identifier.size() / 2;
  const auto unit = [&](std::size_t i) {
    return static_cast<std::uint32_t>(identifier[2 * i] << 8 | identifier[2 * i + 1]);
  };
  std::string name;
  for (std::size_t i = 0; i < units; ++i) {
    const std::uint32_t u = unit(i);
    if (u >= 0xD800 && u < 0xDC00) {
      if (i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) < 0xE000) {
        append_utf8(name, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
        ++i;
      } else {
        append_utf8(name, kReplacement);
      }
    } else if (u >= 0xDC00 && u < 0xE000) {
      append_utf8(name, kReplacement);
    } else {
      append_utf8(name, u);
    }
  }
  remove_version(name);
  return name;
}

std::string decode_primary_identifier(std::span<const std::uint8_t> identifier) {
  std::string name(identifier.begin(), identifier.end());
  remove_version(name);
  return name;
}

IoResult<std::vector<IsoDirectoryEntry>> read_joliet_directory_tree(int image_fd, std::uint32_t block_size,
                                                                   std::uint32_t extent, std::uint32_t data_length,
                                                                   const IsoLineSink& log,
                                                                   const IsoStopCheck& stop_requested) {
  return read_tree(image_fd, block_size, extent, data_length, decode_joliet_identifier, log, stop_requested);
}

IoResult<std::vector<IsoDirectoryEntry>> read_primary_directory_tree(int image_fd, std::uint32_t block_size,
                                                                    std::uint32_t extent, std::uint32_t data_length,
                                                                    const IsoLineSink& log,
                                                                    const IsoStopCheck& stop_requested) {
  return read_tree(image_fd, block_size, extent, data_length, decode_primary_identifier, log, stop_requested);
}

}  // namespace vb
