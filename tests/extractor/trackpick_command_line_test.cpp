#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "game_files/temp_dir.h"
#include "support/disc_image.h"
#include "trackpick_run.h"

namespace vb::test {
namespace {

const std::string kHelp =
    "\n"
    "ABOUT:\n"
    " This tool is designed to extract data of the game \"Brakon\" from its original CD image to be used later "
    "with VarnelBrakon.\n"
    " It supports disk images in BIN/CUE and ISO formats. The first one is recommended to use, since it provides "
    "original audio tracks.\n"
    "\n"
    "USAGE:\n"
    " Simple run this tool in the directory where CD image file(s) is/are located. It will find necessary files and "
    "extract them into \"Data\" directory.\n"
    " Alternatively you can specify disk image to extract explicitly (via command line). It should be a CUE or an "
    "ISO file (but not BIN or IMG).\n";

const std::string kSearching =
    "No arguments provided, searching for a CUE of an ISO file in the current directory.\n";

TEST(TrackpickCommandLine, VersionLineCarriesTheFortyDigitRevision) {
  const std::string line = version_line();
  const std::string revision = line.substr(line.find("version ") + 8, 40);
  EXPECT_EQ(line.size(), std::string("VarnelBrakon trackpick version ").size() + 41);
  EXPECT_TRUE(std::all_of(revision.begin(), revision.end(),
                          [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }));
}

TEST(TrackpickCommandLine, HelpIsPrintedAndLoggedWhateverFollows) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"-h"}, {"-help"}, {"--help", "game.iso"}}) {
    const TempDir dir;
    const ProgramRun run = run_trackpick(dir.path(), arguments);
    EXPECT_EQ(run.exit_status, 0) << arguments[0];
    EXPECT_EQ(run.standard_output, version_line() + kHelp) << arguments[0];
    EXPECT_EQ(run.standard_error, "");
    EXPECT_EQ(read_text_file(dir / "trackpick.log"), run.standard_output);
  }
}

TEST(TrackpickCommandLine, OtherExtensionsAreRefused) {
  for (const std::string argument : {"image.bin", "--HELP", "-H", "noext", ".cue", "dir.cue/image"}) {
    const TempDir dir;
    const ProgramRun run = run_trackpick(dir.path(), {argument});
    EXPECT_EQ(run.exit_status, 255) << argument;
    EXPECT_EQ(run.standard_output, version_line() + "Unsupported input file type! Expected a CUE or an ISO file!\n")
        << argument;
  }
}

TEST(TrackpickCommandLine, ExtensionsAreMatchedInAnyLetterCase) {
  const TempDir dir;
  ProgramRun run = run_trackpick(dir.path(), {"missing.Cue"});
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_EQ(run.standard_output,
            version_line() + "Processing a CUE file.\nFailed to read file \"missing.Cue\"! Error: not_found\n");
  run = run_trackpick(dir.path(), {"missing.ISO"});
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_EQ(run.standard_output,
            version_line() + kIsoNote + "Failed to open file \"missing.ISO\"! Error: not_found\n");
}

TEST(TrackpickCommandLine, EmptyDirectoryHasNoInput) {
  const TempDir dir;
  dir.write("image.bin", "x");
  dir.make_dir("folder.cue");
  const ProgramRun run = run_trackpick(dir.path());
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_EQ(run.standard_output, version_line() + kSearching + "No CUE or ISO file found in current directory!\n");
  EXPECT_EQ(read_text_file(dir / "trackpick.log"), run.standard_output);
}

TEST(TrackpickCommandLine, SeveralCandidatesAreRefusedWithSuccess) {
  struct Case {
    std::vector<std::string> files;
  };
  for (const Case& c : {Case{{"a.cue", "b.iso"}}, Case{{"a.iso", "b.ISO"}}, Case{{"a.cue", "b.CUE"}}}) {
    const TempDir dir;
    for (const std::string& file : c.files) dir.write(file, "x");
    const ProgramRun run = run_trackpick(dir.path());
    EXPECT_EQ(run.exit_status, 0);
    std::string expected_found;
    // Listing order is the file system's; check each line and the verdict.
    for (const std::string& file : c.files) {
      const bool cue = file.ends_with("cue") || file.ends_with("CUE");
      const std::string line = (cue ? "Found a CUE file \"" : "Found an ISO file \"") + file + "\".\n";
      EXPECT_NE(run.standard_output.find(line), std::string::npos) << line;
    }
    EXPECT_TRUE(run.standard_output.starts_with(version_line() + kSearching));
    EXPECT_TRUE(run.standard_output.ends_with(
        "Too many CUE or ISO files in current directory. Specify one of them explicitly!\n"));
    EXPECT_EQ(std::count(run.standard_output.begin(), run.standard_output.end(), '\n'), 5);
  }
}

