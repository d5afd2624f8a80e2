/*
 * Extracts the game files from an ISO image: reads its directory tree, finds the root child named
 * data in any letter case and copies each AVI or HAL file in it to the Data directory. Every copy
 * is written through an OutputFile committed only after all its bytes, so a failed copy leaves no
 * partial file. Files whose layout is not contiguous are refused with a line, giving files_refused
 * instead of failure.
 */
#include "extractor/iso_extraction.h"

#include <string>
#include <vector>

#include "common/file_handle.h"
#include "common/file_io.h"
#include "common/log_line.h"
#include "common/quoted_name.h"
#include "extractor/detail/byte_copy.h"
#include "extractor/detail/message_text.h"
#include "extractor/detail/output_file.h"
#include "extractor/detail/stop_signal.h"
#include "extractor/file_extension.h"
#include "extractor/iso_image.h"

namespace vb {
namespace {

using detail::with_error;

bool is_game_file(const IsoDirectoryEntry& entry) {
  const std::optional<std::string_view> extension = name_extension(entry.name);
  return extension && (equals_ignoring_ascii_case(*extension, "avi") || equals_ignoring_ascii_case(*extension, "hal"));
}

IoStatus copy_game_file(int log_fd, int image_fd, const IsoDirectoryEntry& file) {
  const std::string out = join_path(kDataDirectory, file.name);
  write_log_line(log_fd, "Extracting " + quoted_name(out) + ".");
  IoResult<detail::OutputFile> output = detail::OutputFile::create(out);
  if (!output) return output.error();
  // On a failed copy the output is dropped uncommitted, which removes its temporary file; a commit
  // replaces any file already at the path.
  if (const detail::CopyStatus copied = detail::copy_file_bytes(image_fd, file.offset, output->fd(), file.size);
      !copied.ok()) {
    return copied.error();
  }
  return output->commit();
}

// Why a file is refused; none for a file that can be copied.
const char* refusal_reason(IsoFileLayout layout) {
  switch (layout) {
    case IsoFileLayout::contiguous: return nullptr;
    case IsoFileLayout::multi_extent: return "its bytes lie in several extents";
    case IsoFileLayout::interleaved: return "its bytes are interleaved";
  }
  // Reached only for a value outside the enumerators.
  return nullptr;
}

// Runs the copy; a failure comes back as its kind, already past any line of its own. Sets
// refused when a file was refused with a line.
IoStatus copy_data_directory(int log_fd, int image_fd, const std::vector<IsoDirectoryEntry>& root, bool& refused) {
  const IsoDirectoryEntry* data = nullptr;
  for (const IsoDirectoryEntry& child : root) {
    // The first root child named data in any letter case is taken, even if a later one is the
    // directory.
    if (child.name.size() == 4 && equals_ignoring_ascii_case(child.name, "data")) {
      data = &child;
      break;
    }
  }
  if (data == nullptr) {
    write_log_line(log_fd, "Can't find \"Data\" directory!");
    return IoErrorKind::not_found;
  }
  if (!data->is_directory) {
    write_log_line(log_fd, quoted_name(data->name) + " is not a directory!");
    return IoErrorKind::other;
  }
  // Data is created only once a data directory was found in the image.
  if (IoStatus status = create_data_directory(); !status) return status;
  for (const IsoDirectoryEntry& child : data->children) {
    // Between files too: an empty file runs no copy loop, and a directory may hold millions.
    if (detail::stop_signal() != 0) return IoErrorKind::interrupted;
    // Sub-directories of Data and files other than AVI or HAL are passed over without a line.
    if (child.is_directory || !is_game_file(child)) continue;
    // A name such as "..", "a/b" or one with a NUL would not stay a single entry directly under
    // Data once joined.
    if (!is_plain_file_name(child.name)) {
      write_log_line(log_fd, "Skipping " + quoted_name(child.name) + ", it is not a plain file name!");
      continue;
    }
    if (const char* reason = refusal_reason(child.layout)) {
      write_log_line(log_fd, "Refusing to extract " + quoted_name(join_path(kDataDirectory, child.name)) + ", " +
                                 reason + "!");
      refused = true;
      continue;
    }
    // The first failed copy ends the run; files committed before it stay in Data.
    if (IoStatus status = copy_game_file(log_fd, image_fd, child); !status) return status;
  }
  return {};
}

}  // namespace

bool is_plain_file_name(std::string_view name) {
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos &&
         name != "." && name != ".." && !name.empty();
}

IoStatus create_data_directory() { return make_directory(kDataDirectory); }

DataCopy extract_iso_data(int log_fd, std::string_view path) {
  IoResult<FileHandle> image = open_file_for_reading(path);
  if (!image) {
    write_log_line(log_fd, with_error("Failed to open file " + quoted_name(path), image.error()));
    return DataCopy::failed;
  }
  // The tree read logs each of its lines at once and stops on the same stop signal as the copy
  // loop.
  const IoResult<std::vector<IsoDirectoryEntry>> root = read_iso_image_tree(
      image->fd(), [log_fd](std::string_view line) { write_log_line(log_fd, line); },
      [] { return detail::stop_signal() != 0; });
  if (!root) {
    write_log_line(log_fd, with_error("Failed to parse ISO file " + quoted_name(path), root.error()));
    return DataCopy::failed;
  }
  bool refused = false;
  if (IoStatus status = copy_data_directory(log_fd, image->fd(), *root, refused); !status) {
    write_log_line(log_fd, with_error("Failed to process data directory", status.error()));
    return DataCopy::failed;
  }
  // A refusal is not a failure here; the caller decides how to treat it.
  return refused ? DataCopy::files_refused : DataCopy::complete;
}

}  // namespace vb
