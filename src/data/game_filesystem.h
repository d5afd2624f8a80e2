#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "common/file_handle.h"
#include "common/file_io.h"
#include "common/io_result.h"
#include "common/short_file_name.h"
#include "data/game_file_source.h"

namespace vb {

struct ConsoleLog;

struct ArchiveEntry {
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
};

// The open main.hal and the entries that lie within it; the first entry of a name wins.
struct GameArchive {
  FileHandle file;
  std::unordered_map<ShortFileName, ArchiveEntry, ShortFileNameHash> entries;
};

// ShortFileName -> full path of a loose file anywhere below the game directory; the first
// file met in the walk keeps a key.
using LooseFileIndex = std::unordered_map<ShortFileName, std::string, ShortFileNameHash>;

// The game directory with its loose files and archive. Created once at start-up; used on the
// main thread only. All archive reads share the archive file and its position, so a reader
// must finish its seek and reads before anyone else reads through the record.
struct GameFilesystem {
  std::string game_directory;
  std::optional<GameArchive> archive;
  LooseFileIndex loose_files;
};

std::optional<std::string> find_loose_file(const LooseFileIndex& index, const ShortFileName& name);
std::optional<ArchiveEntry> find_archive_entry(const GameArchive& archive, const ShortFileName& name);

// Limits of the game files read whole, far above any real file of their kind; the large ones
// (maps, models, pictures, sounds) are streamed instead.
inline constexpr std::uint64_t kMaxTextResourceSize = std::uint64_t{8} << 20;  // the tables, entity descriptions
inline constexpr std::uint64_t kMaxFontResourceSize = std::uint64_t{1} << 20;  // the font: 256 glyphs of 8 bytes
// The streamed ones (maps, models, pictures, sounds, cut-scenes): the game fits on a CD, so none
// comes near.
inline constexpr std::uint64_t kMaxStreamedGameFileSize = std::uint64_t{1} << 30;

// The whole file: the loose file first; when it is missing, cannot be read or holds more than
// max_size bytes, the archive's copy, which past max_size is refused with out_of_memory.
IoResult<Bytes> read_resource(GameFilesystem& files, const ShortFileName& name, std::uint64_t max_size);

// An open game file positioned at its first byte: the loose file (owned) or the archive file
// (borrowed; valid while the GameFilesystem lives and nobody else reads through it) with the
// entry's size as the end of the game file.
class GameFileStream {
 public:
  static GameFileStream loose(FileHandle file) { return GameFileStream(std::move(file), kNoFile, kToEndOfFile); }
  static GameFileStream in_archive(int archive_fd, std::uint32_t entry_size) {
    return GameFileStream(FileHandle(), archive_fd, entry_size);
  }

  // What the readers decode from.
  GameFileSource source() const { return {owned_.is_open() ? owned_.fd() : archive_fd_, byte_limit_}; }
  bool is_loose() const { return owned_.is_open(); }

 private:
  GameFileStream(FileHandle owned, int archive_fd, std::uint64_t byte_limit)
      : owned_(std::move(owned)), archive_fd_(archive_fd), byte_limit_(byte_limit) {}
  FileHandle owned_;
  int archive_fd_ = kNoFile;
  std::uint64_t byte_limit_ = kToEndOfFile;
};

// Stream access: the loose file opened read-only; when it is missing, cannot be opened or holds
// more than kMaxStreamedGameFileSize bytes, the archive file seeked to the entry, whose size ends
// the game file (an entry past the limit fails with out_of_memory); otherwise not_found.
IoResult<GameFileStream> open_game_file_stream(GameFilesystem& files, const ShortFileName& name);

}  // namespace vb
