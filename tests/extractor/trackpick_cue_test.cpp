#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "extractor/track_wav_header.h"
#include "game_files/temp_dir.h"
#include "support/disc_image.h"
#include "trackpick_run.h"

namespace vb::test {
namespace {

namespace fs = std::filesystem;

Bytes game_iso() {
  IsoSource source;
  source.files = {{"Data/MOVIE.AVI", pattern_bytes(9000, 7)},
                  {"Data/MAIN.HAL", pattern_bytes(3000, 8)},
                  {"Data/notes.txt", to_bytes("not copied")}};
  return make_iso_image(source);
}

const std::vector<AudioTrackSpec> kAudio = {{10, 30}, {5, 20}};

TEST(TrackpickCue, WholeDiscFromTheDirectorySearch) {
  for (const DataTrackMode mode : {DataTrackMode::mode1, DataTrackMode::mode2}) {
    const TempDir dir;
    const BinCueImage image = make_bin_cue(game_iso(), mode, kAudio, "game.bin");
    dir.write("game.bin", image.bin);
    dir.write("game.cue", image.cue);
    const ProgramRun run = run_trackpick(dir.path());
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.standard_output,
              version_line() +
                  "No arguments provided, searching for a CUE of an ISO file in the current directory.\n"
                  "Found a CUE file \"game.cue\".\n"
                  "Processing a CUE file.\n"
                  "Writing file \"track1.iso\".\n"
                  "Writing file \"track2.wav\".\n"
                  "Writing file \"track3.wav\".\n"
                  "Extracting \"Data/MAIN.HAL\".\n"
                  "Extracting \"Data/MOVIE.AVI\".\n");
    EXPECT_EQ(read_text_file(dir / "trackpick.log"), run.standard_output);
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"Data", "game.bin", "game.cue", "trackpick.log"}));
    EXPECT_EQ(names_in(dir / "Data"), (std::set<std::string>{"MAIN.HAL", "MOVIE.AVI", "track2.wav", "track3.wav"}));
    EXPECT_EQ(file_bytes(dir / "Data/MOVIE.AVI"), pattern_bytes(9000, 7));
    EXPECT_EQ(file_bytes(dir / "Data/MAIN.HAL"), pattern_bytes(3000, 8));
    EXPECT_EQ(file_bytes(dir / "Data/track2.wav"), track_wav_file(image.audio_payloads[0]));
    EXPECT_EQ(file_bytes(dir / "Data/track3.wav"), track_wav_file(image.audio_payloads[1]));
  }
}

// Files of the working directory that look like tracks are the user's: a run moves only the
// tracks it wrote, by the names it wrote them under. A second run over the same image replaces
// its own tracks in Data.
TEST(TrackpickCue, OnlyTheRunsOwnTracksGoIntoData) {
  const TempDir dir;
  const BinCueImage image = make_bin_cue(game_iso(), DataTrackMode::mode1, kAudio, "game.bin");
  dir.write("game.bin", image.bin);
  dir.write("game.cue", image.cue);
  const Bytes users_track = track_wav_file(pattern_bytes(4 * kRawSector, 21));
  const Bytes users_list = pattern_bytes(100, 22);
  dir.write("track02.wav", users_track);
  dir.write("tracklist_mine.wav", users_list);
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE(pass);
    const ProgramRun run = run_trackpick(dir.path(), {"game.cue"});
    EXPECT_EQ(run.exit_status, 0) << run.standard_output;
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"Data", "game.bin", "game.cue", "trackpick.log",
                                                           "track02.wav", "tracklist_mine.wav"}));
    EXPECT_EQ(file_bytes(dir / "track02.wav"), users_track);
    EXPECT_EQ(file_bytes(dir / "tracklist_mine.wav"), users_list);
    EXPECT_EQ(names_in(dir / "Data"), (std::set<std::string>{"MAIN.HAL", "MOVIE.AVI", "track2.wav", "track3.wav"}));
    EXPECT_EQ(file_bytes(dir / "Data/track2.wav"), track_wav_file(image.audio_payloads[0]));
    EXPECT_EQ(file_bytes(dir / "Data/track3.wav"), track_wav_file(image.audio_payloads[1]));
  }
}

