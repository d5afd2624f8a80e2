/*
 * Opens the game archive and builds its name index. The file's size is checked against the 8 GiB
 * cap, and the header's id and entry count are read. The entry table is then read in pieces of
 * 2048 entries. Each entry yields a size, an offset and a 12-byte name at byte 16, and it is kept
 * only when it lies inside the file. Each step logs its result or its failure, and the open handle
 * moves into the archive only when all of them succeed.
 */
#include "data/game_archive.h"

#include <algorithm>
#include <span>
#include <string>

#include "common/little_endian.h"
#include "common/number_format.h"
#include "common/quoted_name.h"
#include "data/console_log.h"

namespace vb {
namespace {

// 2048 entries of 32 bytes each, so each read is 64 KiB.
constexpr std::uint64_t kTablePieceSize = 2048 * kGameArchiveEntrySize;

void log_with_kind(ConsoleLog& log, std::string_view before, IoErrorKind kind, std::string_view after) {
  std::string line(before);
  line.append(io_error_name(kind));
  line.append(after);
  console_log_line(log, std::move(line));
}

// The raw name field cut after its last non-zero byte (zeros inside are kept).
std::string_view shown_name(const std::uint8_t* field) {
  std::size_t length = 12;
  while (length > 0 && field[length - 1] == 0) --length;
  return {reinterpret_cast<const char*>(field), length};
}

}  // namespace

std::optional<GameArchive> open_game_archive(std::string_view path, ConsoleLog& log) {
  IoResult<FileHandle> file = open_file_for_reading(path);
  if (!file) {
    log_with_kind(log, "Error opening game archive file: ", file.error(), "!");
    return std::nullopt;
  }
  const int fd = file->fd();
  const IoResult<std::uint64_t> size = file_size(fd);
  if (!size) {
    log_with_kind(log, "Error getting archive file size: ", size.error(), "!");
    return std::nullopt;
  }
  // Files over 8 GiB are refused here, before any header or entry is read.
  if (IoStatus fits = check_size_to_read(*size, kMaxGameArchiveSize); !fits) {
    log_with_kind(log, "Error opening game archive file: ", fits.error(), "!");
    return std::nullopt;
  }
  std::string line = "Game archive file has size ";
  append_u64_text(line, *size);
  line += " bytes.";
  console_log_line(log, std::move(line));

  std::uint8_t header[kGameArchiveHeaderSize];
  if (IoStatus read = read_exact(fd, header); !read) {
    log_with_kind(log, "Error reading archive header: ", read.error(), "!");
    return std::nullopt;
  }
  const std::uint32_t id = load_u32le(header);
  if (id != kGameArchiveId) {
    line = "Unexpected archive file ID, expected 1263882305, got ";
    append_u32_text(line, id);
    line += '!';
    console_log_line(log, std::move(line));
    return std::nullopt;
  }
  const std::uint32_t count = load_u32le(header + 4);
  line = "Game archive has ";
  append_u32_text(line, count);
  line += " files.";
  console_log_line(log, std::move(line));

  // 64-bit: the count cannot overflow the product.
  const std::uint64_t table_size = kGameArchiveEntrySize * count;
  // The table must fit after the header: a count of 1000 needs 32000 + 32 bytes.
  if (table_size + kGameArchiveHeaderSize > *size) {
    console_log_line(log, "Entry table size is bigger than archive file size!");
    return std::nullopt;
  }

  // A piece at a time, so that a count the file can hold (up to 8 GiB of zeros in a sparse
  // file) costs no more memory than the entries it yields.
  GameArchive archive;
  Bytes piece;
  // `done` advances by the bytes each piece actually holds. Because kTablePieceSize and table_size
  // are both multiples of 32, every piece holds whole entries.
  for (std::uint64_t done = 0; done < table_size; done += piece.size()) {
    piece.clear();
    const std::uint64_t length = std::min(kTablePieceSize, table_size - done);
    if (IoStatus read = read_bytes_appending(fd, static_cast<std::size_t>(length), piece); !read) {
      log_with_kind(log, "Error reading archive file headers: ", read.error(), "");
      return std::nullopt;
    }
    for (std::size_t at = 0; at < piece.size(); at += kGameArchiveEntrySize) {
      const std::uint8_t* entry = piece.data() + at;
      const std::uint32_t entry_size = load_u32le(entry);
      const std::uint32_t offset = load_u32le(entry + 4);
      const std::uint8_t* name = entry + 16;
      // The sum is taken in 64 bits, where it cannot wrap: offset 0xFFFFFFF0 with size 0x20 would
      // come to 0x10 in 32 bits and pass the check.
      if (std::uint64_t{offset} + entry_size > *size) {
        line = "File \"";
        append_escaped_name(line, shown_name(name));
        line += "\" is out of bounds!";
        console_log_line(log, std::move(line));
        continue;
      }
      // try_emplace leaves an existing key alone, so the first entry under an upper-cased name
      // wins and later duplicates are dropped silently.
      archive.entries.try_emplace(upper_short_file_name(std::span<const std::uint8_t, 12>(name, 12)),
                                  ArchiveEntry{offset, entry_size});
    }
  }
  archive.file = std::move(*file);
  return archive;
}

}  // namespace vb
