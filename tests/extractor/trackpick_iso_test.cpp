#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "game_files/temp_dir.h"
#include "support/disc_image.h"
#include "trackpick_run.h"

namespace vb::test {
namespace {

namespace fs = std::filesystem;

// Runs trackpick on image.iso holding the image, in a fresh directory.
struct IsoRun {
  TempDir dir;
  ProgramRun run;
  explicit IsoRun(const Bytes& image, const std::function<void(const TempDir&)>& prepare = {}) {
    dir.write("image.iso", image);
    if (prepare) prepare(dir);
    run = run_trackpick(dir.path(), {"image.iso"});
  }
  std::string expected(std::string_view lines) const { return version_line() + kIsoNote + std::string(lines); }
};

TEST(TrackpickIso, JolietNamesKeepTheirCaseAndPolishLetters) {
  const Bytes movie = pattern_bytes(70000, 1);  // more than one copy piece of old
  const Bytes archive = pattern_bytes(5000, 2);
  IsoSource source;
  source.files = {{"Data/Intro.avi", movie},
                  {"Data/Zażółć gęślą jaźń.HAL", archive},
                  {"Data/readme.txt", to_bytes("text")},
                  {"Data/sub/INNER.AVI", to_bytes("inner")},
                  {"Data/.avi", to_bytes("no extension")},
                  {"Data/long.avix", to_bytes("four letters")},
                  {"TOP.AVI", to_bytes("outside Data")}};
  const IsoRun iso(make_iso_image(source));
  EXPECT_EQ(iso.run.exit_status, 0);
  EXPECT_EQ(iso.run.standard_output, iso.expected("Extracting \"Data/Intro.avi\".\n"
                                                  "Extracting \"Data/Zażółć gęślą jaźń.HAL\".\n"));
  EXPECT_EQ(read_text_file(iso.dir / "trackpick.log"), iso.run.standard_output);
  EXPECT_EQ(names_in(iso.dir / "Data"), (std::set<std::string>{"Intro.avi", "Zażółć gęślą jaźń.HAL"}));
  EXPECT_EQ(file_bytes(iso.dir / "Data/Intro.avi"), movie);
  EXPECT_EQ(file_bytes(iso.dir / "Data/Zażółć gęślą jaźń.HAL"), archive);
}

TEST(TrackpickIso, PrimaryNamesLoseTheirVersionSuffix) {
  IsoSource source;
  source.joliet = false;
  source.files = {{"DATA/main.hal", to_bytes("archive")}, {"DATA/MOVIE.AVI", to_bytes("movie")}};
  const Bytes image = make_iso_image(source);
  ASSERT_NE(std::string(image.begin(), image.end()).find("MOVIE.AVI;1"), std::string::npos);
  const IsoRun iso(image);
  EXPECT_EQ(iso.run.exit_status, 0);
  EXPECT_EQ(iso.run.standard_output,
            iso.expected("Extracting \"Data/MAIN.HAL\".\nExtracting \"Data/MOVIE.AVI\".\n"));
  EXPECT_EQ(names_in(iso.dir / "Data"), (std::set<std::string>{"MAIN.HAL", "MOVIE.AVI"}));
  EXPECT_EQ(read_text_file(iso.dir / "Data/MAIN.HAL"), "archive");
}

TEST(TrackpickIso, DataDirectoryFillingSeveralBlocksIsReadWhole) {
  IsoSource source;
  std::set<std::string> expected_names;
  std::string expected_lines;
  for (int i = 0; i < 60; ++i) {
    const std::string name = "cut_scene_with_a_long_name_" + std::to_string(100 + i) + ".avi";
    source.files.push_back({"DATA/" + name, pattern_bytes(100, static_cast<std::uint32_t>(i))});
    expected_names.insert(name);
    expected_lines += "Extracting \"Data/" + name + "\".\n";
  }
  const IsoRun iso(make_iso_image(source));
  EXPECT_EQ(iso.run.exit_status, 0);
  EXPECT_EQ(iso.run.standard_output, iso.expected(expected_lines));
  EXPECT_EQ(names_in(iso.dir / "Data"), expected_names);
  EXPECT_EQ(file_bytes(iso.dir / "Data/cut_scene_with_a_long_name_159.avi"), pattern_bytes(100, 59));
}

TEST(TrackpickIso, TopLevelFileNamedDataIsFoundBeforeTheDirectory) {
  IsoSource source;
  source.files = {{"data", to_bytes("a file")}, {"Data/MOVIE.AVI", to_bytes("movie")}};
  const IsoRun iso(make_iso_image(source));
  EXPECT_EQ(iso.run.exit_status, 255);
  EXPECT_EQ(iso.run.standard_output,
            iso.expected("\"data\" is not a directory!\nFailed to process data directory! Error: other\n"));
  EXPECT_FALSE(fs::exists(iso.dir / "Data"));
}

TEST(TrackpickIso, DiscWithoutDataDirectory) {
  IsoSource source;
  source.files = {{"Dat/MOVIE.AVI", to_bytes("movie")}, {"Datas/MOVIE.AVI", to_bytes("movie")}};
  const IsoRun iso(make_iso_image(source));
  EXPECT_EQ(iso.run.exit_status, 255);
  EXPECT_EQ(iso.run.standard_output,
            iso.expected("Can't find \"Data\" directory!\nFailed to process data directory! Error: not_found\n"));
}

TEST(TrackpickIso, ExistingLocalDataIsReusedAndItsFilesReplaced) {
  IsoSource source;
  source.files = {{"Data/MOVIE.AVI", to_bytes("new movie")}};
  const IsoRun iso(make_iso_image(source), [](const TempDir& dir) {
    dir.write("Data/MOVIE.AVI", "old movie that was longer");
    dir.write("Data/keep.txt", "mine");
  });
  EXPECT_EQ(iso.run.exit_status, 0);
  EXPECT_EQ(read_text_file(iso.dir / "Data/MOVIE.AVI"), "new movie");
  EXPECT_EQ(names_in(iso.dir / "Data"), (std::set<std::string>{"MOVIE.AVI", "keep.txt"}));
}

TEST(TrackpickIso, LocalFileNamedDataFailsTheRun) {
  IsoSource source;
  source.files = {{"Data/MOVIE.AVI", to_bytes("movie")}};
  const IsoRun iso(make_iso_image(source), [](const TempDir& dir) { dir.write("Data", "in the way"); });
  EXPECT_EQ(iso.run.exit_status, 255);
  EXPECT_EQ(iso.run.standard_output, iso.expected("Failed to process data directory! Error: already_exists\n"));
  EXPECT_EQ(read_text_file(iso.dir / "Data"), "in the way");
}

TEST(TrackpickIso, ShortImagesAreParseErrors) {
  IsoSource source;
  source.files = {{"Data/MOVIE.AVI", to_bytes("movie")}};
  const Bytes image = make_iso_image(source);
  for (const std::size_t size : {std::size_t{0}, std::size_t{33000}, std::size_t{16 * 2048 + 2048}}) {
    const IsoRun iso(Bytes(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(size)));
    EXPECT_EQ(iso.run.exit_status, 255);
    EXPECT_EQ(iso.run.standard_output,
              iso.expected("Failed to parse ISO file \"image.iso\"! Error: unexpected_end_of_file\n"))
        << size;
  }
}

// A hand-made image: descriptors from sector 16, root directory at block 24, the disc's
// Data directory at block 25, file bytes from block 30.
struct CraftedIso {
  Bytes image;
  std::uint32_t next_file_block = 30;

