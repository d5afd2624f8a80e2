#include "data/game_archive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "game_files/game_archive_writer.h"
#include "game_files/game_directory_builder.h"
#include "game_files/temp_dir.h"
#include "log_lines.h"
#include "support/capture_output.h"

namespace vb {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct OpenedArchive {
  std::optional<GameArchive> archive;
  std::vector<std::string> log;
  std::string printed;
};

// The bytes as main.hal; a non-zero `length` stretches the file with a hole (reading as zeros,
// taking no disk space) to that many bytes.
OpenedArchive open_bytes(const Bytes& bytes, std::uint64_t length = 0) {
  test::TempDir dir;
  const std::string path = dir.write("main.hal", bytes);
  if (length != 0 && ::truncate(path.c_str(), static_cast<off_t>(length)) != 0) {
    ADD_FAILURE() << "could not stretch " << path;
  }
  ConsoleLog log;
  test::CapturedStdout out;
  OpenedArchive opened;
  opened.archive = open_game_archive(path, log);
  opened.printed = out.take();
  opened.log = test::kept_lines(log);
  return opened;
}

// A header with no entry table, padded with zeros to the given size.
Bytes header_only(std::uint32_t id, std::uint32_t count, std::size_t size = 32) {
  test::HalArchive layout;
  layout.id = id;
  layout.count = count;
  layout.trailing.resize(size - 32);
  return test::build_hal_archive(layout);
}

TEST(OpenGameArchive, RejectsUnusableHeaders) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"short header", Bytes(10, 0),
       {"Game archive file has size 10 bytes.", "Error reading archive header: unexpected_end_of_file!"}},
      {"wrong id", header_only(0x4B555042, 0),
       {"Game archive file has size 32 bytes.", "Unexpected archive file ID, expected 1263882305, got 1263882306!"}},
      {"table past the end", header_only(kGameArchiveId, 2, 32 + 63),
       {"Game archive file has size 95 bytes.", "Game archive has 2 files.",
        "Entry table size is bigger than archive file size!"}},
      // The product must not wrap: 32 * 0xFFFFFFFF + 32 is far beyond any file here.
      {"huge count", header_only(kGameArchiveId, 0xFFFFFFFF, 64),
       {"Game archive file has size 64 bytes.", "Game archive has 4294967295 files.",
        "Entry table size is bigger than archive file size!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OpenedArchive opened = open_bytes(c.bytes);
    EXPECT_FALSE(opened.archive);
    EXPECT_EQ(opened.log, c.log);
    std::string printed;
    for (const std::string& line : c.log) printed += line + "\n";
    EXPECT_EQ(opened.printed, printed);
  }
}

