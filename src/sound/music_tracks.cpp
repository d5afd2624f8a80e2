/*
 * Finds the numbered track files in a game directory and turns them into a shuffled playlist.
 * find_music_tracks fills a MusicTrackTable through music_track_slot, and music_playlist reads a
 * slot range out of that table. shuffle_playlist then reorders the list from a seed that
 * music_shuffle_seed mixes from a clock reading.
 */
#include "sound/music_tracks.h"

#include <algorithm>
#include <utility>

#include "common/directory_listing.h"
#include "common/file_io.h"
#include "data/console_log.h"

namespace vb {
namespace {

// Only ASCII A-Z in text is folded; lower must already be lowercase.
bool equal_ignoring_case(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

std::string error_line(std::string_view text, IoErrorKind kind) {
  std::string line(text);
  line += io_error_name(kind);
  line += '.';
  return line;
}

}  // namespace

// "TRACK3.Wav" fills slot 3; "track10.wav" is 11 characters long and fills none.
std::optional<std::size_t> music_track_slot(std::string_view name) {
  if (name.size() != 10 || !equal_ignoring_case(name.substr(0, 5), "track") || name[5] < '0' || name[5] > '9' ||
      name[6] != '.' || !equal_ignoring_case(name.substr(7), "wav")) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(name[5] - '0');
}

void find_music_tracks(MusicTrackTable& tracks, ConsoleLog& log, std::string_view game_directory) {
  console_log_line(log, "Searching for audio tracks in directory \"" + std::string(game_directory) + "\".");
  IoResult<DirectoryListing> listing = open_directory(game_directory);
  if (!listing) {
    console_log_line(log, error_line("Failed to open data directory for iteration! Error: ", listing.error()));
    return;
  }
  while (listing->is_open()) {
    IoResult<std::optional<DirectoryEntry>> entry = next_directory_entry(*listing);
    // A failed entry is logged and the listing goes on.
    if (!entry) {
      console_log_line(log, error_line("Failed to get directory entry! Error: ", entry.error()));
      continue;
    }
    if (!*entry) break;
    const std::string& name = (*entry)->name;
    if (std::optional<std::size_t> slot = music_track_slot(name)) {
      console_log_line(log, "Found a track file \"" + name + "\".");
      tracks.paths[*slot] = join_path(game_directory, name);
    }
  }
}

std::vector<std::string> music_playlist(const MusicTrackTable& tracks, std::int32_t first, std::int32_t last) {
  // first -3 and last 20 give slots 0 to 9; first 5 and last 3 give an empty list.
  const std::int32_t end = std::min<std::int32_t>(last, kMusicTrackSlots);
  std::vector<std::string> paths;
  for (std::int32_t slot = std::max<std::int32_t>(first, 0); slot < end; ++slot) {
    if (tracks.paths[slot]) paths.push_back(*tracks.paths[slot]);
  }
  return paths;
}

std::uint32_t music_shuffle_seed(std::uint64_t seconds, std::uint64_t nanoseconds) {
  constexpr std::uint64_t kM64 = 0xc6a4a7935bd1e995ull;
  constexpr std::uint32_t kM = 0x5bd1e995u;
  constexpr std::uint32_t kN = 0xe6546b64u;
  const std::uint64_t a64 = nanoseconds * kM64;
  const std::uint64_t b64 = seconds * kM64;
  const auto a = static_cast<std::uint32_t>(a64 ^ (a64 >> 47));
  const auto b = static_cast<std::uint32_t>(b64 ^ (b64 >> 47));
  return ((b * kM) ^ (a * kM * kM + kN)) * kM + kN;
}

void shuffle_playlist(std::vector<std::string>& paths, std::uint32_t seed) {
  std::uint32_t x = seed;
  // Each j from the last index down to 1 swaps with an i below it, taken from bits 16..30 of a
  // 31-bit linear congruential state. As i never equals j, no path stays in place, and two paths
  // always trade places.
  for (std::size_t j = paths.size(); j-- > 1;) {
    x = (x * 22695477u + 1u) & 0x7fffffffu;
    const std::size_t i = (x >> 16) % j;
    std::swap(paths[j], paths[i]);
  }
}

}  // namespace vb
