#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vb {

struct ConsoleLog;

inline constexpr std::size_t kMusicTrackSlots = 10;
inline constexpr std::uint32_t kMusicSampleRate = 44100;

// The CD tracks found in the game directory: slot N holds the path of "trackN.wav" (any
// letter case), or nothing.
struct MusicTrackTable {
  std::array<std::optional<std::string>, kMusicTrackSlots> paths{};
};

// The slot a file name fills: exactly "track", a digit, ".wav", letters in any case.
std::optional<std::size_t> music_track_slot(std::string_view name);

// Fills the table from the directory's entries, in the directory's own order (a later
// entry for a slot replaces an earlier one), logging the search and every track found.
void find_music_tracks(MusicTrackTable& tracks, ConsoleLog& log, std::string_view game_directory);

// The paths of the slots first .. last - 1 that hold a track, in slot order, with the range
// cut to 0..10.
std::vector<std::string> music_playlist(const MusicTrackTable& tracks, std::int32_t first, std::int32_t last);

// The shuffle's seed from the real-time clock.
std::uint32_t music_shuffle_seed(std::uint64_t seconds, std::uint64_t nanoseconds);
// Reorders the paths from the seed; with two or more paths no path keeps its place.
void shuffle_playlist(std::vector<std::string>& paths, std::uint32_t seed);

}  // namespace vb
