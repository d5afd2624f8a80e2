#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "game_files/temp_dir.h"
#include "support/disc_image.h"
#include "support/game_process.h"
#include "support/open_file_position.h"
#include "trackpick_run.h"

// trackpick signalled in the middle of a large file: the files it wrote whole stay whole, and no
// temporary file is left anywhere, named or hidden.
namespace vb::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Far more than the program can copy in the time a test takes to signal it; the image's holes
// cost no disk.
constexpr std::uint64_t kHugeSize = std::uint64_t{3} << 30;
// Past any piece the copy writes at once, so the file is known to be under way.
constexpr std::uint64_t kUnderWay = std::uint64_t{32} << 20;

const Bytes& small_movie() {
  static const Bytes movie = pattern_bytes(300000, 5);
  return movie;
}

// Sector 16 a primary volume, the root at block 18 and the disc's Data directory at block 19,
// holding A.AVI (small, whole in the image) and B.HAL (huge, mostly a hole) in that order.
Bytes iso_with_huge_second_file() {
  constexpr std::uint32_t kSecondBlock = 200;
  Bytes image;
  place_bytes(image, 16 * 2048, iso_volume_descriptor(1, 2048, 18, 2048));
  place_bytes(image, 17 * 2048, iso_volume_descriptor(255, 0, 0, 0));
  place_bytes(image, 18 * 2048,
              iso_directory_records({{{0}, 18, 2048, true}, {{1}, 18, 2048, true}, {to_bytes("DATA"), 19, 2048, true}}));
  place_bytes(image, 19 * 2048,
              iso_directory_records({{{0}, 19, 2048, true},
                                     {{1}, 18, 2048, true},
                                     {to_bytes("A.AVI;1"), 20, static_cast<std::uint32_t>(small_movie().size()), false},
                                     {to_bytes("B.HAL;1"), kSecondBlock, static_cast<std::uint32_t>(kHugeSize), false}}));
  place_bytes(image, 20 * 2048, small_movie());
  place_bytes(image, std::uint64_t{kSecondBlock} * 2048, pattern_bytes(4096, 6));
  return image;
}

// Made once: the image tool stamps each image with the time.
const Bytes& game_iso() {
  static const Bytes iso = [] {
    IsoSource source;
    source.files = {{"Data/MOVIE.AVI", pattern_bytes(9000, 7)}};
    return make_iso_image(source);
  }();
  return iso;
}

enum class Huge { iso_file, cue_data_track, cue_audio_track };

struct Disc {
  std::vector<std::string> arguments;
  // Where the huge file is written.
  std::string output_directory;
  // What stays of a stopped run, beside the log, the captured output and the disc itself, with
  // the bytes each file must hold.
  std::map<std::string, Bytes> kept;
  // What stays of a killed run, which cannot take back the files it finished before.
  std::map<std::string, Bytes> kept_when_killed;
  std::string lines_before_the_end;
};

// The data track and two audio tracks; the last one runs to the end of the BIN, which a hole
// makes huge.
BinCueImage three_track_image() {
  return make_bin_cue(game_iso(), DataTrackMode::mode1, {{0, 10}, {0, 10}}, "game.bin");
}

