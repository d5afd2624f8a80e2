#include "extractor/cue_extraction.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <vector>

#include "common/file_handle.h"
#include "common/file_io.h"
#include "common/log_line.h"
#include "common/quoted_name.h"
#include "extractor/cue_sheet.h"
#include "extractor/detail/byte_copy.h"
#include "extractor/detail/message_text.h"
#include "extractor/detail/output_file.h"
#include "extractor/detail/stop_signal.h"
#include "extractor/detail/written_file.h"
#include "extractor/iso_extraction.h"
#include "extractor/track_wav_header.h"

namespace vb {
namespace {

using detail::with_error;
using detail::WrittenFile;

constexpr std::uint32_t kDataSectorSize = 2048;
// About 256 KiB of raw sectors per read, which stays in a core's cache until it is written.
constexpr std::size_t kSectorsPerPiece = 112;
constexpr char kDataTrackFile[] = "track1.iso";

IoResult<Bytes> read_cue_text(std::string_view path) {
  IoResult<FileHandle> file = open_file_for_reading(path);
  if (!file) return file.error();
  const IoResult<std::uint64_t> size = file_size(file->fd());
  if (!size) return size.error();
  // A larger sheet is refused by the parser; one byte over the limit is enough to tell.
  const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(*size, kMaxCueSheetSize + 1));
  Bytes bytes;
  if (IoStatus status = read_bytes_appending(file->fd(), wanted, bytes); !status) return status.error();
  return bytes;
}

using detail::CopyStatus;

CopyStatus write_audio_track(int bin_fd, std::uint32_t start, std::uint32_t end, int out_fd) {
  const std::uint32_t sectors = end - start;  // at most kMaxTrackWavSectors
  const auto header = make_track_wav_header(sectors * kRawSectorSize);
  if (IoStatus status = write_all(out_fd, header); !status) return {.output = status};
  return detail::copy_file_bytes(bin_fd, std::uint64_t{start} * kRawSectorSize, out_fd,
                                 std::uint64_t{sectors} * kRawSectorSize);
}

// Each sector's user data goes from the raw piece straight into the track file, the runs of a
// piece gathered into one write instead of being copied together first. Writing from a mapping
// of the BIN, instead of from a piece that stays in the processor's cache, measured several
// times slower.
CopyStatus write_data_track(int bin_fd, std::uint32_t start, std::uint32_t end, std::size_t data_offset,
                            int out_fd) {
  std::vector<std::uint8_t> raw(kSectorsPerPiece * kRawSectorSize);
  std::array<iovec, kSectorsPerPiece> runs{};
  for (std::uint32_t sector = start; sector < end;) {
    if (detail::stop_signal() != 0) return detail::interrupted_copy();
    const std::size_t count = std::min<std::size_t>(kSectorsPerPiece, end - sector);
    const std::span<std::uint8_t> piece(raw.data(), count * kRawSectorSize);
    if (IoStatus status = detail::read_exact_at(bin_fd, std::uint64_t{sector} * kRawSectorSize, piece); !status) {
      return {.input = status};
    }
    for (std::size_t i = 0; i < count; ++i) {
      runs[i] = {.iov_base = raw.data() + i * kRawSectorSize + data_offset, .iov_len = kDataSectorSize};
    }
    if (IoStatus status = detail::write_all_gathered(out_fd, std::span(runs.data(), count)); !status) {
      return {.output = status};
    }
    sector += static_cast<std::uint32_t>(count);
  }
  return {};
}

std::string track_file_name(const CueTrack& track) {
  return "track" + std::to_string(track.number) + (track.mode == TrackMode::audio ? ".wav" : ".iso");
}

bool has_start(const CueTrack& track) {
  const auto is_start = [](const CueIndex& index) { return index.number == 1; };
  return std::any_of(track.indexes.begin(), track.indexes.end(), is_start);
}

std::vector<WrittenFile>::iterator find_written(std::vector<WrittenFile>& written, const std::string& name) {
  return std::find_if(written.begin(), written.end(), [&](const WrittenFile& file) { return file.path == name; });
}

// Only a track file this run wrote may be replaced; anything else under its name is the
// user's, and is refused before the track is written, or at the commit when it appeared since.
CopyStatus write_track(int bin_fd, const CueTrack& track, std::uint32_t start, std::uint32_t end,
                       const std::string& name, std::vector<WrittenFile>& written) {
  const auto earlier = find_written(written, name);
  if (earlier == written.end() && detail::path_is_taken(name)) return {.output = IoErrorKind::already_exists};
  // A track that begins past the end of its BIN file is cut short like a short file.
  if (end < start) return {.input = IoErrorKind::unexpected_end_of_file};
  IoResult<detail::OutputFile> output = detail::OutputFile::create(name);
  if (!output) return {.output = output.error()};
  CopyStatus status;
  switch (track.mode) {
    case TrackMode::audio: status = write_audio_track(bin_fd, start, end, output->fd()); break;
    case TrackMode::mode1_2352: status = write_data_track(bin_fd, start, end, 16, output->fd()); break;
    case TrackMode::mode2_2352: status = write_data_track(bin_fd, start, end, 24, output->fd()); break;
  }
  if (!status.ok()) return status;
  IoResult<WrittenFile> file = detail::written_file(output->fd(), name);
  if (!file) return {.output = file.error()};
  // A track given again takes the place of the run's own earlier file, which goes first, as the
  // commit replaces nothing.
  if (earlier != written.end()) {
    if (IoStatus removed = detail::remove_written_file(*earlier); !removed) return {.output = removed};
    written.erase(earlier);
  }
  if (IoStatus committed = output->commit_as_new(); !committed) return {.output = committed};
  written.push_back(std::move(file).value());
  return {};
}

// The BIN's whole sectors; a directory has none to read.
IoResult<std::uint64_t> bin_sector_count(int bin_fd) {
  struct stat info {};
  if (::fstat(bin_fd, &info) != 0) return io_error_from_errno(errno);
  if (S_ISDIR(info.st_mode)) return io_error_from_errno(EISDIR);
  return static_cast<std::uint64_t>(info.st_size) / kRawSectorSize;
}

// Writes the tracks of one BIN file, adding the files it wrote to written; false after a failure,
// which is logged with the file it befell: the BIN when reading it failed, the track file when
// writing failed.
bool write_file_tracks(int log_fd, const std::string& directory, const CueFile& file,
                       std::vector<WrittenFile>& written) {
  if (!is_contained_file_name(file.name)) {
    write_log_line(log_fd, "Refusing to read file " + quoted_name(file.name) + " from outside the CUE file's directory!");
    return false;
  }
  std::vector<std::uint32_t> starts;
  for (const CueTrack& track : file.tracks) {
    for (const CueIndex& index : track.indexes) {
      if (index.number <= 1) starts.push_back(index.start_sector);
    }
  }
  std::sort(starts.begin(), starts.end());
  const std::string bin_path = join_path(directory, file.name);
  IoResult<FileHandle> bin = open_file_for_reading(bin_path);
  if (!bin) {
    write_log_line(log_fd, with_error("Failed to open file " + quoted_name(bin_path), bin.error()));
    return false;
  }
  const IoResult<std::uint64_t> bin_sectors = bin_sector_count(bin->fd());
  if (!bin_sectors) {
    write_log_line(log_fd, with_error("Failed to read file " + quoted_name(bin_path), bin_sectors.error()));
    return false;
  }
  for (const CueTrack& track : file.tracks) {
    if (!has_start(track)) {
      write_log_line(log_fd, "Skipping track " + std::to_string(track.number) + ", it has no INDEX 01!");
    }
    for (const CueIndex& index : track.indexes) {
      if (index.number != 1) continue;
      const std::uint32_t start = index.start_sector;
      const auto next = std::lower_bound(starts.begin(), starts.end(), start) + 1;
      // A BIN of more than 2^32 sectors cannot be addressed by the sheet anyway.
      const std::uint32_t end = next < starts.end()
                                    ? *next
                                    : static_cast<std::uint32_t>(std::min<std::uint64_t>(*bin_sectors, 0xFFFFFFFFu));
      const std::string name = track_file_name(track);
      if (track.mode == TrackMode::audio && end > start && end - start > kMaxTrackWavSectors) {
        write_log_line(log_fd, "Too large audio track " + quoted_name(name) + " for a WAV file!");
        return false;
      }
      write_log_line(log_fd, "Writing file " + quoted_name(name) + ".");
      if (const CopyStatus copied = write_track(bin->fd(), track, start, end, name, written); !copied.ok()) {
        const std::string failed_file = copied.input.ok() ? "Failed to write file " + quoted_name(name)
                                                          : "Failed to read file " + quoted_name(bin_path);
        write_log_line(log_fd, with_error(failed_file, copied.error()));
        return false;
      }
    }
  }
  return true;
}

// Only the audio tracks this run wrote: other files of the working directory are the user's,
// however they are named. Data is the tool's own, so a track of an earlier run there is replaced.
void move_audio_tracks(int log_fd, const std::vector<WrittenFile>& written) {
  for (const WrittenFile& file : written) {
    const std::string& name = file.path;
    if (!name.ends_with(".wav")) continue;
    const std::string target = join_path(kDataDirectory, name);
    if (::rename(name.c_str(), target.c_str()) != 0) {
      write_log_line(log_fd, with_error("Failed to move file " + quoted_name(name), io_error_from_errno(errno)));
    }
  }
}

// Everything under a name the run would write is named before anything is written, all of it at
// once, so that a run never stops at one such file after another.
bool track_names_are_free(int log_fd, const CueSheet& sheet) {
  std::vector<std::string> names;
  for (const CueFile& file : sheet.files) {
    for (const CueTrack& track : file.tracks) {
      if (!has_start(track)) continue;
      std::string name = track_file_name(track);
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    }
  }
  std::string taken;
  std::size_t taken_count = 0;
  for (const std::string& name : names) {
    if (!detail::path_is_taken(name)) continue;
    write_log_line(log_fd, with_error("Failed to write file " + quoted_name(name), IoErrorKind::already_exists));
    if (taken_count++ > 0) taken += ", ";
    taken += quoted_name(name);
  }
  if (taken_count == 0) return true;
  // Most often the tracks of a killed run: the user is told what to do about them.
  write_log_line(log_fd, taken + (taken_count == 1 ? " is in the way: remove or move it, then run again."
                                                   : " are in the way: remove or move them, then run again."));
  return false;
}

void remove_track_file(int log_fd, const WrittenFile& file) {
  if (IoStatus removed = detail::remove_written_file(file); !removed) {
    write_log_line(log_fd, with_error("Failed to remove file " + quoted_name(file.path), removed.error()));
  }
}

// Writes the tracks and copies the data track's game files into Data; how far the copy got, or
// nothing when a step before it failed. Every file the run wrote is in written.
std::optional<DataCopy> write_tracks_and_extract(int log_fd, const std::string& directory, const CueSheet& sheet,
                                                 std::vector<WrittenFile>& written) {
  for (const CueFile& file : sheet.files) {
    if (!write_file_tracks(log_fd, directory, file, written)) return std::nullopt;
  }
  // A track1.iso this run did not write is the user's: it is neither read nor removed.
  const auto data_track = find_written(written, kDataTrackFile);
  if (data_track == written.end()) {
    write_log_line(log_fd, "The CUE file has no data track numbered 1!");
    return std::nullopt;
  }
  const DataCopy copied = extract_iso_data(log_fd, kDataTrackFile);
  if (copied == DataCopy::failed) return std::nullopt;
  remove_track_file(log_fd, *data_track);
  written.erase(data_track);
  return copied;
}

}  // namespace