// Whatever is already under a name the run would write is the user's, and so is a track1.iso
// the run did not write. Every taken name is named at once, before anything is written, with a
// line telling what to do about them, and the run fails leaving each as it was; a track1.iso that
// only lies beside the run is neither read nor removed, and the run takes back the tracks it
// wrote.
TEST(TrackpickCue, FilesUnderTrackNamesThatTheRunDidNotWriteAreLeftAsTheyWere) {
  enum class Kind { file, dangling_link, directory };
  struct UsersFile {
    std::string name;
    Kind kind = Kind::file;
  };
  struct Case {
    const char* name;
    std::string sheet;  // empty: the image's own sheet
    std::vector<UsersFile> users_files;
    std::string lines;
  };
  const BinCueImage image = make_bin_cue(game_iso(), DataTrackMode::mode1, kAudio, "game.bin");
  const auto taken = [](const std::string& name) {
    return "Failed to write file \"" + name + "\"! Error: already_exists\n";
  };
  const auto one_in_the_way = [](const std::string& name) {
    return "\"" + name + "\" is in the way: remove or move it, then run again.\n";
  };
  const std::vector<Case> cases = {
      {"a sheet without a data track", "FILE \"game.bin\" BINARY\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n",
       {{"track1.iso"}}, "Writing file \"track2.wav\".\nThe CUE file has no data track numbered 1!\n"},
      {"the run's data track", "", {{"track1.iso"}}, taken("track1.iso") + one_in_the_way("track1.iso")},
      {"the run's data track, as a dangling link", "", {{"track1.iso", Kind::dangling_link}},
       taken("track1.iso") + one_in_the_way("track1.iso")},
      {"one of the run's audio tracks", "", {{"track2.wav"}}, taken("track2.wav") + one_in_the_way("track2.wav")},
      {"the data track and the last audio track", "", {{"track1.iso"}, {"track3.wav"}},
       taken("track1.iso") + taken("track3.wav") +
           "\"track1.iso\", \"track3.wav\" are in the way: remove or move them, then run again.\n"},
      {"every track, by everything a name can be", "",
       {{"track3.wav", Kind::dangling_link}, {"track2.wav", Kind::directory}, {"track1.iso"}},
       taken("track1.iso") + taken("track2.wav") + taken("track3.wav") +
           "\"track1.iso\", \"track2.wav\", \"track3.wav\" are in the way: remove or move them, then run again.\n"},
  };
  // A good image, so that a run that took it for its own data track would extract and remove it.
  const Bytes users_bytes = game_iso();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    dir.write("game.bin", image.bin);
    dir.write("game.cue", c.sheet.empty() ? image.cue : c.sheet);
    std::set<std::string> expected = {"game.bin", "game.cue", "trackpick.log"};
    for (const UsersFile& file : c.users_files) {
      switch (file.kind) {
        case Kind::file: dir.write(file.name, users_bytes); break;
        case Kind::dangling_link: fs::create_symlink("elsewhere.iso", dir / file.name); break;
        case Kind::directory: dir.write(file.name + "/inside", users_bytes); break;
      }
      expected.insert(file.name);
    }
    const ProgramRun run = run_trackpick(dir.path(), {"game.cue"});
    EXPECT_EQ(run.exit_status, 255);
    EXPECT_EQ(run.standard_output, version_line() + "Processing a CUE file.\n" + c.lines);
    EXPECT_EQ(names_in(dir.path()), expected);
    for (const UsersFile& file : c.users_files) {
      switch (file.kind) {
        case Kind::file: EXPECT_EQ(file_bytes(dir / file.name), users_bytes) << file.name; break;
        case Kind::dangling_link: EXPECT_EQ(fs::read_symlink(dir / file.name), "elsewhere.iso"); break;
        case Kind::directory: EXPECT_EQ(file_bytes(dir / (file.name + "/inside")), users_bytes); break;
      }
    }
  }
}

