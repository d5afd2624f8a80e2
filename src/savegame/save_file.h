#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "common/io_result.h"
#include "level/global_navigation_graph.h"
#include "savegame/audio_section.h"
#include "savegame/save_byte_buffer.h"
#include "savegame/save_summary.h"
#include "session/camera_controller_state.h"
#include "world_state/world_state.h"

namespace vb {

// Everything a save file holds: the header, the summary, the map number and four sections,
// one after another with nothing between them.
struct SaveFile {
  SaveSummary summary;
  std::uint32_t map_number = 0;
  WorldState world;
  CameraControllerState camera;
  AudioProcessorState audio;
  GlobalNavigationGraph navigation;
};

// The whole file's bytes.
SaveByteBuffer write_save_file(const SaveFile& file);

// A read file, or the line that refuses it: the first failing check's message (header, summary,
// map index, then each section in order). A file with bytes after its last section is read,
// with `trailing_bytes` set.
struct SaveFileRead {
  std::optional<SaveFile> file;
  std::string failure;
  bool trailing_bytes = false;
};
SaveFileRead read_save_file(std::span<const std::uint8_t> bytes);
// The same for an open file read from its start. A failed file read comes back as its kind; a
// file with a good header and more than kMaxSaveFileSize bytes is refused as out_of_memory.
IoResult<SaveFileRead> read_save_file_from(int fd);

// A save holds one level's state: even a full world (16384 actors) and a large map's navigation
// graph come to a few MB. The bound leaves a wide margin and is still read into memory on any
// machine the game runs on.
inline constexpr std::uint64_t kMaxSaveFileSize = std::uint64_t{256} << 20;

inline constexpr std::string_view kSaveSummaryFailure = "Failed to deserialize save summary!";
inline constexpr std::string_view kSaveMapIndexFailure = "Failed to deserialize map index!";
inline constexpr std::string_view kSaveGameStateFailure = "Failed to deserialize game state!";
inline constexpr std::string_view kSaveCameraFailure = "Failed to deserialize camera controller state!";
inline constexpr std::string_view kSaveAudioFailure = "Failed to deserialize audio processor state!";
inline constexpr std::string_view kSaveNavigationFailure = "Failed to deserialize global navigation graph!";
// The save's line for a running state that its own load would refuse.
inline constexpr std::string_view kSaveStateFailure = "Failed to save game!";
inline constexpr std::string_view kSaveTrailingBytesWarning =
    "Warning, have undeserialized bytes left in a save file!";

}  // namespace vb
