/*
 * Tests that the game data loader reads each table once and shares the result, and that after a
 * failure it keeps the default for the rest of the run and logs once. They also check that loaded
 * tables outlive the loader. Each test builds a game directory with GameDirectoryBuilder and makes
 * a loader through loader_for or the directory search. It then calls a load_ function twice and
 * compares the shared pointers returned.
 */
#include "data/game_data_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data/game_directory_search.h"
#include "game_files/game_directory_builder.h"
#include "log_lines.h"
#include "support/capture_output.h"
#include "support/std_text.h"

namespace vb {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A loader over the directory as the start-up would build it.
std::shared_ptr<GameDataLoader> loader_for(const test::GameDirectoryBuilder& game) {
  // Only the loose files are indexed here and no archive is opened, so loads find tables solely by
  // their upper-cased loose names.
  auto log = std::make_shared<ConsoleLog>();
  auto files = std::make_shared<GameFilesystem>();
  files->game_directory = game.path();
  index_loose_files(*log, game.path(), files->loose_files);
  return create_game_data_loader(std::move(files), std::move(log));
}

TEST(GameDataLoader, FetchesATableOnceAndShares) {
  test::GameDirectoryBuilder game;
  game.loose("ice.std", test::std_text({"etap 1", "opad = 2"}));
  auto loader = loader_for(game);
  test::CapturedStdout out;

  const std::shared_ptr<const MapList> first = load_map_list(*loader);
  ASSERT_EQ(first->maps.size(), 2u);
  EXPECT_EQ(first->maps[1].precipitation, 2u);
  // A second fetch does not go back to the file.
  loader->filesystem->loose_files.clear();
  const std::shared_ptr<const MapList> second = load_map_list(*loader);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first.use_count(), 3);  // the loader and both callers
  // An empty stdout and a log whose next_line is still zero show that a successful load writes
  // nothing.
  EXPECT_EQ(out.take(), "");
  EXPECT_EQ(loader->log->next_line, 0u);
}

TEST(GameDataLoader, MissingFileLogsOnceAndKeepsTheDefault) {
  test::GameDirectoryBuilder game;
  auto loader = loader_for(game);
  test::CapturedStdout out;
  const std::shared_ptr<const MapList> first = load_map_list(*loader);
  // Even once the file is there, the failure's default stays for the run.
  game.loose("ICE.STD", "etap 0\n");
  // The index is updated by hand because loader_for indexed the directory before the file existed,
  // so the second load could find the file and only the kept default explains the empty result.
  loader->filesystem->loose_files.emplace(copy_upper_file_name("ICE.STD"), game / "ICE.STD");
  const std::shared_ptr<const MapList> second = load_map_list(*loader);
  EXPECT_THAT(first->maps, IsEmpty());
  EXPECT_EQ(first, second);
  EXPECT_THAT(test::kept_lines(*loader->log), ElementsAre("Failed to read maps description file! Error: not_found"));
  EXPECT_EQ(out.take(), "Failed to read maps description file! Error: not_found\n");
}

TEST(GameDataLoader, BillboardsComeFromBlikiOrAreEmptyAfterOneLine) {
  test::GameDirectoryBuilder game;
  // The test expects this one line to give three descriptions, the third holding 8 at index 7, and
  // a second load to return the same pointer.
  game.loose("BLIKI.STD", "blik 2 1 2 3 4 5 6 7 8\n");
  auto loader = loader_for(game);
  const std::shared_ptr<const std::vector<BillboardDescription>> billboards = load_billboards(*loader);
  ASSERT_EQ(billboards->size(), 3u);
  EXPECT_EQ((*billboards)[2].values[7], 8u);
  EXPECT_EQ(load_billboards(*loader), billboards);

  test::GameDirectoryBuilder without;
  auto empty_loader = loader_for(without);
  test::CapturedStdout quiet;
  EXPECT_THAT(*load_billboards(*empty_loader), IsEmpty());
  // The repeated call must not log again, so kept_lines holds exactly one line; this message ends
  // with an exclamation mark, unlike the map one.
  EXPECT_THAT(*load_billboards(*empty_loader), IsEmpty());
  EXPECT_THAT(test::kept_lines(*empty_loader->log),
              ElementsAre("Failed to read billboards description file! Error: not_found!"));
}

TEST(GameDataLoader, TablesOutliveTheLoader) {
  test::GameDirectoryBuilder game("");
  game.archived("ICE.STD", "etap 0\nopad = 1\n");
  game.write_archive();
  auto log = std::make_shared<ConsoleLog>();
  test::CapturedStdout quiet;
  std::shared_ptr<GameFilesystem> files = find_game_directory(game.path(), "varnel_brakon", *log);
  ASSERT_TRUE(files && files->archive);
  auto loader = create_game_data_loader(files, log);
  const std::shared_ptr<const MapList> maps = load_map_list(*loader);
  const std::weak_ptr<GameDataLoader> watched = loader;
  loader.reset();
  EXPECT_TRUE(watched.expired());
  // With the loader gone, the test's own pointer is the only owner of the table and of the
  // filesystem, so the loader kept nothing else alive.
  EXPECT_EQ(maps.use_count(), 1);
  ASSERT_EQ(maps->maps.size(), 1u);
  EXPECT_EQ(maps->maps[0].precipitation, 1u);
  EXPECT_EQ(files.use_count(), 1);
}

}  // namespace
}  // namespace vb