  CraftedIso(std::vector<Bytes> descriptors, std::vector<IsoRecordSpec> data_records,
             std::uint16_t block_size = 2048, bool joliet = false) {
    std::uint64_t offset = 16 * 2048;
    for (const Bytes& descriptor : descriptors) {
      place_bytes(image, offset, descriptor);
      offset += 2048;
    }
    place_bytes(image, offset, iso_volume_descriptor(255, 0, 0, 0));
    const std::uint32_t b = block_size;
    Bytes root = iso_directory_record({{0}, 24 * 2048 / b, 2048, true});
    for (const IsoRecordSpec& record : std::vector<IsoRecordSpec>{
             {{1}, 24 * 2048 / b, 2048, true}, {joliet ? ucs2_identifier(u"Data") : to_bytes("DATA"), 25 * 2048 / b, 2048, true}}) {
      const Bytes bytes = iso_directory_record(record);
      root.insert(root.end(), bytes.begin(), bytes.end());
    }
    place_bytes(image, 24 * 2048, root);
    Bytes data = iso_directory_record({{0}, 25 * 2048 / b, 2048, true});
    const Bytes parent = iso_directory_record({{1}, 24 * 2048 / b, 2048, true});
    data.insert(data.end(), parent.begin(), parent.end());
    for (const IsoRecordSpec& record : data_records) {
      const Bytes bytes = iso_directory_record(record);
      data.insert(data.end(), bytes.begin(), bytes.end());
    }
    place_bytes(image, 25 * 2048, data);
    place_bytes(image, 32 * 2048 - 1, {0});
  }