// A data track of a few hundred sectors, more than one read's worth and not a whole number of
// them, comes out whole: the game file that fills most of it is extracted byte for byte.
TEST(TrackpickCue, LongDataTrackKeepsEverySectorInOrder) {
  const Bytes movie = pattern_bytes(700 * 1024 + 123, 11);
  IsoSource source;
  source.files = {{"Data/MOVIE.AVI", movie}};
  const Bytes iso = make_iso_image(source);
  ASSERT_GT(iso.size(), 300u * 2048);
  ASSERT_LT(iso.size(), movie.size() + 40 * 2048);
  for (const DataTrackMode mode : {DataTrackMode::mode1, DataTrackMode::mode2}) {
    const TempDir dir;
    const BinCueImage image = make_bin_cue(iso, mode, {}, "game.bin");
    dir.write("game.bin", image.bin);
    dir.write("game.cue", image.cue);
    const ProgramRun run = run_trackpick(dir.path(), {"game.cue"});
    EXPECT_EQ(run.exit_status, 0) << run.standard_output;
    EXPECT_EQ(file_bytes(dir / "Data/MOVIE.AVI"), movie);
  }
}

TEST(TrackpickCue, AudioPayloadsMatchBchunk) {
  const TempDir dir;
  const BinCueImage image = make_bin_cue(game_iso(), DataTrackMode::mode1, kAudio, "game.bin");
  dir.write("in/game.bin", image.bin);
  dir.write("in/game.cue", image.cue);
  const ProgramRun ours = run_trackpick(dir.path(), {"in/game.cue"});
  ASSERT_EQ(ours.exit_status, 0) << ours.standard_output;
  const ProgramRun theirs = run_program({"bchunk", "-w", "in/game.bin", "in/game.cue", "out"}, dir.path());
  ASSERT_EQ(theirs.exit_status, 0) << theirs.standard_output;
  for (const std::string track : {"2", "3"}) {
    const Bytes mine = file_bytes(dir / ("Data/track" + track + ".wav"));
    const Bytes reference = file_bytes(dir / ("out0" + track + ".wav"));
    ASSERT_GT(mine.size(), 44u);
    EXPECT_EQ(Bytes(mine.begin() + 44, mine.end()), Bytes(reference.begin() + 44, reference.end())) << track;
  }
}

