#include "data/game_filesystem.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "data/console_log.h"
#include "data/detail/stream_reader.h"
#include "data/game_archive.h"
#include "data/game_directory_search.h"
#include "game_files/game_directory_builder.h"
#include "support/capture_output.h"

namespace vb {
namespace {

// The filesystem the search would build for this directory.
GameFilesystem open_filesystem(const test::GameDirectoryBuilder& game) {
  ConsoleLog log;
  test::CapturedStdout quiet;
  GameFilesystem files;
  files.game_directory = game.path();
  files.archive = open_game_archive(game / "main.hal", log);
  index_loose_files(log, game.path(), files.loose_files);
  return files;
}

std::string read_text(GameFilesystem& files, std::string_view name, std::uint64_t max_size = kMaxTextResourceSize) {
  IoResult<Bytes> bytes = read_resource(files, copy_upper_file_name(name), max_size);
  if (!bytes) return "error: " + std::string(io_error_name(bytes.error()));
  return std::string(bytes->begin(), bytes->end());
}

// The first n bytes as the readers read them, or why they cannot be read.
std::string read_stream_text(GameFilesystem& files, std::string_view name, std::size_t n) {
  IoResult<GameFileStream> stream = open_game_file_stream(files, copy_upper_file_name(name));
  if (!stream) return "error: " + std::string(io_error_name(stream.error()));
  detail::StreamReader in(stream->source());
  IoResult<Bytes> bytes = in.read_block(n, 1);
  if (!bytes) return "error: " + std::string(io_error_name(bytes.error()));
  return std::string(stream->is_loose() ? "loose " : "archive ") + std::string(bytes->begin(), bytes->end());
}

TEST(ReadResource, LooseFilesShadowTheArchive) {
  test::GameDirectoryBuilder game;
  game.archived("IC.STD", "archived params").archived("ICE.STD", "archived maps").loose("sub/ic.std", "loose params");
  game.write_archive();
  GameFilesystem files = open_filesystem(game);
  EXPECT_EQ(read_text(files, "ic.std"), "loose params");
  EXPECT_EQ(read_text(files, "ICE.STD"), "archived maps");
  EXPECT_EQ(read_text(files, "TEXT.STD"), "error: not_found");
}

TEST(ReadResource, ArchiveEntries) {
  test::GameDirectoryBuilder game;
  game.archived("A.DAT", "first a").archived("EMPTY.DAT", "").archived("B.DAT", "bee").archived("A.DAT", "second a");
  game.write_archive();
  GameFilesystem files = open_filesystem(game);
  // Reads in any order: each one positions the shared archive file itself.
  EXPECT_EQ(read_text(files, "B.DAT"), "bee");
  EXPECT_EQ(read_text(files, "A.DAT"), "first a");
  EXPECT_EQ(read_text(files, "B.DAT"), "bee");
  IoResult<Bytes> empty = read_resource(files, copy_upper_file_name("EMPTY.DAT"), kMaxTextResourceSize);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

TEST(ReadResource, UnreadableLooseFileFallsBackToTheArchive) {
  test::GameDirectoryBuilder game;
  game.archived("TEXT.STD", "archived text").loose("TEXT.STD", "loose text").loose("ZFONT.DAT", "loose font");
  game.write_archive();
  GameFilesystem files = open_filesystem(game);
  // Indexed files that can no longer be read: a directory in one's place, the other gone.
  std::filesystem::remove(game / "TEXT.STD");
  std::filesystem::create_directory(game / "TEXT.STD");
  std::filesystem::remove(game / "ZFONT.DAT");
  EXPECT_EQ(read_text(files, "TEXT.STD"), "archived text");
  EXPECT_EQ(read_text(files, "ZFONT.DAT"), "error: not_found");
}

// A loose copy bigger than the limit of its kind is passed over for the archive's copy, which
// is refused unread (out_of_memory) when it is too big as well.
TEST(ReadResource, CopiesOverTheLimitOfTheirKind) {
  test::GameDirectoryBuilder game;
  game.archived("A.DAT", "archived").loose("A.DAT", "loose copy");
  game.write_archive();
  GameFilesystem files = open_filesystem(game);
  const std::pair<std::uint64_t, const char*> cases[] = {
      {10, "loose copy"}, {9, "archived"}, {8, "archived"}, {7, "error: out_of_memory"}};
  for (const auto& [max_size, text] : cases) EXPECT_EQ(read_text(files, "A.DAT", max_size), text) << max_size;
}

TEST(ReadResource, ArchiveShortenedAfterOpening) {
  test::GameDirectoryBuilder game;
  game.archived("A.DAT", "0123456789");
  const std::string path = game.write_archive();
  GameFilesystem files = open_filesystem(game);
  ASSERT_EQ(::truncate(path.c_str(), 32 + 32 + 4), 0);
  EXPECT_EQ(read_text(files, "A.DAT"), "error: unexpected_end_of_file");
}

TEST(OpenGameFileStream, PositionsAtTheGameFile) {
  test::GameDirectoryBuilder game;
  game.archived("A.DAT", "archived a").archived("B.DAT", "archived b").loose("B.DAT", "loose b");
  game.archived("GONE.DAT", "archived gone").loose("GONE.DAT", "loose gone");
  game.write_archive();
  GameFilesystem files = open_filesystem(game);
  std::filesystem::remove(game / "GONE.DAT");
  EXPECT_EQ(read_stream_text(files, "A.DAT", 10), "archive archived a");
  EXPECT_EQ(read_stream_text(files, "b.dat", 7), "loose loose b");
  EXPECT_EQ(read_stream_text(files, "GONE.DAT", 8), "archive archived");
  EXPECT_EQ(read_stream_text(files, "C.DAT", 1), "error: not_found");
}

// An entry ends where its size says, as a loose file ends with its file: a reader never runs on
// into the next entry.
TEST(OpenGameFileStream, ReadsEndAtTheEndOfTheEntry) {
  test::GameDirectoryBuilder game;
  game.archived("A.DAT", "archived a").archived("B.DAT", "archived b").loose("C.DAT", "archived a");
  game.write_archive();
  GameFilesystem files = open_filesystem(game);
  EXPECT_EQ(read_stream_text(files, "A.DAT", 10), "archive archived a");
  EXPECT_EQ(read_stream_text(files, "A.DAT", 11), "error: unexpected_end_of_file");
  EXPECT_EQ(read_stream_text(files, "C.DAT", 11), "error: unexpected_end_of_file");
  EXPECT_EQ(read_stream_text(files, "B.DAT", 10), "archive archived b");
  IoResult<GameFileStream> stream = open_game_file_stream(files, copy_upper_file_name("A.DAT"));
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->source().byte_limit, 10u);
}

}  // namespace
}  // namespace vb
