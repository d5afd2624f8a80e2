#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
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

// The bytes a process has read so far, as /proc counts them (an ended one too, until it is
// reaped); 0 once it has been reaped.
std::uint64_t bytes_read_by(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return 0;
}

// How far a run had got just after it was signalled, and when it ended.
struct ProgressAtStop {
  std::uint64_t signalled = 0;
  std::uint64_t ended = 0;
};

// Signals the run and takes its progress then and once it has ended, before it is
// reaped (so that /proc still shows what it read); then it must have ended with status 255.
void stop_and_measure(GameProcess& run, const std::function<std::uint64_t()>& progress, ProgressAtStop& at,
                      int signal = SIGINT) {
  run.signal(signal);
  at.signalled = progress();
  const auto give_up = std::chrono::steady_clock::now() + 30s;
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(run.pid()), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0 &&
         std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(2ms);
  }
  ASSERT_EQ(info.si_pid, run.pid()) << "still running 30 s after the signal";
  at.ended = progress();
  EXPECT_EQ(run.wait_for_exit(30s), 255);
}

// SIGINT, SIGTERM and SIGHUP end the run at once with a line and status 255.
TEST(TrackpickInterrupt, StopSignalEndsTheRunLeavingOnlyWholeFiles) {
  for (const Huge huge : {Huge::iso_file, Huge::cue_data_track, Huge::cue_audio_track}) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
      const std::string signal_name = signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "SIGHUP";
      SCOPED_TRACE(std::string(name_of(huge)) + ", " + signal_name);
      RunOnHugeFile trackpick(huge);
      ASSERT_TRUE(trackpick.writing_huge_file()) << trackpick.run.output();
      const pid_t pid = trackpick.run.pid();
      ProgressAtStop at;
      ASSERT_NO_FATAL_FAILURE(stop_and_measure(trackpick.run, [pid] { return bytes_read_by(pid); }, at, signal));
      // The copy sees the request within a piece: gigabytes short of the file's end.
      EXPECT_LT(at.ended - at.signalled, std::uint64_t{64} << 20) << at.signalled << " bytes read when signalled";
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

// Writes the head, then the block over and over up to at least size bytes, without holding the
// whole image.
void write_repeating_image(const std::string& path, const Bytes& head, const Bytes& block, std::uint64_t size) {
  Bytes blocks;
  for (int i = 0; i < 512; ++i) blocks.insert(blocks.end(), block.begin(), block.end());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
  for (std::uint64_t written = head.size(); written < size; written += blocks.size()) {
    out.write(reinterpret_cast<const char*>(blocks.data()), static_cast<std::streamsize>(blocks.size()));
  }
  ASSERT_TRUE(out.good());
}

// A disc whose Data directory is kLongDirectory bytes of the shortest whole records. Each record
// goes on in the next under the same name, so that the read makes one entry of them all and
// holds no memory to speak of, however long the directory: only its reading takes time.
constexpr std::uint32_t kLongDirectory = 400u << 20;

void write_disc_with_long_directory(const std::string& path) {
  constexpr std::uint32_t kBlock = 2048;
  constexpr std::uint32_t kDataBlock = 19;
  Bytes head;
  place_bytes(head, 16 * kBlock, iso_volume_descriptor(1, kBlock, 18, kBlock));
  place_bytes(head, 17 * kBlock, iso_volume_descriptor(255, 0, 0, 0));
  place_bytes(head, 18 * kBlock,
              iso_directory_records({{{0}, 18, kBlock, true}, {{1}, 18, kBlock, true},
                                     {to_bytes("DATA"), kDataBlock, kLongDirectory, true}}));
  const Bytes record = iso_directory_record({to_bytes("F"), 0, 0, false, 0x80});
  Bytes block(kBlock, 0);
  for (std::size_t at = 0; at + record.size() <= kBlock; at += record.size()) {
    std::copy(record.begin(), record.end(), block.begin() + static_cast<std::ptrdiff_t>(at));
  }
  // The first block opens with "." and "..".
  Bytes first = block;
  const Bytes dots = iso_directory_records({{{0}, kDataBlock, kLongDirectory, true}, {{1}, 18, kBlock, true}});
  std::copy(dots.begin(), dots.end(), first.begin());
  std::fill(first.begin() + static_cast<std::ptrdiff_t>(dots.size()) + 2 * static_cast<std::ptrdiff_t>(record.size()),
            first.end(), 0);
  place_bytes(head, std::uint64_t{kDataBlock} * kBlock, first);
  write_repeating_image(path, head, block, std::uint64_t{kDataBlock} * kBlock + kLongDirectory);
}

// Waits until the run's progress reaches at least the mark; asserts that it got there and still
// runs.
void wait_for_progress(GameProcess& run, const std::function<std::uint64_t()>& progress, std::uint64_t mark) {
  const auto give_up = std::chrono::steady_clock::now() + 60s;
  while (run.running() && progress() < mark && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(2ms);
  }
  ASSERT_TRUE(run.running()) << run.output();
  ASSERT_GE(progress(), mark);
}

// A disc whose volume descriptors go on without a set terminator for kLongDescriptorRun bytes:
// boot records, which the scan passes over, one after another.
constexpr std::uint64_t kLongDescriptorRun = std::uint64_t{1} << 30;

void write_disc_with_endless_descriptors(const std::string& path) {
  write_repeating_image(path, Bytes(16 * 2048, 0), iso_volume_descriptor(0, 0, 0, 0), 16 * 2048 + kLongDescriptorRun);
}

// A stop asked for while the image is read, be it a long directory or a long run of volume
// descriptors, ends the read where it is, and the run says it was interrupted.
TEST(TrackpickInterrupt, StopSignalEndsALongReadOfTheImage) {
  struct Case {
    const char* name;
    void (*write_disc)(const std::string& path);
  };
  for (const Case& c : {Case{"a long directory", write_disc_with_long_directory},
                        Case{"a long run of volume descriptors", write_disc_with_endless_descriptors}}) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    dir.make_dir("disc");
    ASSERT_NO_FATAL_FAILURE(c.write_disc(dir / "disc/long.iso"));
    GameProcess run(trackpick_command({"disc/long.iso"}), dir.path(), {});
    const auto bytes_read = [&run] { return bytes_read_by(run.pid()); };
    // Well past whatever the program's start reads, and far from the end of the read.
    ASSERT_NO_FATAL_FAILURE(wait_for_progress(run, bytes_read, 16u << 20));
    ProgressAtStop at;
    ASSERT_NO_FATAL_FAILURE(stop_and_measure(run, bytes_read, at));
    // The read looks at the stop before each record or descriptor: it ends within a few windows
    // of the image, hundreds of megabytes short of the end.
    EXPECT_LT(at.ended - at.signalled, std::uint64_t{64} << 20) << at.signalled << " bytes read when signalled";
    const std::string expected = version_line() + kIsoNote +
                                 "Failed to parse ISO file \"disc/long.iso\"! Error: interrupted\n"
                                 "Interrupted by signal SIGINT!\n";
    EXPECT_EQ(run.output(), expected);
    EXPECT_EQ(read_text_file(dir / "trackpick.log"), expected);
    EXPECT_EQ(names_left(dir), (std::set<std::string>{"disc", "stdout.txt", "stderr.txt", "trackpick.log"}));
  }
}

