/*
 * Builds and parses the whole save file. Writing reserves the header as zero bytes, fills it in
 * place, then appends the summary, the map number and the four sections in a fixed order. Reading
 * checks the header, then reads the same parts in the same order from one cursor. It stops at the
 * first part that fails and reports that part's message. read_save_file_from reads an open file in
 * two steps, header first, before handing all the bytes to read_save_file.
 */
#include "savegame/save_file.h"

#include <algorithm>

#include "common/file_io.h"
#include "savegame/camera_section.h"
#include "savegame/navigation_section.h"
#include "savegame/world_state_section.h"

namespace vb {

SaveByteBuffer write_save_file(const SaveFile& file) {
  SaveByteBuffer buffer(kSaveHeaderSize);
  write_save_header(std::span<std::uint8_t, kSaveHeaderSize>(buffer.mutable_bytes().data(), kSaveHeaderSize));
  write_save_summary(buffer, file.summary);
  write_save_u32(buffer, file.map_number);
  write_world_state(buffer, file.world);
  write_camera_controller_state(buffer, file.camera);
  write_audio_processor_state(buffer, file.audio);
  write_global_navigation_graph(buffer, file.navigation);
  return buffer;
}

namespace {

// The refusal of a file whose header does not check out.
std::optional<SaveFileRead> header_refusal(std::span<const std::uint8_t> bytes) {
  const SaveHeaderCheck header = check_save_header(bytes);
  if (header.status == SaveHeaderStatus::ok) return std::nullopt;
  SaveFileRead refused;
  refused.failure = save_header_message(header);
  return refused;
}

}  // namespace

SaveFileRead read_save_file(std::span<const std::uint8_t> bytes) {
  if (std::optional<SaveFileRead> refused = header_refusal(bytes)) return std::move(*refused);
  SaveFileRead result;
  // The header check has already shown that there are at least kSaveHeaderSize bytes, so this
  // subspan is in range.
  SaveByteCursor cursor(bytes.subspan(kSaveHeaderSize));
  SaveFile file;
  // Each failure returns the result with file still empty and failure set to the message of the
  // part that failed.
  auto fail = [&](std::string_view message) {
    result.failure = message;
    return result;
  };
  std::optional<SaveSummary> summary = read_save_summary(cursor);
  if (!summary) return fail(kSaveSummaryFailure);
  file.summary = *summary;
  const std::optional<std::uint32_t> map_number = read_save_u32(cursor);
  if (!map_number) return fail(kSaveMapIndexFailure);
  file.map_number = *map_number;
  std::optional<WorldState> world = read_world_state(cursor);
  if (!world) return fail(kSaveGameStateFailure);
  file.world = std::move(*world);
  const std::optional<CameraControllerState> camera = read_camera_controller_state(cursor);
  if (!camera) return fail(kSaveCameraFailure);
  file.camera = *camera;
  std::optional<AudioProcessorState> audio = read_audio_processor_state(cursor);
  if (!audio) return fail(kSaveAudioFailure);
  file.audio = std::move(*audio);
  std::optional<GlobalNavigationGraph> navigation = read_global_navigation_graph(cursor);
  if (!navigation) return fail(kSaveNavigationFailure);
  file.navigation = std::move(*navigation);
  // Bytes after the navigation graph do not fail the read; they only set this flag.
  result.trailing_bytes = !cursor.empty();
  result.file = std::move(file);
  return result;
}

IoResult<SaveFileRead> read_save_file_from(int fd) {
  const IoResult<std::uint64_t> size = file_size(fd);
  if (!size) return size.error();
  // The header alone first: a file that is no save of this scheme is refused after its first
  // bytes, however long it is.
  Bytes bytes;
  // A file shorter than the header is read whole, and header_refusal then reports it as too short.
  const std::uint64_t head = std::min<std::uint64_t>(*size, kSaveHeaderSize);
  if (IoStatus read = read_bytes_appending(fd, static_cast<std::size_t>(head), bytes); !read) return read.error();
  if (std::optional<SaveFileRead> refused = header_refusal(bytes)) return std::move(*refused);
  // The size bound is checked only after the header passes, so a large file that is no save gets
  // the header's message instead.
  if (IoStatus fits = check_size_to_read(*size, kMaxSaveFileSize); !fits) return fits.error();
  if (IoStatus read = read_bytes_appending(fd, static_cast<std::size_t>(*size - head), bytes); !read) {
    return read.error();
  }
  return read_save_file(bytes);
}

}  // namespace vb