// No entry can reach past 8 GiB (a 32-bit offset and size), so a larger file is refused at its
// open without a look at its header, however many entries that claims.
TEST(OpenGameArchive, FilesPastWhatEntriesCanAddressAreRefused) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::uint64_t length;
    std::vector<std::string> log;  // empty: the archive opens
  };
  const std::string refused = "Error opening game archive file: out_of_memory!";
  const Case cases[] = {
      {"100 GB, 2^31 - 1 entries", header_only(kGameArchiveId, 0x7FFFFFFF), std::uint64_t{100} << 30, {refused}},
      {"one byte past 8 GiB", test::build_hal_archive({}), kMaxGameArchiveSize + 1, {refused}},
      {"8 GiB", test::build_hal_archive({}), kMaxGameArchiveSize,
       {"Game archive file has size 8589934592 bytes.", "Game archive has 0 files."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OpenedArchive opened = open_bytes(c.bytes, c.length);
    EXPECT_EQ(opened.archive.has_value(), c.log.back() != refused);
    EXPECT_EQ(opened.log, c.log);
  }
}

// The table is read a piece at a time; entries on both sides of a piece's end are kept.
TEST(OpenGameArchive, ReadsATableOfManyPieces) {
  test::HalArchive layout;
  constexpr int kEntries = 5000;
  for (int i = 0; i < kEntries; ++i) layout.entries.push_back(test::hal_entry("F" + std::to_string(i) + ".DAT", "x"));
  const OpenedArchive opened = open_bytes(test::build_hal_archive(layout));
  ASSERT_TRUE(opened.archive);
  EXPECT_EQ(opened.archive->entries.size(), std::size_t{kEntries});
  for (int i = 0; i < kEntries; ++i) {
    const std::optional<ArchiveEntry> entry =
        find_archive_entry(*opened.archive, copy_upper_file_name("F" + std::to_string(i) + ".DAT"));
    ASSERT_TRUE(entry) << i;
    EXPECT_EQ(entry->offset, 32u + kEntries * 32u + static_cast<std::uint32_t>(i)) << i;
    EXPECT_EQ(entry->size, 1u) << i;
  }
}

TEST(OpenGameArchive, MissingFile) {
  test::TempDir dir;
  ConsoleLog log;
  test::CapturedStdout out;
  EXPECT_FALSE(open_game_archive(dir / "main.hal", log));
  EXPECT_THAT(test::kept_lines(log), ElementsAre("Error opening game archive file: not_found!"));
}

TEST(OpenGameArchive, EmptyArchiveIsValid) {
  const OpenedArchive opened = open_bytes(test::build_hal_archive({}));
  ASSERT_TRUE(opened.archive);
  EXPECT_THAT(opened.archive->entries, IsEmpty());
  EXPECT_THAT(opened.log, ElementsAre("Game archive file has size 32 bytes.", "Game archive has 0 files."));
}

TEST(OpenGameArchive, LeavesOutEntriesPastTheEnd) {
  // Six table entries and six bytes of contents: the file ends at 32 + 6 * 32 + 6 = 230.
  constexpr std::uint32_t kEnd = 230;
  test::HalArchive layout;
  layout.entries = {
      test::hal_entry("A.DAT", "aaaa"),
      test::hal_entry("B.DAT", "bb"),
      {"EXACT.DAT", {}, 2, kEnd - 2},
      {"PAST.DAT", {}, 3, kEnd - 2},
      {"WRAP.DAT", {}, 2, 0xFFFFFFFF},  // the sum exceeds 2^32 - 1 and must not wrap
      {std::string("ODD\0\x1Bx", 6), {}, 1, kEnd},  // a damaged name: its zero and control bytes are shown
  };
  const OpenedArchive opened = open_bytes(test::build_hal_archive(layout));
  ASSERT_TRUE(opened.archive);
  EXPECT_THAT(opened.log, ElementsAre("Game archive file has size 230 bytes.", "Game archive has 6 files.",
                                      "File \"PAST.DAT\" is out of bounds!", "File \"WRAP.DAT\" is out of bounds!",
                                      "File \"ODD\\0\\x1Bx\" is out of bounds!"));
  EXPECT_EQ(opened.archive->entries.size(), 3u);
  const std::optional<ArchiveEntry> exact = find_archive_entry(*opened.archive, copy_upper_file_name("EXACT.DAT"));
  ASSERT_TRUE(exact);
  EXPECT_EQ(exact->offset, kEnd - 2);
  EXPECT_EQ(exact->size, 2u);
  EXPECT_FALSE(find_archive_entry(*opened.archive, copy_upper_file_name("PAST.DAT")));
}

TEST(OpenGameArchive, KeysAreWholeUpperCasedNameFields) {
  test::HalArchive layout;
  layout.entries = {
      test::hal_entry("ic.std", "first"),
      test::hal_entry("IC.STD", "second"),
      test::hal_entry(std::string("X.DAT\0y", 7), "hidden"),
  };
  const OpenedArchive opened = open_bytes(test::build_hal_archive(layout));
  ASSERT_TRUE(opened.archive);
  EXPECT_EQ(opened.archive->entries.size(), 2u);
  const std::optional<ArchiveEntry> first = find_archive_entry(*opened.archive, copy_upper_file_name("IC.STD"));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->offset, 32u + 3 * 32);  // the first entry in table order
  EXPECT_EQ(first->size, 5u);
  // Bytes after the terminating zero stay in the key, so no 8.3 name reaches this entry.
  EXPECT_FALSE(find_archive_entry(*opened.archive, copy_upper_file_name("X.DAT")));
}

}  // namespace
}  // namespace vb