// A run whose data extraction fails takes back its track files, the data track and the WAV
// files, so that the names are free for the next run; a game file copied whole into Data before
// the failure stays there.
TEST(TrackpickCue, FailedDataExtractionTakesBackTheTrackFiles) {
  IsoSource elsewhere;
  elsewhere.files = {{"Other/MOVIE.AVI", to_bytes("movie")}};
  // The image ends inside the second game file to be copied, MOVIE.AVI.
  Bytes cut = game_iso();
  const Bytes movie = pattern_bytes(9000, 7);
  const auto movie_at = std::search(cut.begin(), cut.end(), movie.begin(), movie.end());
  ASSERT_NE(movie_at, cut.end());
  const Bytes hal = pattern_bytes(3000, 8);
  const auto hal_at = std::search(cut.begin(), cut.end(), hal.begin(), hal.end());
  ASSERT_LT(hal_at, movie_at);
  cut.resize(static_cast<std::size_t>(movie_at - cut.begin()) / 2048 * 2048 + 2048);
  struct Case {
    const char* name;
    Bytes iso;
    std::string lines;
    std::set<std::string> left;
  };
  const std::vector<Case> cases = {
      {"an image without a Data directory", make_iso_image(elsewhere),
       "Can't find \"Data\" directory!\nFailed to process data directory! Error: not_found\n", {}},
      {"an image that ends inside a game file", cut,
       "Extracting \"Data/MAIN.HAL\".\nExtracting \"Data/MOVIE.AVI\".\n"
       "Failed to process data directory! Error: unexpected_end_of_file\n",
       {"Data"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    const BinCueImage image = make_bin_cue(c.iso, DataTrackMode::mode2, {{0, 3}}, "disc image.bin");
    dir.write("disc image.bin", image.bin);
    dir.write("disc.CUE", image.cue);
    const ProgramRun run = run_trackpick(dir.path(), {"disc.CUE"});
    EXPECT_EQ(run.exit_status, 255);
    EXPECT_EQ(run.standard_output, version_line() +
                                       "Processing a CUE file.\n"
                                       "Writing file \"track1.iso\".\n"
                                       "Writing file \"track2.wav\".\n" +
                                       c.lines);
    std::set<std::string> expected = {"disc image.bin", "disc.CUE", "trackpick.log"};
    expected.insert(c.left.begin(), c.left.end());
    EXPECT_EQ(names_in(dir.path()), expected);
    if (c.left.contains("Data")) {
      EXPECT_EQ(names_in(dir / "Data"), std::set<std::string>{"MAIN.HAL"});
      EXPECT_EQ(file_bytes(dir / "Data/MAIN.HAL"), pattern_bytes(3000, 8));
    }
  }
}

TEST(TrackpickCue, SheetLinesThatAreNotUnderstoodAreLoggedInOrder) {
  const TempDir dir;
  const BinCueImage image = make_bin_cue(game_iso(), DataTrackMode::mode1, {}, "game.bin");
  dir.write("game.bin", image.bin);
  dir.write("game.cue", "REM made by hand\r\n" + image.cue + "    PREGAP 00:02:00\nTRACK 02 MODE3/2352\n");
  const ProgramRun run = run_trackpick(dir.path(), {"game.cue"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.standard_output, version_line() +
                                     "Processing a CUE file.\n"
                                     "Ignoring unknown top-level CUE command: REM made by hand\n"
                                     "Ignoring unknown top-level CUE command:     PREGAP 00:02:00\n"
                                     "Unsupported track mode!\n"
                                     "Writing file \"track1.iso\".\n"
                                     "Extracting \"Data/MAIN.HAL\".\n"
                                     "Extracting \"Data/MOVIE.AVI\".\n");
}

TEST(TrackpickCue, SheetsWithoutUsableTracks) {
  struct Case {
    std::string sheet;
    std::string lines;
    std::uint64_t length = 0;  // the sheet is stretched to this many bytes, holes reading as zeros
  };
  const std::string too_large = "Too large CUE file to be parsed!\nFailed to parse CUE file!\n";
  const std::vector<Case> cases = {
      // Exactly at the limit, blank lines only: parsed, nothing written, no data track.
      {std::string(16384, ' '), "The CUE file has no data track numbered 1!\n"},
      {std::string(16385, ' '), too_large},
      // Only the first bytes past the limit are read, however long the file.
      {"FILE \"game.bin\" BINARY\n", too_large, std::uint64_t{100} << 30},
      {"FILE \"missing.bin\" BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n",
       "Failed to open file \"sub/missing.bin\"! Error: not_found\n"},
      {"FILE \"../game.bin\" BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n",
       "Refusing to read file \"../game.bin\" from outside the CUE file's directory!\n"},
      {"FILE \"/etc/passwd\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n",
       "Refusing to read file \"/etc/passwd\" from outside the CUE file's directory!\n"},
  };
  for (const Case& c : cases) {
    const TempDir dir;
    dir.write("game.bin", Bytes(kRawSector * 4, 0));
    const std::string sheet = dir.write("sub/game.cue", c.sheet);
    if (c.length != 0) {
      ASSERT_EQ(::truncate(sheet.c_str(), static_cast<off_t>(c.length)), 0);
    }
    const ProgramRun run = run_trackpick(dir.path(), {"sub/game.cue"});
    EXPECT_EQ(run.exit_status, 255);
    EXPECT_EQ(run.standard_output, version_line() + "Processing a CUE file.\n" + c.lines);
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"game.bin", "sub", "trackpick.log"}));
  }
}