// A disc whose Data directory holds kEmptyFiles files without a byte: no copy of bytes runs for
// any of them, so only the loop over the files can see a stop.
constexpr int kEmptyFiles = 60000;

std::string empty_file_name(int index) {
  std::string digits = std::to_string(index);
  return "F" + std::string(5 - digits.size(), '0') + digits + ".HAL";
}

Bytes iso_with_many_empty_files() {
  std::vector<IsoRecordSpec> files;
  for (int i = 0; i < kEmptyFiles; ++i) files.push_back({to_bytes(empty_file_name(i) + ";1"), 0, 0, false});
  return iso_with_data_directory(files, 19);
}

// The entries of a directory, none while it is missing.
std::size_t entry_count(const std::string& directory) {
  std::error_code error;
  std::size_t count = 0;
  for (fs::directory_iterator it(directory, error); !error && it != fs::directory_iterator(); it.increment(error)) {
    ++count;
  }
  return count;
}

// A stop asked for between files ends the run before the next one, however little each holds:
// the files before it are there whole, under their names, and nothing else is.
TEST(TrackpickInterrupt, StopSignalIsAnsweredBetweenFiles) {
  const TempDir dir;
  dir.write("disc/many.iso", iso_with_many_empty_files());
  GameProcess run(trackpick_command({"disc/many.iso"}), dir.path(), {});
  constexpr std::size_t kWritten = 2000;
  const auto files = [&dir] { return std::uint64_t{entry_count(dir / "Data")}; };
  ASSERT_NO_FATAL_FAILURE(wait_for_progress(run, files, kWritten));
  ProgressAtStop at;
  ASSERT_NO_FATAL_FAILURE(stop_and_measure(run, files, at));
  // The file being written when the signal came, at most, follows it.
  EXPECT_LE(at.ended, at.signalled + 1);
  // Stopped somewhere after kWritten files; the lines name those it wrote.
  const std::set<std::string> written = names_in(dir / "Data");
  ASSERT_GE(written.size(), kWritten);
  ASSERT_LT(written.size(), static_cast<std::size_t>(kEmptyFiles));
  std::set<std::string> expected_names;
  std::string expected = version_line() + kIsoNote;
  for (int i = 0; i < static_cast<int>(written.size()); ++i) {
    expected_names.insert(empty_file_name(i));
    expected += "Extracting \"Data/" + empty_file_name(i) + "\".\n";
  }
  expected += "Failed to process data directory! Error: interrupted\nInterrupted by signal SIGINT!\n";
  EXPECT_EQ(written, expected_names);
  for (const std::string& name : written) {
    const fs::path path = dir / ("Data/" + name);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)) && fs::file_size(path) == 0) << name;
  }
  EXPECT_EQ(run.output(), expected);
  EXPECT_EQ(read_text_file(dir / "trackpick.log"), expected);
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"Data", "disc", "stdout.txt", "stderr.txt", "trackpick.log"}));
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

