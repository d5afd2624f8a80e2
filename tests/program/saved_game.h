#pragma once

#include <optional>
#include <string>

#include "common/file_io.h"
#include "savegame/save_file.h"

namespace vb::test {

// The save file at `path` read by the game's own reader; nothing when it is missing or damaged.
inline std::optional<SaveFile> read_save(const std::string& path) {
  const IoResult<Bytes> bytes = read_whole_file(path);
  if (!bytes) return std::nullopt;
  SaveFileRead read = read_save_file(*bytes);
  return std::move(read.file);
}

}  // namespace vb::test
