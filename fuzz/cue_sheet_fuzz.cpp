/*
 * Parses the input as a cue sheet and traps if any track holds more indexes than the input has
 * bytes.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "extractor/cue_sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const vb::CueSheet sheet = vb::parse_cue_sheet(std::string_view(reinterpret_cast<const char*>(data), size));
  // Every index belongs to a track of a file.
  for (const vb::CueFile& file : sheet.files) {
    for (const vb::CueTrack& track : file.tracks) {
      if (track.indexes.size() > size) __builtin_trap();
    }
  }
  return 0;
}