// The tracks a killed CUE run finished are in the way of the same command, which names them,
// says what to do about them and leaves them as they are.
TEST(TrackpickInterrupt, TracksOfAKilledCueRunAreNamedAsInTheWayOfTheSameCommand) {
  RunOnHugeFile trackpick(Huge::cue_audio_track);
  ASSERT_TRUE(trackpick.writing_huge_file()) << trackpick.run.output();
  trackpick.run.signal(SIGKILL);
  ASSERT_TRUE(trackpick.run.wait_for_exit(10s));
  const ProgramRun again = run_trackpick(trackpick.dir.path(), trackpick.disc.arguments);
  EXPECT_EQ(again.exit_status, 255);
  EXPECT_EQ(again.standard_output,
            version_line() +
                "Processing a CUE file.\n"
                "Failed to write file \"track1.iso\"! Error: already_exists\n"
                "Failed to write file \"track2.wav\"! Error: already_exists\n"
                "\"track1.iso\", \"track2.wav\" are in the way: remove or move them, then run again.\n");
  for (const auto& [name, bytes] : trackpick.disc.kept_when_killed) {
    EXPECT_EQ(file_bytes(trackpick.dir / name), bytes) << name;
  }
}

// The number of a process that has ended: a child's, reaped. Nothing else takes it in the moment
// a test needs it.
pid_t ended_process() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  EXPECT_GT(child, 0);
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  return child;
}

std::string hidden_name(pid_t pid, std::string_view rest) {
  return ".trackpick-" + std::to_string(pid) + std::string(rest);
}