// The disc goes in a directory of its own, so that only what the run writes is in the working
// directory and in Data.
Disc make_disc(const TempDir& dir, Huge huge) {
  dir.make_dir("disc");
  if (huge == Huge::iso_file) {
    dir.write("disc/image.iso", iso_with_huge_second_file());
    EXPECT_EQ(::truncate((dir / "disc/image.iso").c_str(), 200 * 2048 + static_cast<off_t>(kHugeSize)), 0);
    return {{"disc/image.iso"},
            dir / "Data",
            {{"Data/A.AVI", small_movie()}},
            {{"Data/A.AVI", small_movie()}},
            kIsoNote + std::string("Extracting \"Data/A.AVI\".\nExtracting \"Data/B.HAL\".\n"
                                   "Failed to process data directory! Error: interrupted\n")};
  }
  const Bytes& iso = game_iso();
  const BinCueImage image =
      huge == Huge::cue_audio_track ? three_track_image() : make_bin_cue(iso, DataTrackMode::mode1, {}, "game.bin");
  dir.write("disc/game.bin", image.bin);
  dir.write("disc/game.cue", image.cue);
  EXPECT_EQ(::truncate((dir / "disc/game.bin").c_str(), static_cast<off_t>(image.bin.size() + kHugeSize)), 0);
  if (huge == Huge::cue_data_track) {
    return {{"disc/game.cue"},
            dir.path(),
            {},
            {},
            "Processing a CUE file.\nWriting file \"track1.iso\".\n"
            "Failed to write file \"track1.iso\"! Error: interrupted\n"};
  }
  // The run stopped in its third track takes back the two it wrote.
  return {{"disc/game.cue"},
          dir.path(),
          {},
          {{"track1.iso", iso}, {"track2.wav", track_wav_file(image.audio_payloads[0])}},
          "Processing a CUE file.\nWriting file \"track1.iso\".\nWriting file \"track2.wav\".\n"
          "Writing file \"track3.wav\".\nFailed to write file \"track3.wav\"! Error: interrupted\n"};
}

const char* name_of(Huge huge) {
  switch (huge) {
    case Huge::iso_file: return "ISO, a game file";
    case Huge::cue_data_track: return "CUE, the data track";
    case Huge::cue_audio_track: return "CUE, an audio track";
  }
  return "";
}

// Waits until the process has a file of more than kUnderWay bytes open in the directory; false
// when it ended first or never got there.
bool wait_until_writing(GameProcess& run, const std::string& directory) {
  const auto end = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < end && run.running()) {
    if (largest_open_file_size(run.pid(), directory) > kUnderWay) return true;
    std::this_thread::sleep_for(2ms);
  }
  return false;
}

// Everything in the working directory and in Data, by relative path.
std::set<std::string> names_left(const TempDir& dir) {
  std::set<std::string> names;
  for (const std::string& name : names_in(dir.path())) names.insert(name);
  if (fs::is_directory(dir / "Data")) {
    for (const std::string& name : names_in(dir / "Data")) names.insert("Data/" + name);
  }
  return names;
}

std::vector<std::string> trackpick_command(const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {TRACKPICK_PATH};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

// trackpick started on a disc with a huge file, in a directory of its own.
struct RunOnHugeFile {
  TempDir dir;
  Disc disc;
  GameProcess run;

  explicit RunOnHugeFile(Huge huge)
      : disc(make_disc(dir, huge)), run(trackpick_command(disc.arguments), dir.path(), {}) {}

  bool writing_huge_file() { return wait_until_writing(run, fs::weakly_canonical(disc.output_directory)); }

  void expect_only_whole_files(const std::map<std::string, Bytes>& kept) const {
    std::set<std::string> expected = {"disc", "stdout.txt", "stderr.txt", "trackpick.log"};
    if (disc.output_directory == dir / "Data") expected.insert("Data");
    for (const auto& [name, bytes] : kept) {
      expected.insert(name);
      EXPECT_EQ(file_bytes(dir / name), bytes) << name;
    }
    EXPECT_EQ(names_left(dir), expected);
  }
};

// SIGINT, SIGTERM and SIGHUP end the run at once with a line and status 255.
TEST(TrackpickInterrupt, StopSignalEndsTheRunLeavingOnlyWholeFiles) {
  for (const Huge huge : {Huge::iso_file, Huge::cue_data_track, Huge::cue_audio_track}) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
      const std::string signal_name = signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "SIGHUP";
      SCOPED_TRACE(std::string(name_of(huge)) + ", " + signal_name);
      RunOnHugeFile trackpick(huge);
      ASSERT_TRUE(trackpick.writing_huge_file()) << trackpick.run.output();
      const auto signalled = std::chrono::steady_clock::now();
      trackpick.run.signal(signal);
      // The copy sees the request within a piece; the rest of the bound is a loaded machine's
      // start of a sanitizer build's exit.
      const std::optional<int> status = trackpick.run.wait_for_exit(10s);
      ASSERT_TRUE(status) << "still running after the signal";
      EXPECT_LT(std::chrono::steady_clock::now() - signalled, 3s);
      EXPECT_EQ(*status, 255);
      const std::string expected =
          version_line() + trackpick.disc.lines_before_the_end + "Interrupted by signal " + signal_name + "!\n";
      EXPECT_EQ(trackpick.run.output(), expected);
      EXPECT_EQ(read_text_file(trackpick.dir / "trackpick.log"), expected);
      trackpick.expect_only_whole_files(trackpick.disc.kept);
    }
  }
}

