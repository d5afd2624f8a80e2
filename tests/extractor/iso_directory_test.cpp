#include "extractor/iso_directory.h"

#include <gtest/gtest.h>

#include "common/file_handle.h"
#include "game_files/temp_dir.h"
#include "support/disc_image.h"
#include "support/memory_file.h"

namespace vb {
namespace {

using test::IsoRecordSpec;
using test::memory_file;
using test::place_bytes;
using test::to_bytes;

Bytes records(const std::vector<IsoRecordSpec>& specs) { return test::iso_directory_records(specs); }

IsoRecordSpec dir(std::string_view name, std::uint32_t extent, std::uint32_t length = 2048) {
  return {to_bytes(name), extent, length, true};
}
IsoRecordSpec file(std::string_view name, std::uint32_t extent, std::uint32_t size) {
  return {to_bytes(name), extent, size, false};
}

// The tree through the primary reader; without a list to take them, its lines must be none.
IoResult<std::vector<IsoDirectoryEntry>> primary_tree(int fd, std::uint32_t block_size, std::uint32_t extent,
                                                      std::uint32_t data_length,
                                                      std::vector<std::string>* messages = nullptr) {
  std::vector<std::string> lines;
  IoResult<std::vector<IsoDirectoryEntry>> tree = read_primary_directory_tree(
      fd, block_size, extent, data_length, [&lines](std::string_view line) { lines.emplace_back(line); },
      [] { return false; });
  if (messages) {
    *messages = std::move(lines);
  } else {
    EXPECT_EQ(lines, std::vector<std::string>{});
  }
  return tree;
}

std::string describe(const std::vector<IsoDirectoryEntry>& entries) {
  std::string text;
  for (const IsoDirectoryEntry& entry : entries) {
    text += entry.name;
    if (entry.is_directory) {
      text += "{" + describe(entry.children) + "}";
    } else {
      text += "@" + std::to_string(entry.offset) + "+" + std::to_string(entry.size);
    }
    text += " ";
  }
  return text;
}

TEST(IsoDirectory, FilesFirstThenDirectoriesAndTheFirstTwoRecordsPassedOver) {
  Bytes image;
  // The first two records are skipped by position, whatever their names.
  place_bytes(image, 2 * 2048, records({dir("X", 9), dir("Y", 9), dir("SUB", 3), file("A.AVI;1", 5, 10),
                                        file("B;2;1", 6, 0), file("C", 7, 1)}));
  place_bytes(image, 3 * 2048, records({dir(std::string(1, '\0'), 3), dir(std::string(1, '\1'), 2), file("D.HAL;1", 8, 4)}));
  place_bytes(image, 4 * 2048 - 1, {0});
  const FileHandle fd = memory_file(image);
  const auto tree = primary_tree(fd.fd(), 2048, 2, 2048);
  ASSERT_TRUE(tree.ok());
  EXPECT_EQ(describe(*tree), "A.AVI@10240+10 B;2@12288+0 C@14336+1 SUB{D.HAL@16384+4 } ");
}

std::string damaged_line(std::string_view path) {
  return "Skipping the rest of directory \"" + std::string(path) + "\", a record in it is damaged!";
}

TEST(IsoDirectory, BlockEndsAndShortRecords) {
  Bytes image;
  // A zero length byte skips to the next block of the directory; a length up to 33 ends it.
  place_bytes(image, 2048, records({dir(".", 1, 6144), dir("..", 1), file("ONE", 0, 1)}));
  place_bytes(image, 2 * 2048, records({file("TWO", 0, 2)}));
  Bytes short_record(33, 0);
  short_record[0] = 33;
  place_bytes(image, 2 * 2048 + 36, short_record);
  place_bytes(image, 3 * 2048, records({file("THREE", 0, 3)}));
  place_bytes(image, 4 * 2048 - 1, {0});
  const FileHandle fd = memory_file(image);
  std::vector<std::string> messages;
  const auto tree = primary_tree(fd.fd(), 2048, 1, 6144, &messages);
  ASSERT_TRUE(tree.ok());
  EXPECT_EQ(describe(*tree), "ONE@0+1 TWO@0+2 ");
  EXPECT_EQ(messages, std::vector<std::string>{damaged_line("/")});
  EXPECT_EQ(describe(*primary_tree(fd.fd(), 2048, 1, 0)), "");
}

// A record is damaged when it is too short for its fixed part and one identifier byte, or when
// its identifier runs past its end into the records after it. Either ends the read of its own
// directory with a line naming it; what came before stays, and the directories named before it
// are still read.
TEST(IsoDirectory, DamagedRecordsEndTheirDirectoryWithALine) {
  struct Case {
    std::uint8_t record_length;
    std::uint8_t identifier_length;
  };
  for (const Case c : {Case{34, 255}, Case{34, 2}, Case{40, 8}, Case{33, 1}, Case{33, 0}, Case{1, 1}}) {
    SCOPED_TRACE(std::to_string(c.record_length) + "/" + std::to_string(c.identifier_length));
    // The damaged record as one of 34 bytes: whatever its length byte says, the records after
    // it are where a reader that believed it would go on.
    Bytes bad = test::iso_directory_record(file("X", 0, 9));
    bad[0] = c.record_length;
    bad[32] = c.identifier_length;
    Bytes root = records({dir(".", 1), dir("..", 1), file("A", 0, 1), dir("SUB", 2)});
    root.insert(root.end(), bad.begin(), bad.end());
    const Bytes late = records({file("LATE", 0, 2), dir("LATEDIR", 3)});
    root.insert(root.end(), late.begin(), late.end());
    Bytes sub = records({dir(".", 2), dir("..", 1), file("B", 0, 3)});
    sub.insert(sub.end(), bad.begin(), bad.end());
    sub.insert(sub.end(), late.begin(), late.end());
    Bytes image;
    place_bytes(image, 1 * 2048, root);
    place_bytes(image, 2 * 2048, sub);
    place_bytes(image, 3 * 2048, records({dir(".", 3), dir("..", 1), file("C", 0, 4)}));
    place_bytes(image, 4 * 2048 - 1, {0});
    const FileHandle fd = memory_file(image);
    std::vector<std::string> messages;
    const auto tree = primary_tree(fd.fd(), 2048, 1, 2048, &messages);
    ASSERT_TRUE(tree.ok());
    EXPECT_EQ(describe(*tree), "A@0+1 SUB{B@0+3 } ");
    EXPECT_EQ(messages, (std::vector<std::string>{damaged_line("/"), damaged_line("/SUB")}));
  }
}

TEST(IsoDirectory, ReadErrorsFailTheWholeTree) {
  Bytes image;
  place_bytes(image, 2048, records({dir(".", 1), dir("..", 1), dir("GOOD", 2), dir("BROKEN", 40)}));
  place_bytes(image, 2 * 2048, records({dir(".", 2), dir("..", 1)}));
  const FileHandle fd = memory_file(image);
  const auto tree = primary_tree(fd.fd(), 2048, 1, 2048);
  ASSERT_FALSE(tree.ok());
  EXPECT_EQ(tree.error(), IoErrorKind::unexpected_end_of_file);
}

// Whenever the stop comes, before any record, between records, between sub-directories or deep
// in one, the read ends there with interrupted and asks nothing more; unasked, it reads the
// whole tree, asking at least once per record and once per sub-directory.
TEST(IsoDirectory, StopRequestEndsTheReadWhereverItComes) {
  // Every record is 34 bytes long, and each directory's length ends with its last record.
  constexpr std::uint32_t kRecord = 34;
  Bytes image;
  place_bytes(image, 1 * 2048, records({dir(".", 1), dir("..", 1), file("A", 9, 1), dir("B", 2, 4 * kRecord),
                                        dir("C", 3, 2 * kRecord)}));
  place_bytes(image, 2 * 2048, records({dir(".", 2), dir("..", 1), file("D", 9, 2), dir("E", 4, 3 * kRecord)}));
  place_bytes(image, 3 * 2048, records({dir(".", 3), dir("..", 1)}));
  place_bytes(image, 4 * 2048, records({dir(".", 4), dir("..", 2), file("F", 9, 3)}));
  place_bytes(image, 5 * 2048 - 1, {0});
  const FileHandle fd = memory_file(image);
  constexpr int kRecords = 14;
  constexpr int kSubDirectories = 3;
  const auto read_stopping_at = [&fd](int stop_at, int& asked) {
    asked = 0;
    return read_primary_directory_tree(fd.fd(), 2048, 1, 5 * kRecord, [](std::string_view) {},
                                       [&asked, stop_at] { return ++asked == stop_at; });
  };
  int asked_in_all = 0;
  const auto whole = read_stopping_at(0, asked_in_all);
  ASSERT_TRUE(whole.ok());
  EXPECT_EQ(describe(*whole), "A@18432+1 B{D@18432+2 E{F@18432+3 } } C{} ");
  EXPECT_GE(asked_in_all, kRecords + kSubDirectories);
  for (int stop_at = 1; stop_at <= asked_in_all; ++stop_at) {
    SCOPED_TRACE(stop_at);
    int asked = 0;
    const auto stopped = read_stopping_at(stop_at, asked);
    ASSERT_FALSE(stopped.ok());
    EXPECT_EQ(stopped.error(), IoErrorKind::interrupted);
    EXPECT_EQ(asked, stop_at);
  }
}

TEST(IsoDirectory, LoopsAreReadOnce) {
  Bytes image;
  // Root at 1 holds A (2); A holds B (3) and a link back to the root; B holds a link to A.
  place_bytes(image, 1 * 2048, records({dir(".", 1), dir("..", 1), dir("A", 2)}));
  place_bytes(image, 2 * 2048, records({dir(".", 2), dir("..", 1), dir("B", 3), dir("ROOT", 1)}));
  place_bytes(image, 3 * 2048, records({dir(".", 3), dir("..", 2), dir("A", 2), file("F", 9, 1)}));
  place_bytes(image, 4 * 2048 - 1, {0});
  const FileHandle fd = memory_file(image);
  const auto tree = primary_tree(fd.fd(), 2048, 1, 2048);
  ASSERT_TRUE(tree.ok());
  EXPECT_EQ(describe(*tree), "A{B{F@18432+1 A{} } ROOT{} } ");
}

std::size_t count_entries(const std::vector<IsoDirectoryEntry>& entries) {
  std::size_t count = entries.size();
  for (const IsoDirectoryEntry& entry : entries) count += count_entries(entry.children);
  return count;
}

std::string skip_line(std::string_view name) {
  return "Skipping directory \"" + std::string(name) + "\", its records overlap another directory!";
}

// Each block names a directory reaching from the next block to the last: read one by one, the
// blocks would be read a square of times over. Only the outer directory is read; each entry
// kept stems from one record.
TEST(IsoDirectory, DirectoriesOverlappingOneAlreadyReadAreNotRead) {
  constexpr std::uint32_t kBlocks = 40;
  constexpr std::size_t kFilesPerBlock = 59;
  Bytes image;
  place_bytes(image, 2048, records({dir(".", 1), dir("..", 1), dir("CHAIN", 2, kBlocks * 2048)}));
  place_bytes(image, 2 * 2048, test::overlapping_directory_blocks(2, kBlocks));
  place_bytes(image, (kBlocks + 3) * 2048 - 1, {0});
  const FileHandle fd = memory_file(image);
  std::vector<std::string> messages;
  const auto tree = primary_tree(fd.fd(), 2048, 1, 2048, &messages);
  ASSERT_TRUE(tree.ok());
  ASSERT_EQ(tree->size(), 1u);
  const std::vector<IsoDirectoryEntry>& chain = tree->front().children;
  ASSERT_EQ(chain.size(), kBlocks * kFilesPerBlock - 1 + kBlocks - 1);
  std::vector<std::string> expected_messages;
  for (std::uint32_t i = 1; i < kBlocks; ++i) {
    const IsoDirectoryEntry& skipped = chain[kBlocks * kFilesPerBlock - 1 + i - 1];
    EXPECT_EQ(skipped.name, "D" + std::to_string(i));
    EXPECT_TRUE(skipped.children.empty()) << skipped.name;
    expected_messages.push_back(skip_line(skipped.name));
  }
  EXPECT_EQ(count_entries(*tree), 1 + chain.size());
  EXPECT_EQ(messages, expected_messages);
}

// Blocks, not extents, decide: a directory sharing any block with one read before it is skipped
// with a line, one beside it is read, one without blocks reads nothing. An extent named again is
// a directory already read and stays empty without a word, as before.
TEST(IsoDirectory, OverlapIsDecidedByBlocks) {
  Bytes image;
  place_bytes(image, 1 * 2048,
              records({dir(".", 1), dir("..", 1), dir("TWO_BLOCKS", 2, 4096), dir("INSIDE", 3), dir("OVER_ROOT", 0, 4096),
                       dir("BESIDE", 4, 2049), dir("RAGGED_END", 5), dir("EMPTY", 3, 0), dir("SAME_EXTENT", 2, 2048),
                       dir("\x1B", 5)}));
  place_bytes(image, 2 * 2048, records({dir(".", 2, 4096), dir("..", 1), file("FIRST", 0, 1)}));
  place_bytes(image, 3 * 2048, records({file("SECOND", 0, 2)}));
  place_bytes(image, 4 * 2048, records({dir(".", 4, 2049), dir("..", 1), file("THIRD", 0, 3)}));
  place_bytes(image, 7 * 2048 - 1, {0});
  const FileHandle fd = memory_file(image);
  std::vector<std::string> messages;
  const auto tree = primary_tree(fd.fd(), 2048, 1, 2048, &messages);
  ASSERT_TRUE(tree.ok());
  EXPECT_EQ(describe(*tree),
            "TWO_BLOCKS{FIRST@0+1 SECOND@0+2 } INSIDE{} OVER_ROOT{} BESIDE{THIRD@0+3 } RAGGED_END{} EMPTY{} "
            "SAME_EXTENT{} \x1B{} ");
  EXPECT_EQ(messages, (std::vector<std::string>{skip_line("INSIDE"), skip_line("OVER_ROOT"), skip_line("RAGGED_END"),
                                                skip_line("\\x1B")}));
}

TEST(IsoDirectory, NestingStopsAtTheDepthLimit) {
  // A chain of directories, each holding the next and a file.
  constexpr std::uint32_t kLevels = 100;
  Bytes image;
  for (std::uint32_t level = 0; level < kLevels; ++level) {
    const std::uint32_t block = level + 1;
    place_bytes(image, block * 2048, records({dir(".", block), dir("..", block), file("F", 0, level), dir("D", block + 1)}));
  }
  place_bytes(image, (kLevels + 2) * 2048 - 1, {0});
  const FileHandle fd = memory_file(image);
  const auto tree = primary_tree(fd.fd(), 2048, 1, 2048);
  ASSERT_TRUE(tree.ok());
  int depth = 0;
  const std::vector<IsoDirectoryEntry>* level = &*tree;
  while (level->size() == 2) {
    ASSERT_EQ((*level)[0].size, static_cast<std::uint32_t>(depth));
    level = &(*level)[1].children;
    ++depth;
  }
  // The root's own records plus 64 nested directories read; the 65th is kept empty.
  EXPECT_EQ(depth, kMaxIsoDirectoryDepth + 1);
  EXPECT_TRUE(level->empty());
}

TEST(IsoDirectory, BlockSizeMustBeACdBlockSize) {
  Bytes image;
  place_bytes(image, 4 * 512, records({dir(".", 4, 512), dir("..", 4, 512), file("X", 5, 1)}));
  place_bytes(image, 5 * 512 - 1, {0});
  const FileHandle fd = memory_file(image);
  EXPECT_EQ(describe(*primary_tree(fd.fd(), 512, 4, 512)), "X@2560+1 ");
  for (const std::uint32_t size : {0u, 1u, 256u, 4096u, 2049u}) {
    const auto tree = primary_tree(fd.fd(), size, 0, 512);
    ASSERT_FALSE(tree.ok());
    EXPECT_EQ(tree.error(), IoErrorKind::other) << size;
  }
}

TEST(IsoDirectory, JolietIdentifiers) {
  EXPECT_EQ(decode_joliet_identifier(test::ucs2_identifier(u"Zażółć.hal;1")), "Zażółć.hal");
  EXPECT_EQ(decode_joliet_identifier(test::ucs2_identifier(u"a;b;2")), "a;b");
  EXPECT_EQ(decode_joliet_identifier(test::ucs2_identifier(u"\U0001F3B5.avi")), "\xF0\x9F\x8E\xB5.avi");
  // Unpaired surrogates and an odd trailing byte.
  Bytes odd = test::ucs2_identifier(u"\xD800x\xDC00");
  odd.push_back('!');
  EXPECT_EQ(decode_joliet_identifier(odd), "\xEF\xBF\xBDx\xEF\xBF\xBD");
  EXPECT_EQ(decode_joliet_identifier(test::ucs2_identifier(u"\xD83C")), "\xEF\xBF\xBD");
  EXPECT_EQ(decode_primary_identifier(to_bytes("MOVIE.AVI;1")), "MOVIE.AVI");
  EXPECT_EQ(decode_primary_identifier(to_bytes("NOVERSION")), "NOVERSION");
}

}  // namespace
}  // namespace vb