// A run removes from Data the hidden files that killed runs left, with a line each, before it
// writes anything; in a CUE run as in an ISO run. A file of a process still running, any other
// name, anything not a regular file and anything outside Data is left as it is.
TEST(TrackpickInterrupt, NextRunRemovesWhatKilledRunsLeftInData) {
  const pid_t ended = ended_process();
  const std::string dead = hidden_name(ended, "-0.part");
  const std::string dead_second = hidden_name(ended, "-7.part");
  const std::vector<std::string> not_leftovers = {
      hidden_name(::getpid(), "-0.part"),  // this test's, which still runs
      hidden_name(ended, "-0.part.x"),     hidden_name(ended, "-00.part"), hidden_name(ended, "-0.Part"),
      hidden_name(ended, "-0"),            hidden_name(ended, ".part"),    ".trackpick--0.part",
      ".trackpick-0" + std::to_string(ended) + "-0.part",                  "trackpick-" + std::to_string(ended) + "-0.part",
      ".trackpick-99999999999999999999-0.part",
  };
  for (const bool cue : {false, true}) {
    SCOPED_TRACE(cue ? "CUE" : "ISO");
    const TempDir dir;
    dir.make_dir("disc");
    const Bytes iso = game_iso();
    if (cue) {
      const BinCueImage image = make_bin_cue(iso, DataTrackMode::mode1, {}, "game.bin");
      dir.write("disc/game.bin", image.bin);
      dir.write("disc/game.cue", image.cue);
    } else {
      dir.write("disc/game.iso", iso);
    }
    std::map<std::string, std::string> kept;
    for (std::size_t i = 0; i < not_leftovers.size(); ++i) {
      kept["Data/" + not_leftovers[i]] = "not a leftover " + std::to_string(i);
    }
    // Outside Data, and under a leftover's name in Data but not a regular file.
    kept[dead] = "in the working directory";
    kept["elsewhere"] = "a link's target";
    for (const auto& [name, text] : kept) dir.write(name, text);
    fs::create_symlink(dir / "elsewhere", dir / ("Data/" + hidden_name(ended, "-1.part")));
    dir.make_dir("Data/" + hidden_name(ended, "-2.part"));
    dir.write("Data/" + dead, "part of MAIN.HAL");
    dir.write("Data/" + dead_second, "");

    const ProgramRun run = run_trackpick(dir.path(), {cue ? "disc/game.cue" : "disc/game.iso"});
    EXPECT_EQ(run.exit_status, 0) << run.standard_output;
    // In name order, whatever the listing's.
    const std::string removed_lines = "Removed \"Data/" + dead + "\", left by a run that was killed.\n"
                                      "Removed \"Data/" + dead_second + "\", left by a run that was killed.\n";
    const std::string next_line = cue ? "Processing a CUE file.\n" : kIsoNote;
    EXPECT_EQ(run.standard_output.substr(0, version_line().size() + removed_lines.size() + next_line.size()),
              version_line() + removed_lines + next_line);
    EXPECT_EQ(run.standard_output.find("Removed", version_line().size() + removed_lines.size()), std::string::npos);
    EXPECT_EQ(read_text_file(dir / "trackpick.log"), run.standard_output);
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / ("Data/" + dead))));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / ("Data/" + dead_second))));
    for (const auto& [name, text] : kept) EXPECT_EQ(read_text_file(dir / name), text) << name;
    EXPECT_EQ(fs::read_symlink(dir / ("Data/" + hidden_name(ended, "-1.part"))), dir / "elsewhere");
    EXPECT_TRUE(fs::is_directory(dir / ("Data/" + hidden_name(ended, "-2.part"))));
    EXPECT_EQ(file_bytes(dir / "Data/MOVIE.AVI"), pattern_bytes(9000, 7));
  }
}

// Data as a link is not followed: what lies under its target is not Data's.
TEST(TrackpickInterrupt, LeftoversAreNotLookedForThroughALinkedData) {
  const TempDir dir;
  dir.write("disc/game.iso", game_iso());
  const std::string dead = "elsewhere/" + hidden_name(ended_process(), "-0.part");
  dir.write(dead, "someone's");
  fs::create_symlink(dir / "elsewhere", dir / "Data");
  const ProgramRun run = run_trackpick(dir.path(), {"disc/game.iso"});
  EXPECT_EQ(run.standard_output.find("Removed"), std::string::npos) << run.standard_output;
  EXPECT_EQ(read_text_file(dir / dead), "someone's");
}

}  // namespace
}  // namespace vb::test