// A CUE run stopped in its third track takes back the two tracks it wrote, so the same command
// then runs through (on the BIN without its hole, which would take too long to copy).
TEST(TrackpickInterrupt, StoppedCueRunLeavesNothingInTheWayOfTheSameCommand) {
  RunOnHugeFile trackpick(Huge::cue_audio_track);
  ASSERT_TRUE(trackpick.writing_huge_file()) << trackpick.run.output();
  trackpick.run.signal(SIGINT);
  ASSERT_EQ(trackpick.run.wait_for_exit(10s), 255);
  trackpick.expect_only_whole_files(trackpick.disc.kept);

  const BinCueImage image = three_track_image();
  ASSERT_EQ(::truncate((trackpick.dir / "disc/game.bin").c_str(), static_cast<off_t>(image.bin.size())), 0);
  const ProgramRun again = run_trackpick(trackpick.dir.path(), trackpick.disc.arguments);
  ASSERT_EQ(again.exit_status, 0) << again.standard_output;
  EXPECT_EQ(names_in(trackpick.dir / "Data"), (std::set<std::string>{"MOVIE.AVI", "track2.wav", "track3.wav"}));
  EXPECT_EQ(file_bytes(trackpick.dir / "Data/MOVIE.AVI"), pattern_bytes(9000, 7));
  EXPECT_EQ(file_bytes(trackpick.dir / "Data/track2.wav"), track_wav_file(image.audio_payloads[0]));
  EXPECT_EQ(file_bytes(trackpick.dir / "Data/track3.wav"), track_wav_file(image.audio_payloads[1]));
  EXPECT_EQ(names_in(trackpick.dir.path()),
            (std::set<std::string>{"Data", "disc", "stdout.txt", "stderr.txt", "trackpick.log"}));
}

// A file someone puts under the name of a track the run wrote, after the run wrote it, is theirs:
// the stopped run takes back only its own files.
TEST(TrackpickInterrupt, StoppedCueRunLeavesAFileThatReplacedOneOfItsTracks) {
  RunOnHugeFile trackpick(Huge::cue_audio_track);
  ASSERT_TRUE(trackpick.writing_huge_file()) << trackpick.run.output();
  const Bytes users_bytes = pattern_bytes(5000, 9);
  trackpick.dir.write("disc/mine.wav", users_bytes);
  ASSERT_EQ(::rename((trackpick.dir / "disc/mine.wav").c_str(), (trackpick.dir / "track2.wav").c_str()), 0);
  trackpick.run.signal(SIGINT);
  ASSERT_EQ(trackpick.run.wait_for_exit(10s), 255);
  trackpick.expect_only_whole_files({{"track2.wav", users_bytes}});
}

// Where the file system writes unnamed files, not even SIGKILL leaves part of one behind.
TEST(TrackpickInterrupt, KilledRunLeavesNoTemporaryFile) {
  {
    const TempDir probe;
    const int unnamed = ::open(probe.path().c_str(), O_TMPFILE | O_WRONLY, 0644);
    if (unnamed < 0) GTEST_SKIP() << "the file system here makes no unnamed files";
    ::close(unnamed);
  }
  for (const Huge huge : {Huge::iso_file, Huge::cue_data_track, Huge::cue_audio_track}) {
    SCOPED_TRACE(name_of(huge));
    RunOnHugeFile trackpick(huge);
    ASSERT_TRUE(trackpick.writing_huge_file()) << trackpick.run.output();
    trackpick.run.signal(SIGKILL);
    ASSERT_TRUE(trackpick.run.wait_for_exit(10s));
    EXPECT_EQ(trackpick.run.end_signal(), SIGKILL);
    trackpick.expect_only_whole_files(trackpick.disc.kept_when_killed);
  }
}

}  // namespace
}  // namespace vb::test