std::string cue_directory(std::string_view cue_path) { return parent_path(cue_path).value_or(std::string()); }

bool is_contained_file_name(std::string_view name) {
  if (name.starts_with('/') || name.find('\0') != std::string_view::npos) return false;
  while (!name.empty()) {
    const std::size_t slash = name.find('/');
    if (name.substr(0, slash) == "..") return false;
    if (slash == std::string_view::npos) break;
    name.remove_prefix(slash + 1);
  }
  return true;
}

bool process_cue_file(int log_fd, std::string_view path) {
  write_log_line(log_fd, "Processing a CUE file.");
  IoResult<Bytes> text = read_cue_text(path);
  if (!text) {
    write_log_line(log_fd, with_error("Failed to read file " + quoted_name(path), text.error()));
    return false;
  }
  const CueSheet sheet =
      parse_cue_sheet(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
  for (const std::string& message : sheet.messages) write_log_line(log_fd, message);
  if (!sheet.parsed) return false;

  if (!track_names_are_free(log_fd, sheet)) return false;
  std::vector<WrittenFile> written;
  const std::optional<DataCopy> copied = write_tracks_and_extract(log_fd, cue_directory(path), sheet, written);
  // A failed or stopped run takes back its track files, so that their names are free for the next.
  if (!copied) {
    for (const WrittenFile& file : written) remove_track_file(log_fd, file);
    return false;
  }
  // Files refused from the data track do not keep the audio tracks from Data, but fail the run.
  move_audio_tracks(log_fd, written);
  return *copied == DataCopy::complete;
}

}  // namespace vb
