#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "data/game_data_loader.h"
#include "game_files/game_directory_builder.h"
#include "log_lines.h"
#include "support/capture_output.h"
#include "support/game_filesystem_setup.h"
#include "support/std_text.h"

namespace vb {
namespace {

using Lines = std::vector<std::string>;

// A loader over the loose files and the archive of a synthetic game directory, logging into a
// console log that only the test reads.
struct LoaderFixture {
  explicit LoaderFixture(const test::GameDirectoryBuilder& game) {
    auto files = std::make_shared<GameFilesystem>(test::open_quiet_filesystem(game));
    loader = create_game_data_loader(std::move(files), log);
  }

  test::CapturedStdout quiet;
  std::shared_ptr<ConsoleLog> log = std::make_shared<ConsoleLog>();
  std::shared_ptr<GameDataLoader> loader;
};

// One of the five table fetches, seen through what a test needs of it.
struct Fetch {
  std::string_view file_name;
  std::string_view failure_message;
  std::string_view sample_line;  // a whole valid file
  // Fetches and returns the table's address, after checking it is the sample (or the default
  // when `from_sample` is false).
  std::function<const void*(GameDataLoader&, bool from_sample)> fetch;
};

void PrintTo(const Fetch& fetch, std::ostream* out) { *out << fetch.file_name; }

const Fetch kFetches[] = {
    {"IC.STD", "Failed to read game params file! Error: ", "poziom = 6",
     [](GameDataLoader& loader, bool from_sample) -> const void* {
       const auto params = load_game_params(loader);
       EXPECT_EQ(*params, from_sample ? parse_game_params("poziom = 6") : GameParams{});
       EXPECT_EQ(params->start_map, from_sample ? 6u : 0u);
       return params.get();
     }},
    {"TXTAB.STD", "Failed to read materials file! Error: ", "blok 3",
     [](GameDataLoader& loader, bool from_sample) -> const void* {
       const auto table = load_material_table(loader);
       EXPECT_EQ(table->blocks.size(), from_sample ? 1u : 0u);
       return table.get();
     }},
    {"TXMAT.STD", "Failed to read material properties file! Error: ", "material 1 stone",
     [](GameDataLoader& loader, bool from_sample) -> const void* {
       const auto properties = load_material_properties(loader);
       EXPECT_EQ(properties->materials.size(), from_sample ? 2u : 0u);
       return properties.get();
     }},
    {"GLOS.STD", "Failed to read sounds description file! Error: ", "menu_standard = 4",
     [](GameDataLoader& loader, bool from_sample) -> const void* {
       const auto sounds = load_sound_descriptions(loader);
       SoundDescriptions expected;
       if (from_sample) expected.roles[static_cast<std::size_t>(SoundRole::menu_standard)] = 4;
       EXPECT_EQ(*sounds, expected);
       return sounds.get();
     }},
    {"TEXT.STD", "Failed to read string table file! Error: ", "hello",
     [](GameDataLoader& loader, bool from_sample) -> const void* {
       const auto strings = load_string_table(loader);
       EXPECT_EQ(strings->lines, from_sample ? Lines{"hello"} : Lines{});
       return strings.get();
     }},
};

class TableFetch : public testing::TestWithParam<Fetch> {};

TEST_P(TableFetch, ReadsTheFileOnceAndKeepsTheTable) {
  const Fetch& fetch = GetParam();
  test::GameDirectoryBuilder game;
  game.loose(fetch.file_name, test::std_text({fetch.sample_line}));
  LoaderFixture fixture(game);
  const void* first = fetch.fetch(*fixture.loader, true);
  // The file is not read again: a changed file still gives the first table.
  game.loose(fetch.file_name, "");
  EXPECT_EQ(fetch.fetch(*fixture.loader, true), first);
  EXPECT_EQ(test::kept_lines(*fixture.log), Lines{});
}

TEST_P(TableFetch, MissingFileLogsOnceAndKeepsTheDefault) {
  const Fetch& fetch = GetParam();
  test::GameDirectoryBuilder game;
  game.loose(fetch.file_name, test::std_text({fetch.sample_line}));
  LoaderFixture fixture(game);
  // Indexed, then gone: the read fails with not_found.
  std::filesystem::remove(game / fetch.file_name);
  const void* first = fetch.fetch(*fixture.loader, false);
  // No retry: once the file is back, the default still stays for the run.
  game.loose(fetch.file_name, test::std_text({fetch.sample_line}));
  EXPECT_EQ(fetch.fetch(*fixture.loader, false), first);
  EXPECT_EQ(test::kept_lines(*fixture.log), Lines{std::string(fetch.failure_message) + "not_found"});
}

// A loose copy too big to be a table (here sparse, so no disk space is used) is passed over
// unread like an unreadable one: the archive's copy serves, and nothing is logged.
TEST_P(TableFetch, LooseFileTooBigToReadLeavesTheArchivesCopy) {
  const Fetch& fetch = GetParam();
  for (const std::uint64_t length : {kMaxTextResourceSize + 1, std::uint64_t{100} << 30}) {
    SCOPED_TRACE(length);
    test::GameDirectoryBuilder game;
    game.archived(fetch.file_name, test::std_text({fetch.sample_line})).write_archive();
    game.loose(fetch.file_name, "");
    ASSERT_EQ(::truncate((game / fetch.file_name).c_str(), static_cast<off_t>(length)), 0);
    LoaderFixture fixture(game);
    fetch.fetch(*fixture.loader, true);
    EXPECT_EQ(test::kept_lines(*fixture.log), Lines{});
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, TableFetch, testing::ValuesIn(kFetches));

// The loader and each caller hold one reference each.
TEST(TableFetch, CallersShareTheLoadersTable) {
  test::GameDirectoryBuilder game;
  game.loose("text.std", "a\n");
  LoaderFixture fixture(game);
  const auto first = load_string_table(*fixture.loader);
  const auto second = load_string_table(*fixture.loader);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first.use_count(), 3);
  fixture.loader.reset();
  EXPECT_EQ(first->text(0), "a");
  EXPECT_EQ(first.use_count(), 2);
}

// Each table keeps to its own slot.
TEST(TableFetch, TablesAreCachedApart) {
  test::GameDirectoryBuilder game;
  game.loose("IC.STD", "poziom = 2\n").loose("TEXT.STD", "x\n");
  LoaderFixture fixture(game);
  EXPECT_EQ(load_string_table(*fixture.loader)->lines, Lines{"x"});
  EXPECT_EQ(load_game_params(*fixture.loader)->start_map, 2u);
  EXPECT_EQ(load_sound_descriptions(*fixture.loader)->role(SoundRole::menu_standard), -1);
  EXPECT_EQ(test::kept_lines(*fixture.log), Lines{"Failed to read sounds description file! Error: not_found"});
}

}  // namespace
}  // namespace vb