// A track that cannot be written ends the run with one line that names the file that failed,
// the BIN or the track file, and the kind; no part of the track file is left, and the run takes
// back the tracks it wrote before.
TEST(TrackpickCue, FailedTrackWritesNameTheFileAndTheKind) {
  struct Case {
    const char* name;
    std::string sheet;
    std::function<void(const TempDir&)> prepare;
    ProgramLimits limits;
    std::string lines;
    std::set<std::string> left;
  };
  const std::string sheet = "FILE \"game.bin\" BINARY\nTRACK 2 AUDIO\nINDEX 01 00:00:00\n";
  const std::string short_bin = "Failed to read file \"game.bin\"! Error: unexpected_end_of_file\n";
  const std::vector<Case> cases = {
      {"a track that starts past the end of the BIN", "FILE \"game.bin\" BINARY\nTRACK 02 AUDIO\nINDEX 01 00:01:00\n",
       {}, {}, "Writing file \"track2.wav\".\n" + short_bin, {}},
      {"a track that ends past the end of the BIN",
       "FILE \"game.bin\" BINARY\nTRACK 2 AUDIO\nINDEX 01 00:00:00\nTRACK 3 AUDIO\nINDEX 01 00:00:50\n", {}, {},
       "Writing file \"track2.wav\".\n" + short_bin, {}},
      {"tracks before the failing one",
       "FILE \"game.bin\" BINARY\nTRACK 2 AUDIO\nINDEX 01 00:00:01\nTRACK 1 MODE1/2352\nINDEX 01 00:00:00\n"
       "TRACK 3 AUDIO\nINDEX 01 00:00:02\nTRACK 4 AUDIO\nINDEX 01 00:00:50\n",
       {}, {}, "Writing file \"track2.wav\".\nWriting file \"track1.iso\".\nWriting file \"track3.wav\".\n" + short_bin,
       {}},
      {"a data track that ends past the end of the BIN",
       "FILE \"game.bin\" BINARY\nTRACK 1 MODE1/2352\nINDEX 01 00:00:00\nTRACK 2 AUDIO\nINDEX 01 00:02:00\n", {}, {},
       "Writing file \"track1.iso\".\n" + short_bin, {}},
      // Only a regular file is opened: a named pipe would keep the open waiting for a writer.
      {"a BIN that is a directory", "FILE \"disc\" BINARY\nTRACK 2 AUDIO\nINDEX 01 00:00:00\n",
       [](const TempDir& dir) { dir.make_dir("disc"); }, {}, "Failed to open file \"disc\"! Error: other\n", {"disc"}},
      {"a BIN that is a named pipe", "FILE \"disc\" BINARY\nTRACK 2 AUDIO\nINDEX 01 00:00:00\n",
       [](const TempDir& dir) { ASSERT_EQ(mkfifo((dir / "disc").c_str(), 0644), 0); }, {},
       "Failed to open file \"disc\"! Error: other\n", {"disc"}},
      {"a track file name taken by a directory", sheet, [](const TempDir& dir) { dir.make_dir("track2.wav"); },
       {},
       "Failed to write file \"track2.wav\"! Error: already_exists\n"
       "\"track2.wav\" is in the way: remove or move it, then run again.\n",
       {"track2.wav"}},
      {"a file-size limit below the track", sheet, {}, {.file_size = 20 * kRawSector},
       "Writing file \"track2.wav\".\nFailed to write file \"track2.wav\"! Error: file_too_large\n", {}},
      {"a file-size limit inside a sector of the data track",
       "FILE \"game.bin\" BINARY\nTRACK 1 MODE1/2352\nINDEX 01 00:00:00\n", {}, {.file_size = 20 * kRawSector},
       "Writing file \"track1.iso\".\nFailed to write file \"track1.iso\"! Error: file_too_large\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    dir.write("game.bin", pattern_bytes(kRawSector * 40, 3));
    dir.write("game.cue", c.sheet);
    if (c.prepare) c.prepare(dir);
    const ProgramRun run = run_trackpick(dir.path(), {"game.cue"}, c.limits);
    EXPECT_EQ(run.exit_status, 255);
    EXPECT_EQ(run.standard_output, version_line() + "Processing a CUE file.\n" + c.lines);
    std::set<std::string> expected = {"game.bin", "game.cue", "trackpick.log"};
    expected.insert(c.left.begin(), c.left.end());
    EXPECT_EQ(names_in(dir.path()), expected);
  }
}

// Writes into a small file system of its own, as a full disk; mounting one needs the right to,
// so the test is skipped where that is missing.
TEST(TrackpickCue, FullDiskNamesTheTrackFile) {
  const TempDir dir;
  const BinCueImage image = make_bin_cue(game_iso(), DataTrackMode::mode1, {{0, 200}}, "game.bin");
  dir.write("in/game.bin", image.bin);
  dir.write("in/game.cue", image.cue);
  const std::string disk = dir.make_dir("disk");
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0) GTEST_SKIP() << "cannot mount a small tmpfs here";
  ProgramRun run = run_trackpick(disk, {dir / "in/game.cue"});
  const std::set<std::string> left = names_in(disk);
  ::umount2(disk.c_str(), MNT_DETACH);
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_EQ(run.standard_output, version_line() +
                                     "Processing a CUE file.\n"
                                     "Writing file \"track1.iso\".\n"
                                     "Writing file \"track2.wav\".\n"
                                     "Failed to write file \"track2.wav\"! Error: storage_full\n");
  EXPECT_EQ(left, std::set<std::string>{"trackpick.log"});
}

