#include "data/game_filesystem.h"

#include <utility>

namespace vb {

std::optional<std::string> find_loose_file(const LooseFileIndex& index, const ShortFileName& name) {
  const auto found = index.find(name);
  if (found == index.end()) return std::nullopt;
  return found->second;
}

std::optional<ArchiveEntry> find_archive_entry(const GameArchive& archive, const ShortFileName& name) {
  const auto found = archive.entries.find(name);
  if (found == archive.entries.end()) return std::nullopt;
  return found->second;
}

namespace {

// Looks the name up in the archive and positions the archive file at its first byte.
IoResult<ArchiveEntry> seek_archive_entry(GameFilesystem& files, const ShortFileName& name) {
  if (!files.archive) return IoErrorKind::not_found;
  const std::optional<ArchiveEntry> entry = find_archive_entry(*files.archive, name);
  if (!entry) return IoErrorKind::not_found;
  if (IoStatus seek = seek_file(files.archive->file.fd(), entry->offset); !seek) return seek.error();
  return *entry;
}

}  // namespace

IoResult<Bytes> read_resource(GameFilesystem& files, const ShortFileName& name, std::uint64_t max_size) {
  if (const std::optional<std::string> path = find_loose_file(files.loose_files, name)) {
    // A loose file that cannot be read, or is too big for its kind, leaves the archive's copy
    // to serve.
    IoResult<Bytes> bytes = read_whole_file(*path, max_size);
    if (bytes) return bytes;
  }
  const IoResult<ArchiveEntry> entry = seek_archive_entry(files, name);
  if (!entry) return entry.error();
  if (IoStatus fits = check_size_to_read(entry->size, max_size); !fits) return fits.error();
  Bytes bytes;
  if (entry->size == 0) return bytes;
  // The entry was checked against the archive's size when the archive was opened.
  if (IoStatus read = read_bytes_appending(files.archive->file.fd(), entry->size, bytes); !read) {
    return read.error();
  }
  return bytes;
}

namespace {

// The readers check counts only against the bytes a file holds, and a huge (sparse) file holds
// enough for any count: past the limit it is not read at all.
IoResult<FileHandle> open_loose_stream(const std::string& path) {
  IoResult<FileHandle> file = open_file_for_reading(path);
  if (!file) return file;
  const IoResult<std::uint64_t> size = file_size(file->fd());
  if (!size) return size.error();
  if (IoStatus fits = check_size_to_read(*size, kMaxStreamedGameFileSize); !fits) return fits.error();
  return file;
}

}  // namespace

IoResult<GameFileStream> open_game_file_stream(GameFilesystem& files, const ShortFileName& name) {
  if (const std::optional<std::string> path = find_loose_file(files.loose_files, name)) {
    IoResult<FileHandle> file = open_loose_stream(*path);
    if (file) return GameFileStream::loose(std::move(*file));
  }
  const IoResult<ArchiveEntry> entry = seek_archive_entry(files, name);
  if (!entry) return entry.error();
  if (IoStatus fits = check_size_to_read(entry->size, kMaxStreamedGameFileSize); !fits) return fits.error();
  return GameFileStream::in_archive(files.archive->file.fd(), entry->size);
}

}  // namespace vb
