#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vb {

enum class TrackMode : std::uint8_t { audio = 0, mode1_2352 = 1, mode2_2352 = 2 };

struct CueIndex {
  std::uint32_t number = 0;
  // Counted from the beginning of the track's BIN file.
  std::uint32_t start_sector = 0;
};

struct CueTrack {
  std::uint32_t number = 0;
  TrackMode mode = TrackMode::audio;
  std::vector<CueIndex> indexes;
};

struct CueFile {
  std::string name;
  std::vector<CueTrack> tracks;
};

inline constexpr std::size_t kMaxCueSheetSize = 16384;
inline constexpr std::uint32_t kSectorsPerSecond = 75;

struct CueSheet {
  // False only for a sheet too large to be parsed; a bad line never fails the sheet.
  bool parsed = false;
  std::vector<CueFile> files;
  // The lines to log, in the order the problems were met.
  std::vector<std::string> messages;
};

CueSheet parse_cue_sheet(std::string_view text);

}  // namespace vb
