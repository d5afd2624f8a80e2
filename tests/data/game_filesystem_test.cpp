#include "data/game_filesystem.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "common/little_endian.h"
#include "data/bmp_picture.h"
#include "data/console_log.h"
#include "data/detail/stream_reader.h"
#include "data/game_archive.h"
#include "data/game_directory_search.h"
#include "data/map_placements.h"
#include "data/wav_sound.h"
#include "game_files/bmp_writer.h"
#include "game_files/game_directory_builder.h"
#include "game_files/map_files_writer.h"
#include "game_files/wav_writer.h"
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

// Where open_game_file_stream finds the game file and what `read` makes of it, or why it finds
// none.
std::string stream_copy(GameFilesystem& files, std::string_view name,
                        const std::function<std::string(GameFileSource)>& read = {}) {
  IoResult<GameFileStream> stream = open_game_file_stream(files, copy_upper_file_name(name));
  if (!stream) return "error: " + std::string(io_error_name(stream.error()));
  std::string copy = stream->is_loose() ? "loose" : "archive";
  if (read) copy += " " + read(stream->source());
  return copy;
}

// A loose file of the given size whose first bytes are `start`; sparse, so it costs no disk.
void loose_sparse(test::GameDirectoryBuilder& game, std::string_view name, const Bytes& start, std::uint64_t size) {
  game.loose(name, std::string(start.begin(), start.end()));
  ASSERT_EQ(::truncate((game / name).c_str(), static_cast<off_t>(size)), 0) << name;
}

// No game file on the CD comes near the limit: a loose file past it is passed over for the
// archive's copy, and an entry past it is not streamed.
TEST(OpenGameFileStream, FilesPastTheStreamLimit) {
  test::GameDirectoryBuilder game;
  for (const char* name : {"EDGE.DAT", "OVER.DAT"}) game.archived(name, "archived");
  game.archived({"ENTRY.DAT", Bytes(8), kMaxStreamedGameFileSize, {}});
  game.archived({"BIGENTRY.DAT", Bytes(8), kMaxStreamedGameFileSize + 1, {}});
  const std::string archive = game.write_archive();
  ASSERT_EQ(::truncate(archive.c_str(), static_cast<off_t>(3 * kMaxStreamedGameFileSize)), 0);
  loose_sparse(game, "EDGE.DAT", {}, kMaxStreamedGameFileSize);
  loose_sparse(game, "OVER.DAT", {}, kMaxStreamedGameFileSize + 1);
  loose_sparse(game, "ALONE.DAT", {}, kMaxStreamedGameFileSize + 1);
  GameFilesystem files = open_filesystem(game);
  const std::pair<const char*, const char*> cases[] = {
      {"EDGE.DAT", "loose"},
      {"OVER.DAT", "archive"},
      {"ALONE.DAT", "error: not_found"},
      {"ENTRY.DAT", "archive"},
      {"BIGENTRY.DAT", "error: out_of_memory"},
  };
  for (const auto& [name, copy] : cases) EXPECT_EQ(stream_copy(files, name), copy) << name;
}

// Huge sparse loose files, whose counts the readers would find room for in the file: each is
// passed over for the archive's copy without being read; without an archive copy the file is
// missing.
TEST(OpenGameFileStream, HugeLooseFilesAreNotRead) {
  struct Case {
    const char* name;
    Bytes archived;
    std::size_t count_at;  // a 32-bit count the loose copy holds in place of the archived one
    std::uint64_t loose_size;
    std::function<std::string(GameFileSource)> read;
    const char* archived_read;
  };
  ZpozAnt zpoz;
  zpoz.patrol_lists.resize(2);
  const test::BmpFileSpec bmp{.width = 2, .height = 3, .bit_count = 8, .palette = Bytes(1024), .pixel_data = Bytes(6)};
  const auto count_text = [](std::string_view what, auto result, auto count) {
    if (!result) return "error: " + std::string(io_error_name(result.error()));
    return std::string(what) + " " + std::to_string(count(*result));
  };
  const Case cases[] = {
      {"HUGE.BMP", test::write_bmp_file(bmp), 14 + 4, std::uint64_t{2} << 30,
       [&](GameFileSource source) {
         ConsoleLog log;
         return count_text("pixels", read_bmp(source, log), [](const BmpImage& b) { return b.pixels.size() / 4; });
       },
       "pixels 6"},
      {"HUGE.WAV", test::write_wav_file({.bits = 8, .data = Bytes(5)}), 40, std::uint64_t{2} << 30,
       [&](GameFileSource source) {
         ConsoleLog log;
         return count_text("samples", read_wav_sound(source, log), [](const SoundSample& w) { return w.sample_count(); });
       },
       "samples 5"},
      // 0xFFFFFFFF patrol lists of 328 bytes: some 1.4 TB, more again in memory.
      {"ZPOZ00.ANT", test::write_zpoz_ant(zpoz, false), 8, 32 + 328 * std::uint64_t{0xFFFFFFFF},
       [&](GameFileSource source) {
         return count_text("patrol lists", read_zpoz_ant(source), [](const ZpozAnt& z) { return z.patrol_lists.size(); });
       },
       "patrol lists 2"},
  };
  test::GameDirectoryBuilder with_archive;
  test::GameDirectoryBuilder loose_only;
  for (const Case& c : cases) {
    with_archive.archived({c.name, c.archived, {}, {}});
    Bytes start = c.archived;
    store_u32le(start.data() + c.count_at, 0xFFFFFFFF);
    loose_sparse(with_archive, c.name, start, c.loose_size);
    loose_sparse(loose_only, c.name, start, c.loose_size);
  }
  with_archive.write_archive();
  GameFilesystem files = open_filesystem(with_archive);
  GameFilesystem loose_files = open_filesystem(loose_only);
  for (const Case& c : cases) {
    EXPECT_EQ(stream_copy(files, c.name, c.read), "archive " + std::string(c.archived_read)) << c.name;
    EXPECT_EQ(stream_copy(loose_files, c.name, c.read), "error: not_found") << c.name;
  }
}

}  // namespace
}  // namespace vb