TEST(TrackpickCommandLine, DirectoriesAndLinksAreNotCandidates) {
  const TempDir dir;
  dir.make_dir("disc.cue");
  dir.write("real/other.iso", "x");
  std::filesystem::create_symlink(dir / "real/other.iso", dir / "link.iso");
  dir.write("only.iso", "");
  const ProgramRun run = run_trackpick(dir.path());
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_EQ(run.standard_output, version_line() + kSearching + "Found an ISO file \"only.iso\".\n" + kIsoNote +
                                     "Failed to parse ISO file \"only.iso\"! Error: unexpected_end_of_file\n");
}

// Only a regular file is taken as the log: a named pipe would hold the start until a reader came
// (the alarm ends such a run), or take the log when one is there.
TEST(TrackpickCommandLine, UnopenableLogGoesToStandardErrorOnly) {
  enum class Kind { directory, pipe, pipe_with_reader };
  for (const Kind kind : {Kind::directory, Kind::pipe, Kind::pipe_with_reader}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const TempDir dir;
    const std::string log = dir / "trackpick.log";
    if (kind == Kind::directory) {
      dir.make_dir("trackpick.log");
    } else {
      ASSERT_EQ(::mkfifo(log.c_str(), 0644), 0);
    }
    FileHandle reader(kind == Kind::pipe_with_reader ? ::open(log.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : kNoFile);
    ASSERT_EQ(reader.is_open(), kind == Kind::pipe_with_reader);
    const ProgramRun run = run_trackpick(dir.path(), {"x.bin"}, {.seconds = 10});
    EXPECT_EQ(run.exit_status, 255) << "-1: the run blocked";
    EXPECT_EQ(run.standard_error, "Failed to open log file \"trackpick.log\" for writing! Error: other\n");
    EXPECT_EQ(run.standard_output, version_line() + "Unsupported input file type! Expected a CUE or an ISO file!\n");
  }
}

// A link in the log's place is not followed, whether its target exists or not: the user's file
// keeps its bytes, no file appears at a dangling link's target, and the extraction still runs.
TEST(TrackpickCommandLine, LinkInPlaceOfTheLogIsLeftAlone) {
  IsoSource source;
  source.files = {{"Data/MOVIE.AVI", to_bytes("movie")}};
  const Bytes iso = make_iso_image(source);
  const BinCueImage bin_cue = make_bin_cue(iso, DataTrackMode::mode1, {{0, 20}}, "image.bin");
  for (const bool cue : {false, true}) {
    for (const bool dangling : {false, true}) {
      SCOPED_TRACE(std::string(cue ? "CUE" : "ISO") + (dangling ? ", dangling link" : ", link to notes"));
      const TempDir dir;
      const TempDir elsewhere;
      const std::string notes = elsewhere / "notes.txt";
      if (!dangling) elsewhere.write("notes.txt", "my notes\n");
      std::filesystem::create_symlink(notes, dir / "trackpick.log");
      if (cue) {
        dir.write("image.bin", bin_cue.bin);
        dir.write("image.cue", bin_cue.cue);
      } else {
        dir.write("image.iso", iso);
      }
      const ProgramRun run = run_trackpick(dir.path(), {cue ? "image.cue" : "image.iso"}, {.seconds = 60});
      EXPECT_EQ(run.exit_status, 0);
      EXPECT_EQ(run.standard_error, "Failed to open log file \"trackpick.log\" for writing! Error: other\n");
      EXPECT_TRUE(run.standard_output.ends_with("Extracting \"Data/MOVIE.AVI\".\n")) << run.standard_output;
      EXPECT_EQ(read_text_file(dir / "Data/MOVIE.AVI"), "movie");
      EXPECT_EQ(std::filesystem::symlink_status(dir / "trackpick.log").type(), std::filesystem::file_type::symlink);
      if (dangling) {
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(notes)));
      } else {
        EXPECT_EQ(read_text_file(notes), "my notes\n");
      }
    }
  }
}

