#pragma once

#include <optional>
#include <string>

#include "common/file_io.h"
#include "savegame/save_file.h"

namespace vb::test {

// The save file at `path` (e.g. work / "saves/game00.vbg") read by the game's own reader; a
// missing file reads as a failure too.
inline SaveFileRead read_save_file_at(const std::string& path) {
  const IoResult<Bytes> bytes = read_whole_file(path, kMaxSaveFileSize);
  if (bytes) return read_save_file(*bytes);
  SaveFileRead missing;
  missing.failure = "cannot read " + path;
  return missing;
}

// The same, nothing when it is missing or damaged.
inline std::optional<SaveFile> read_save(const std::string& path) { return read_save_file_at(path).file; }

}  // namespace vb::test