// An audio track longer than a WAV header's 32-bit sizes can describe is refused before
// anything is written (the BIN is sparse; the file-size limit keeps a failure from filling the
// disk).
TEST(TrackpickCue, AudioTrackTooLargeForAWavFileIsRefused) {
  const TempDir dir;
  const std::string bin = dir.write("huge.bin", "");
  std::filesystem::resize_file(bin, (kMaxTrackWavSectors + 1) * kRawSector);
  dir.write("huge.cue", "FILE \"huge.bin\" BINARY\nTRACK 2 AUDIO\nINDEX 01 00:00:00\n");
  const ProgramRun run = run_trackpick(dir.path(), {"huge.cue"}, {.file_size = 1 << 20});
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_EQ(run.standard_output,
            version_line() + "Processing a CUE file.\nToo large audio track \"track2.wav\" for a WAV file!\n");
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"huge.bin", "huge.cue", "trackpick.log"}));
}

// Names from the sheet and the directory are printed with their control bytes shown, not sent.
TEST(TrackpickCue, ControlBytesInNamesAreShownEscaped) {
  const TempDir dir;
  dir.write("game\x07.cue", "FILE \"a\x1b[2Jb\x7f.bin\" BINARY\nTRACK 1 MODE1/2352\nINDEX 01 00:00:00\n");
  const ProgramRun run = run_trackpick(dir.path());
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_EQ(run.standard_output,
            version_line() +
                "No arguments provided, searching for a CUE of an ISO file in the current directory.\n"
                "Found a CUE file \"game\\x07.cue\".\n"
                "Processing a CUE file.\n"
                "Failed to open file \"a\\x1B[2Jb\\x7F.bin\"! Error: not_found\n");
}