// The reader of the output gone (`| head -1`), the run goes on to the end: every file is
// extracted byte for byte, the log holds every line and the status is that of the work. The
// lines fill far more than a pipe holds, so the run writes to the pipe after its reader is gone.
TEST(TrackpickCommandLine, ClosedOutputCostsNothingButItsLines) {
  constexpr int kFiles = 5000;
  constexpr std::uint32_t kContentBlock = 19;
  const Bytes content = pattern_bytes(2048, 11);
  std::vector<IsoRecordSpec> records;
  std::string lines = version_line() + kIsoNote;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "MOVIE" + std::to_string(10000 + i) + ".AVI";
    // Each file the start of the same block, at a length of its own.
    records.push_back({to_bytes(name + ";1"), kContentBlock, static_cast<std::uint32_t>(i % 2048 + 1), false});
    lines += "Extracting \"Data/" + name + "\".\n";
  }
  Bytes image = iso_with_data_directory(records, kContentBlock + 1);
  place_bytes(image, std::uint64_t{kContentBlock} * 2048, content);
  const TempDir dir;
  dir.write("image.iso", image);
  // The status of trackpick, not of head.
  const std::string pipeline = "\"$0\" image.iso | head -n 1; exit \"${PIPESTATUS[0]}\"";
  const ProgramRun run = run_program({"bash", "-c", pipeline, TRACKPICK_PATH}, dir.path());
  EXPECT_EQ(run.exit_status, 0) << "141: ended by SIGPIPE";
  EXPECT_EQ(run.standard_output, version_line());
  EXPECT_EQ(run.standard_error, "");
  const std::string log = read_text_file(dir / "trackpick.log");
  EXPECT_TRUE(log == lines) << "the log ends after " << std::count(log.begin(), log.end(), '\n') << " of "
                            << std::count(lines.begin(), lines.end(), '\n') << " lines:\n"
                            << log.substr(0, 400);
  ASSERT_TRUE(std::filesystem::is_directory(dir / "Data"));
  ASSERT_EQ(names_in(dir / "Data").size(), static_cast<std::size_t>(kFiles));
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "MOVIE" + std::to_string(10000 + i) + ".AVI";
    ASSERT_EQ(file_bytes(dir / ("Data/" + name)), Bytes(content.begin(), content.begin() + i % 2048 + 1)) << name;
  }
}

// Started with standard descriptors closed (`1>&-`, `2>&-`), the run must not take a file it
// opens for one of them: each line is in the log once, as in a run with all three open, and
// the disc is extracted byte for byte. With the log unwritable (a directory in its place) the
// lines to standard output must not go into a file the run extracts.
TEST(TrackpickCommandLine, ClosedStandardDescriptorsAtTheStartCostNothingButTheirLines) {
  IsoSource source;
  source.files = {{"Data/MOVIE.AVI", pattern_bytes(9000, 7)}, {"Data/MAIN.HAL", pattern_bytes(3000, 8)}};
  const BinCueImage image = make_bin_cue(make_iso_image(source), DataTrackMode::mode1, {{10, 30}, {5, 20}}, "game.bin");
  const auto extract = [&](const std::vector<int>& closed, bool log_writable) {
    const TempDir dir;
    dir.write("game.bin", image.bin);
    dir.write("game.cue", image.cue);
    if (!log_writable) std::filesystem::create_directory(dir / "trackpick.log");
    const ProgramRun run = run_trackpick(dir.path(), {}, {.seconds = 60, .closed_descriptors = closed});
    EXPECT_EQ(run.exit_status, 0);
    for (const IsoSourceFile& file : source.files) EXPECT_EQ(file_bytes(dir / file.path), file.contents) << file.path;
    EXPECT_EQ(file_bytes(dir / "Data/track2.wav"), track_wav_file(image.audio_payloads[0]));
    EXPECT_EQ(file_bytes(dir / "Data/track3.wav"), track_wav_file(image.audio_payloads[1]));
    return log_writable ? read_text_file(dir / "trackpick.log") : std::string();
  };
  const std::string all_open = extract({}, true);
  ASSERT_NE(all_open.find("Writing file \"track3.wav\".\n"), std::string::npos) << all_open;
  for (const std::vector<int>& closed : {std::vector<int>{1}, {2}, {1, 2}, {0, 1, 2}}) {
    for (const bool log_writable : {true, false}) {
      SCOPED_TRACE(::testing::PrintToString(closed) + (log_writable ? " closed" : " closed, the log unwritable"));
      EXPECT_EQ(extract(closed, log_writable), log_writable ? all_open : "");
    }
  }
}

}  // namespace
}  // namespace vb::test
