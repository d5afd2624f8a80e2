/*
 * Tests how track file names map to music slots, how a directory search fills a MusicTrackTable
 * and prints what it found, and how a playlist is cut from the table and shuffled. The search
 * tests write files into a temporary directory, run find_music_tracks while capturing stdout, then
 * check both the table and the printed text. The playlist tests fill slots by hand.
 */
#include "sound/music_tracks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "data/console_log.h"
#include "game_files/temp_dir.h"
#include "support/capture_output.h"

namespace vb {
namespace {

TEST(MusicTracks, TrackFileNames) {
  struct Case {
    const char* name;
    std::optional<std::size_t> slot;
  };
  // Only one digit, 0 to 9, names a slot; the word and extension match in any letter case but
  // otherwise exactly, so a second digit, a separator, another extension or a missing dot give no
  // slot.
  const Case cases[] = {
      {"track0.wav", 0},     {"track9.wav", 9},      {"TRACK3.WAV", 3},         {"Track3.Wav", 3},
      {"track10.wav", {}},   {"track_1.wav", {}},    {"trackA.wav", {}},        {"track1.wave", {}},
      {"track1.mp3", {}},    {"track1wav", {}},      {"tracks1.wav", {}},       {"rack1.wavx", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(music_track_slot(c.name), c.slot) << c.name;
}

struct MusicTrackSearch : ::testing::Test {
  test::TempDir dir;
  ConsoleLog log;
  MusicTrackTable tracks;
  std::string printed;

  // Each call replaces printed with everything that one search wrote to stdout.
  void search(const std::string& path) {
    test::CapturedStdout out;
    find_music_tracks(tracks, log, path);
    printed = out.take();
  }
};

TEST_F(MusicTrackSearch, FillsTheSlotsOfTheFilesFound) {
  dir.write("Data/track2.wav", "x");
  dir.write("Data/TRACK4.WAV", "x");
  // Two digits name no slot and another file kind is skipped; neither fills a slot nor prints a
  // line.
  dir.write("Data/track10.wav", "x");
  dir.write("Data/main.hal", "x");
  search(dir / "Data");
  EXPECT_EQ(tracks.paths[2], dir / "Data/track2.wav");
  EXPECT_EQ(tracks.paths[4], dir / "Data/TRACK4.WAV");
  EXPECT_EQ(std::count_if(tracks.paths.begin(), tracks.paths.end(), [](const auto& p) { return p.has_value(); }), 2);
  const std::string first = "Searching for audio tracks in directory \"" + (dir / "Data") + "\".\n";
  EXPECT_EQ(printed.substr(0, first.size()), first);
  EXPECT_NE(printed.find("Found a track file \"track2.wav\".\n"), std::string::npos);
  EXPECT_NE(printed.find("Found a track file \"TRACK4.WAV\".\n"), std::string::npos);
  // Each found line is 33 characters (19 fixed, 12 for the quoted name, 2 for the period and
  // newline), so the output holds the heading and exactly two lines.
  EXPECT_EQ(printed.size(), first.size() + 33 + 33);
}

TEST_F(MusicTrackSearch, TwoNamesOfOneSlotLeaveTheLaterOne) {
  dir.write("Data/TRACK3.WAV", "x");
  dir.write("Data/Track3.wav", "x");
  search(dir / "Data");
  ASSERT_TRUE(tracks.paths[3]);
  // The listing order of the two files is not fixed, so the test reads it from the output and
  // expects the later one in the slot.
  const std::size_t upper = printed.find("\"TRACK3.WAV\"");
  const std::size_t mixed = printed.find("\"Track3.wav\"");
  ASSERT_NE(upper, std::string::npos);
  ASSERT_NE(mixed, std::string::npos);
  EXPECT_EQ(*tracks.paths[3], dir / (upper > mixed ? "Data/TRACK3.WAV" : "Data/Track3.wav"));
}

TEST_F(MusicTrackSearch, AMissingDirectoryLeavesTheTableEmpty) {
  search(dir / "nowhere");
  EXPECT_EQ(printed, "Searching for audio tracks in directory \"" + (dir / "nowhere") +
                         "\".\nFailed to open data directory for iteration! Error: not_found.\n");
  EXPECT_EQ(tracks.paths, MusicTrackTable{}.paths);
}

TEST(MusicPlaylist, TakesThePresentTracksOfTheRangeCutToTheTable) {
  MusicTrackTable tracks;
  for (std::size_t slot : {0u, 2u, 4u, 9u}) tracks.paths[slot] = "t" + std::to_string(slot);
  // The range is half open and cut to the table: -3 starts at slot 0, 40 stops after slot 9, and
  // empty, reversed or trackless ranges give nothing.
  EXPECT_EQ(music_playlist(tracks, 2, 5), (std::vector<std::string>{"t2", "t4"}));
  EXPECT_EQ(music_playlist(tracks, -3, 3), (std::vector<std::string>{"t0", "t2"}));
  EXPECT_EQ(music_playlist(tracks, 5, 40), (std::vector<std::string>{"t9"}));
  EXPECT_TRUE(music_playlist(tracks, 4, 4).empty());
  EXPECT_TRUE(music_playlist(tracks, 6, 2).empty());
  EXPECT_TRUE(music_playlist(tracks, 5, 9).empty());
}

TEST(MusicPlaylist, TheShuffleMovesEveryTrack) {
  for (std::size_t count = 1; count <= 9; ++count) {
    std::vector<std::string> original;
    for (std::size_t i = 0; i < count; ++i) original.push_back(std::to_string(i));
    std::set<std::vector<std::string>> orders;
    for (std::uint64_t s = 0; s < 50; ++s) {
      std::vector<std::string> paths = original;
      shuffle_playlist(paths, music_shuffle_seed(1700000000 + s, s * 12345));
      // Every track must leave its place; a single track is exempt, having nowhere to go.
      for (std::size_t i = 0; i < count && count >= 2; ++i) {
        EXPECT_NE(paths[i], original[i]) << count << " " << s;
      }
      std::vector<std::string> sorted = paths;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(sorted, original);
      orders.insert(paths);
    }
    if (count >= 4) {
      EXPECT_GT(orders.size(), 1u) << count;
    }
  }
  // The seed mixes both parts of the clock.
  EXPECT_NE(music_shuffle_seed(1, 0), music_shuffle_seed(0, 1));
  // The product and sum are taken in the literals' unsigned type, so they wrap.
  EXPECT_EQ(music_shuffle_seed(0, 0), 0x5bd1e995u * 0xe6546b64u + 0xe6546b64u);
}

}  // namespace
}  // namespace vb