  static Bytes primary(std::uint16_t block_size = 2048) {
    return iso_volume_descriptor(1, block_size, 24 * 2048 / block_size, 2048);
  }
};

IsoRecordSpec file_record(std::string_view name, std::uint32_t block, std::uint32_t size) {
  return {to_bytes(name), block, size, false};
}

TEST(TrackpickIso, UnsafeNamesAreSkippedAndTheRestExtracted) {
  CraftedIso crafted({CraftedIso::primary()}, {file_record("../ESCAPE.AVI;1", 30, 4),
                                               file_record(std::string("NUL\0.AVI", 8), 30, 4),
                                               file_record("..", 30, 4),
                                               file_record("GOOD.AVI;1", 31, 4)});
  place_bytes(crafted.image, 30 * 2048, to_bytes("evil"));
  place_bytes(crafted.image, 31 * 2048, to_bytes("good"));
  const IsoRun iso(crafted.image);
  EXPECT_EQ(iso.run.exit_status, 0);
  EXPECT_EQ(iso.run.standard_output, iso.expected("Skipping \"../ESCAPE.AVI\", it is not a plain file name!\n"
                                                  "Skipping \"NUL\\0.AVI\", it is not a plain file name!\n"
                                                  "Extracting \"Data/GOOD.AVI\".\n"));
  EXPECT_EQ(names_in(iso.dir / "Data"), (std::set<std::string>{"GOOD.AVI"}));
  EXPECT_FALSE(fs::exists(iso.dir / "ESCAPE.AVI"));
}

TEST(TrackpickIso, JolietSlashIsNotAPathSeparator) {
  const Bytes name = ucs2_identifier(u"a/b.avi;1");
  CraftedIso crafted({CraftedIso::primary(), iso_volume_descriptor(2, 2048, 24, 2048)},
                     {{name, 30, 4, false}}, 2048, true);
  const IsoRun iso(crafted.image, [](const TempDir& dir) { dir.make_dir("Data/a"); });
  EXPECT_EQ(iso.run.standard_output, iso.expected("Skipping \"a/b.avi\", it is not a plain file name!\n"));
  EXPECT_TRUE(fs::is_empty(iso.dir / "Data/a"));
}

TEST(TrackpickIso, FailedCopyLeavesNoPartialFile) {
  // The second file runs past the end of the image.
  CraftedIso crafted({CraftedIso::primary()}, {file_record("A.AVI", 30, 5), file_record("B.HAL", 31, 9000)});
  place_bytes(crafted.image, 30 * 2048, to_bytes("first"));
  const IsoRun iso(crafted.image);
  EXPECT_EQ(iso.run.exit_status, 255);
  EXPECT_EQ(iso.run.standard_output, iso.expected("Extracting \"Data/A.AVI\".\nExtracting \"Data/B.HAL\".\n"
                                                  "Failed to process data directory! Error: unexpected_end_of_file\n"));
  EXPECT_EQ(names_in(iso.dir / "Data"), (std::set<std::string>{"A.AVI"}));
}

// A file on an even sector starts on a page boundary of the image, one on an odd sector halfway
// into a page, and the two are copied by different means: each comes whole, and neither leaves
// a partial file when a file-size limit cuts its write short.
TEST(TrackpickIso, FilesOnEitherHalfOfAPageAreCopiedWhole) {
  constexpr std::uint32_t kSize = 600001;  // several copy pieces and a ragged end
  for (const std::uint32_t block : {30u, 31u}) {
    SCOPED_TRACE(block);
    CraftedIso crafted({CraftedIso::primary()}, {file_record("MAIN.HAL;1", block, kSize)});
    const Bytes contents = pattern_bytes(kSize, block);
    place_bytes(crafted.image, std::uint64_t{block} * 2048, contents);
    place_bytes(crafted.image, std::uint64_t{block} * 2048 + kSize, pattern_bytes(5000, 99));  // not the file's
    const IsoRun iso(crafted.image);
    EXPECT_EQ(iso.run.exit_status, 0);
    EXPECT_EQ(file_bytes(iso.dir / "Data/MAIN.HAL"), contents);

    const TempDir limited;
    limited.write("image.iso", crafted.image);
    const ProgramRun run = run_trackpick(limited.path(), {"image.iso"}, {.file_size = kSize / 2});
    EXPECT_EQ(run.exit_status, 255);
    EXPECT_EQ(run.standard_output, iso.expected("Extracting \"Data/MAIN.HAL\".\n"
                                                "Failed to process data directory! Error: file_too_large\n"));
    EXPECT_TRUE(fs::is_empty(limited / "Data"));
  }
}

// Names up to the file system's 255 bytes are written; the temporary name does not grow with
// them.
TEST(TrackpickIso, LongestNamesAreExtracted) {
  const std::u16string wide(83, u'\u4E00');  // three bytes each in UTF-8
  const std::string utf8_wide = [&] {
    std::string text;
    for (std::size_t i = 0; i < wide.size(); ++i) text += "\xE4\xB8\x80";
    return text;
  }();
  const std::string longest = utf8_wide + "AB.AVI";
  ASSERT_EQ(longest.size(), 255u);
  CraftedIso crafted({CraftedIso::primary(), iso_volume_descriptor(2, 2048, 24, 2048)},
                     {{ucs2_identifier(wide + u"AB.AVI;1"), 30, 4, false}}, 2048, true);
  place_bytes(crafted.image, 30 * 2048, to_bytes("long"));
  const IsoRun iso(crafted.image);
  EXPECT_EQ(iso.run.exit_status, 0);
  EXPECT_EQ(iso.run.standard_output, iso.expected("Extracting \"Data/" + longest + "\".\n"));
  EXPECT_EQ(names_in(iso.dir / "Data"), (std::set<std::string>{longest}));
  EXPECT_EQ(read_text_file(iso.dir / ("Data/" + longest)), "long");
}

// Disc names are printed with their control bytes shown, not sent to the terminal; the file
// keeps its name.
TEST(TrackpickIso, ControlBytesInNamesAreShownEscaped) {
  const std::string name = "A\x1b[31m\x7f.AVI";
  CraftedIso crafted({CraftedIso::primary()}, {file_record(name + ";1", 30, 2)});
  place_bytes(crafted.image, 30 * 2048, to_bytes("ok"));
  const IsoRun iso(crafted.image);
  EXPECT_EQ(iso.run.exit_status, 0);
  EXPECT_EQ(iso.run.standard_output, iso.expected("Extracting \"Data/A\\x1B[31m\\x7F.AVI\".\n"));
  EXPECT_EQ(names_in(iso.dir / "Data"), (std::set<std::string>{name}));
}

TEST(TrackpickIso, UnusualBlockSizes) {
  // 512-byte blocks address the same bytes with four times the extents.
  CraftedIso small({CraftedIso::primary(512)}, {file_record("A.AVI", 30 * 4, 2)}, 512);
  place_bytes(small.image, 30 * 2048, to_bytes("ok"));
  const IsoRun good(small.image);
  EXPECT_EQ(good.run.exit_status, 0);
  EXPECT_EQ(read_text_file(good.dir / "Data/A.AVI"), "ok");

  for (const std::uint16_t block_size : {std::uint16_t{0}, std::uint16_t{4096}, std::uint16_t{2047}}) {
    CraftedIso crafted({iso_volume_descriptor(1, block_size, 24, 2048)}, {});
    const IsoRun iso(crafted.image);
    EXPECT_EQ(iso.run.exit_status, 255);
    EXPECT_EQ(iso.run.standard_output, iso.expected("Failed to parse ISO file \"image.iso\"! Error: other\n"))
        << block_size;
  }
}

TEST(TrackpickIso, DescriptorScanProblems) {
  Bytes bad_identifier = iso_volume_descriptor(1, 2048, 24, 2048);
  bad_identifier[1] = 'X';
  Bytes bad_version = iso_volume_descriptor(2, 2048, 24, 2048);
  bad_version[6] = 2;
  Bytes boot = iso_volume_descriptor(0, 0, 0, 0);
  struct Case {
    std::vector<Bytes> descriptors;
    std::string lines;
    int status;
  };
  const std::vector<Case> cases = {
      {{bad_identifier}, "Incorrect volume descriptor identifier! Expected \"CD001\".\nNo volume description is found!\n"
                         "Failed to parse ISO file \"image.iso\"! Error: not_found\n", 255},
      {{boot, CraftedIso::primary(), bad_version},
       "Unsupported volume descriptor version 2! Expected version 1.\n", 0},
      {{iso_volume_descriptor(2, 2048, 24, 2048), iso_volume_descriptor(2, 2048, 0, 0)},
       "Too many volumes of type 2! Expected exactly one.\nCan't find \"Data\" directory!\n"
       "Failed to process data directory! Error: not_found\n", 255},
      {{}, "No volume description is found!\nFailed to parse ISO file \"image.iso\"! Error: not_found\n", 255},
  };
  for (const Case& c : cases) {
    const IsoRun iso(CraftedIso(c.descriptors, {}).image);
    EXPECT_EQ(iso.run.exit_status, c.status);
    EXPECT_EQ(iso.run.standard_output, iso.expected(c.lines));
  }
}

// Where a record of the disc's Data directory begins: after ".", ".." and the records given.
std::uint64_t data_record_offset(const std::vector<IsoRecordSpec>& before) {
  return 25 * 2048 + 2 * 34 + iso_directory_records(before).size();
}

// A record whose identifier runs past its end ends the read of its directory with a line; the
// files before it are extracted. Beyond it lie a good record and then the file's bytes, which a
// reader taking the identifier's length on trust would have read as one long name.
TEST(TrackpickIso, DamagedRecordEndsItsDirectoryWithALine) {
  const std::vector<IsoRecordSpec> before = {file_record("A.AVI;1", 30, 5)};
  CraftedIso crafted({CraftedIso::primary()}, {before[0], file_record("X", 31, 4), file_record("B.AVI;1", 31, 4)});
  place_bytes(crafted.image, data_record_offset(before) + 32, {255});
  place_bytes(crafted.image, 30 * 2048, to_bytes("movie"));
  place_bytes(crafted.image, 31 * 2048, to_bytes("late"));
  const IsoRun iso(crafted.image);
  EXPECT_EQ(iso.run.exit_status, 0);
  EXPECT_EQ(iso.run.standard_output,
            iso.expected("Skipping the rest of directory \"/DATA\", a record in it is damaged!\n"
                         "Extracting \"Data/A.AVI\".\n"));
  EXPECT_EQ(names_in(iso.dir / "Data"), (std::set<std::string>{"A.AVI"}));
}

// Thousands of 34-byte directory records, each overlapping the directory that holds them and
// each claiming a 255-byte identifier: the first ends its directory, so the log holds one line
// for them, not one long line each.
TEST(TrackpickIso, OverlappingRecordsWithOverlongIdentifiersGiveOneLine) {
  constexpr std::uint32_t kFirst = 40;
  constexpr std::uint32_t kBlocks = 64;
  CraftedIso crafted({CraftedIso::primary()},
                     {file_record("A.AVI;1", 30, 5), {to_bytes("CHAIN"), kFirst, kBlocks * 2048, true}});
  place_bytes(crafted.image, 30 * 2048, to_bytes("movie"));
  for (std::uint32_t block = 0; block < kBlocks; ++block) {
    Bytes records = block == 0 ? iso_directory_records({{{0}, kFirst, kBlocks * 2048, true}, {{1}, 25, 2048, true}})
                               : Bytes{};
    while (records.size() + 34 <= 2048) {
      Bytes record = iso_directory_record({to_bytes("D"), kFirst + block, 2048, true});
      record[32] = 255;
      records.insert(records.end(), record.begin(), record.end());
    }
    place_bytes(crafted.image, std::uint64_t{kFirst + block} * 2048, records);
  }
  place_bytes(crafted.image, std::uint64_t{kFirst + kBlocks + 1} * 2048 - 1, {0});
  const IsoRun iso(crafted.image);
  EXPECT_EQ(iso.run.exit_status, 0);
  EXPECT_EQ(iso.run.standard_output,
            iso.expected("Skipping the rest of directory \"/DATA/CHAIN\", a record in it is damaged!\n"
                         "Extracting \"Data/A.AVI\".\n"));
  EXPECT_EQ(read_text_file(iso.dir / "Data/A.AVI"), "movie");
}

// Files whose bytes do not lie in one run of the image: one recorded in two extents (its first
// record flagged to go on in the next, of the same name), one flagged so whose next record is
// another file, and an interleaved one. Each is refused with a line naming it, every other file
// is extracted, and the run fails.
TEST(TrackpickIso, FilesNotInOneRunOfTheImageAreRefused) {
  const Bytes first_part = pattern_bytes(2048, 1);
  const Bytes second_part = pattern_bytes(1000, 2);
  CraftedIso crafted({CraftedIso::primary()},
                     {file_record("FIRST.AVI;1", 30, 5),
                      {to_bytes("SPLIT.AVI;1"), 31, 2048, false, 0x80},
                      {to_bytes("SPLIT.AVI;1"), 33, 1000, false},
                      {to_bytes("MIXED.HAL;1"), 34, 3000, false, 0, 1, 1},
                      {to_bytes("OPEN.AVI;1"), 31, 2048, false, 0x80},
                      file_record("LAST.HAL;1", 38, 4)});
  place_bytes(crafted.image, 30 * 2048, to_bytes("first"));
  place_bytes(crafted.image, 31 * 2048, first_part);
  place_bytes(crafted.image, 33 * 2048, second_part);
  place_bytes(crafted.image, 34 * 2048, pattern_bytes(4 * 2048, 3));
  place_bytes(crafted.image, 38 * 2048, to_bytes("last"));
  const IsoRun iso(crafted.image);
  EXPECT_EQ(iso.run.exit_status, 255);
  EXPECT_EQ(iso.run.standard_output,
            iso.expected("Extracting \"Data/FIRST.AVI\".\n"
                         "Refusing to extract \"Data/SPLIT.AVI\", its bytes lie in several extents!\n"
                         "Refusing to extract \"Data/MIXED.HAL\", its bytes are interleaved!\n"
                         "Refusing to extract \"Data/OPEN.AVI\", its bytes lie in several extents!\n"
                         "Extracting \"Data/LAST.HAL\".\n"));
  EXPECT_EQ(names_in(iso.dir / "Data"), (std::set<std::string>{"FIRST.AVI", "LAST.HAL"}));
  EXPECT_EQ(read_text_file(iso.dir / "Data/LAST.HAL"), "last");
}

// A few MB of directory blocks, each naming a directory from the next block to the last: the
// outer directory is read once, each overlapping one is skipped with a line, and the run goes on
// to extract the disc's files. The alarm only ends a run that would read the blocks over and
// over.
TEST(TrackpickIso, OverlappingDirectoriesAreSkippedWithALine) {
  constexpr std::uint32_t kFirst = 40;
  constexpr std::uint32_t kBlocks = 1536;
  CraftedIso crafted({CraftedIso::primary()},
                     {file_record("A.AVI;1", 30, 5), {to_bytes("CHAIN"), kFirst, kBlocks * 2048, true}});
  place_bytes(crafted.image, 30 * 2048, to_bytes("movie"));
  place_bytes(crafted.image, kFirst * 2048, overlapping_directory_blocks(kFirst, kBlocks));
  place_bytes(crafted.image, std::uint64_t{kFirst + kBlocks + 1} * 2048 - 1, {0});
  std::string skipped;
  for (std::uint32_t i = 1; i < kBlocks; ++i) {
    skipped += "Skipping directory \"D" + std::to_string(i) + "\", its records overlap another directory!\n";
  }
  const TempDir dir;
  dir.write("image.iso", crafted.image);
  const ProgramRun run = run_trackpick(dir.path(), {"image.iso"}, {.seconds = 120});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.standard_output, version_line() + kIsoNote + skipped + "Extracting \"Data/A.AVI\".\n");
  EXPECT_EQ(read_text_file(dir / "Data/A.AVI"), "movie");
}

}  // namespace
}  // namespace vb::test