// A track with a pregap (INDEX 00) but no INDEX 01 is not written, with a line naming it; its
// INDEX 00 still ends the track before it, and the run goes on with the tracks after it.
TEST(TrackpickCue, TrackWithoutIndex01IsNamedAndLeftOut) {
  const TempDir dir;
  const BinCueImage image = make_bin_cue(game_iso(), DataTrackMode::mode1, kAudio, "game.bin");
  const std::size_t track2 = image.cue.find("TRACK 02");
  const std::size_t index01 = image.cue.find("INDEX 01", track2);
  ASSERT_LT(index01, image.cue.find("TRACK 03"));
  std::string sheet = image.cue;
  sheet.erase(index01, sheet.find('\n', index01) + 1 - index01);
  dir.write("game.bin", image.bin);
  dir.write("game.cue", sheet);
  const ProgramRun run = run_trackpick(dir.path(), {"game.cue"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.standard_output, version_line() +
                                     "Processing a CUE file.\n"
                                     "Writing file \"track1.iso\".\n"
                                     "Skipping track 2, it has no INDEX 01!\n"
                                     "Writing file \"track3.wav\".\n"
                                     "Extracting \"Data/MAIN.HAL\".\n"
                                     "Extracting \"Data/MOVIE.AVI\".\n");
  EXPECT_EQ(names_in(dir / "Data"), (std::set<std::string>{"MAIN.HAL", "MOVIE.AVI", "track3.wav"}));
  EXPECT_EQ(file_bytes(dir / "Data/track3.wav"), track_wav_file(image.audio_payloads[1]));
  EXPECT_EQ(file_bytes(dir / "Data/MOVIE.AVI"), pattern_bytes(9000, 7));
}

// A file of the data track that cannot be copied exactly (here interleaved, by its Joliet
// record) is refused with a line; the other files and the audio tracks still go into Data, the
// data track is removed, and the run fails.
TEST(TrackpickCue, RefusedFileOfTheDataTrackFailsTheRunAfterTheTracksAreMoved) {
  Bytes iso = game_iso();
  const Bytes joliet_name = ucs2_identifier(u"MOVIE.AVI");
  const auto found = std::search(iso.begin(), iso.end(), joliet_name.begin(), joliet_name.end());
  ASSERT_NE(found, iso.end());
  const std::size_t record = static_cast<std::size_t>(found - iso.begin()) - 33;
  iso[record + 26] = 1;  // file unit size
  iso[record + 27] = 1;  // interleave gap
  const TempDir dir;
  const BinCueImage image = make_bin_cue(iso, DataTrackMode::mode1, kAudio, "game.bin");
  dir.write("game.bin", image.bin);
  dir.write("game.cue", image.cue);
  const ProgramRun run = run_trackpick(dir.path(), {"game.cue"});
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_EQ(run.standard_output, version_line() +
                                     "Processing a CUE file.\n"
                                     "Writing file \"track1.iso\".\n"
                                     "Writing file \"track2.wav\".\n"
                                     "Writing file \"track3.wav\".\n"
                                     "Extracting \"Data/MAIN.HAL\".\n"
                                     "Refusing to extract \"Data/MOVIE.AVI\", its bytes are interleaved!\n");
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"Data", "game.bin", "game.cue", "trackpick.log"}));
  EXPECT_EQ(names_in(dir / "Data"), (std::set<std::string>{"MAIN.HAL", "track2.wav", "track3.wav"}));
  EXPECT_EQ(file_bytes(dir / "Data/MAIN.HAL"), pattern_bytes(3000, 8));
}

TEST(TrackpickCue, IndexRulesShapeTheTrackFiles) {
  // Track 10 has a pregap; track 11 is given twice, the second INDEX 01 winning. The data track
  // comes from a BIN of its own.
  const TempDir dir;
  const Bytes bin = pattern_bytes(kRawSector * 10, 4);
  dir.write("game.bin", bin);
  dir.write("data.bin", make_bin_cue(game_iso(), DataTrackMode::mode1, {}, "data.bin").bin);
  dir.write("game.cue",
            "FILE \"game.bin\" BINARY\n"
            "TRACK 10 AUDIO\nINDEX 01 00:00:00\n"
            "TRACK 0011 AUDIO\nINDEX 00 00:00:03\nINDEX 01 00:00:05\nINDEX 02 00:00:06\nINDEX 01 00:00:07\n"
            "FILE \"data.bin\" BINARY\nTRACK 1 MODE1/2352\nINDEX 01 00:00:00\n");
  const ProgramRun run = run_trackpick(dir.path(), {"game.cue"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.standard_output, version_line() + "Processing a CUE file.\n"
                                                  "Writing file \"track10.wav\".\n"
                                                  "Writing file \"track11.wav\".\n"
                                                  "Writing file \"track11.wav\".\n"
                                                  "Writing file \"track1.iso\".\n"
                                                  "Extracting \"Data/MAIN.HAL\".\n"
                                                  "Extracting \"Data/MOVIE.AVI\".\n");
  const auto sectors = [&](std::size_t first, std::size_t end) {
    return Bytes(bin.begin() + static_cast<std::ptrdiff_t>(first * kRawSector),
                 bin.begin() + static_cast<std::ptrdiff_t>(end * kRawSector));
  };
  EXPECT_EQ(file_bytes(dir / "Data/track10.wav"), track_wav_file(sectors(0, 3)));
  EXPECT_EQ(file_bytes(dir / "Data/track11.wav"), track_wav_file(sectors(7, 10)));
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"Data", "data.bin", "game.bin", "game.cue", "trackpick.log"}));
}

}  // namespace
}  // namespace vb::test
