/*
 * Tests the game directory search. They cover the order of candidates taken from the option, the
 * working directory, the program path and two fixed Windows paths, and the preference for a data
 * sub-directory. They also check which files count as game data, how links and directories are
 * judged, and how loose files are indexed by upper-cased name. Helpers rebuild the exact log lines
 * the search writes. search() also checks that the kept lines were printed to stdout in the same
 * order.
 */
#include "data/game_directory_search.h"

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "common/directory_listing.h"
#include "data/console_log.h"
#include "game_files/game_directory_builder.h"
#include "game_files/temp_dir.h"
#include "log_lines.h"
#include "support/capture_output.h"

namespace vb {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::UnorderedElementsAreArray;

// On this system these are relative names under the working directory, which normally don't exist,
// hence the not_found lines in the tests.
const std::string kWindowsX86 = "C:\\Program Files (x86)\\Brakon";
const std::string kWindows = "C:\\Program Files\\Brakon";

std::string searching(std::string_view dir) { return "Searching for game data in \"" + std::string(dir) + "\"."; }
std::string cannot_open(std::string_view dir, std::string_view kind) {
  return "Failed to open directory \"" + std::string(dir) + "\" for iteration: " + std::string(kind);
}

// Turns the one-letter codes of the FindGameData cases into the line logged when that file is
// found; any letter other than P, M or F gives the archive line.
std::string found_line(char what, std::string_view dir) {
  const std::string_view file = what == 'P' ? "game params file \"IC.STD\""
                                : what == 'M' ? "maps description file \"ICE.STD\""
                                : what == 'F' ? "font data file \"ZFONT.DAT\""
                                              : "archive file \"main.hal\"";
  return "Found " + std::string(file) + " in directory \"" + std::string(dir) + "\".";
}

struct Search {
  std::shared_ptr<GameFilesystem> files;
  std::vector<std::string> log;
};

// Runs the search with a fresh log while capturing stdout, then checks the printed text is exactly
// the kept lines each followed by a newline, so nothing is printed without being kept.
Search search(std::string_view option, std::string_view program) {
  ConsoleLog log;
  test::CapturedStdout out;
  Search result{find_game_directory(option, program, log), test::kept_lines(log)};
  std::string printed;
  for (const std::string& line : result.log) printed += line + "\n";
  EXPECT_EQ(out.take(), printed);
  return result;
}

// Keeps only the "Searching" lines, which list the candidate directories in the order tried.
std::vector<std::string> searched(const std::vector<std::string>& log) {
  std::vector<std::string> dirs;
  for (const std::string& line : log) {
    if (line.starts_with("Searching")) dirs.push_back(line);
  }
  return dirs;
}

// Names of a directory's entries in the order the system lists them.
std::vector<std::string> listing_order(const std::string& dir) {
  std::vector<std::string> names;
  IoResult<DirectoryListing> listing = open_directory(dir);
  while (listing) {
    IoResult<std::optional<DirectoryEntry>> entry = next_directory_entry(*listing);
    // Stops at the end of the listing or at the first read error; a directory that fails to open
    // gives an empty list.
    if (!entry || !*entry) break;
    names.push_back((*entry)->name);
  }
  return names;
}

TEST(FindGameDirectory, PrefersADataSubdirectoryInAnyCase) {
  test::GameDirectoryBuilder game("dAtA");
  game.write_archive();
  game.root().write("IC.STD", "");  // the candidate holds game data too
  game.root().write("ICE.STD", "");
  game.root().write("ZFONT.DAT", "");
  // The root holds all three tables, yet the data sub-directory with the archive wins, and the
  // root's tables get no "Found" lines.
  const Search found = search(game.root().path(), "varnel_brakon");
  ASSERT_TRUE(found.files);
  EXPECT_EQ(found.files->game_directory, game.path());
  EXPECT_TRUE(found.files->archive);
  // An archive with no entries is 32 bytes long and holds 0 files.
  EXPECT_THAT(found.log, ElementsAre(searching(game.root().path()), found_line('A', game.path()),
                                     "Game archive file has size 32 bytes.", "Game archive has 0 files."));
  // The archive is also indexed as a loose file under its upper-cased name, with the case it has
  // on disk.
  EXPECT_EQ(find_loose_file(found.files->loose_files, copy_upper_file_name("MAIN.HAL")), game / "main.hal");
}

TEST(FindGameDirectory, TriesOnlyTheFirstDataSubdirectoryListed) {
  test::GameDirectoryBuilder game("");
  game.root().make_dir("data");
  game.root().make_dir("DATA");
  // Which of data and DATA is listed first depends on the filesystem, so the test asks for the
  // order instead of assuming one.
  const std::vector<std::string> order = listing_order(game.path());
  ASSERT_EQ(order.size(), 2u);
  // The second one listed holds an archive, but the candidate itself is checked instead.
  game.loose(order[1] + "/main.hal", "").table_markers();
  const Search found = search(game.path(), "varnel_brakon");
  ASSERT_TRUE(found.files);
  EXPECT_EQ(found.files->game_directory, game.path());
  // The search succeeds with the root as game directory and no archive open, so the archived
  // sub-directory listed second was not the one accepted.
  EXPECT_FALSE(found.files->archive);
  EXPECT_THAT(found.log, Not(Contains(HasSubstr("main.hal"))));
  // The loose files of every sub-directory are indexed all the same.
  EXPECT_TRUE(find_loose_file(found.files->loose_files, copy_upper_file_name("main.hal")));
}

TEST(FindGameDirectory, NoGameDataAnywhere) {
  test::TempDir empty;
  test::ScopedWorkingDirectory cwd(empty.path());
  const Search found = search("", "varnel_brakon");
  EXPECT_FALSE(found.files);
  // With an empty option the search starts at "."; each Windows path that cannot be opened is
  // logged twice, and the last two lines report the overall failure.
  EXPECT_THAT(found.log, ElementsAre(searching("."), searching(kWindowsX86), cannot_open(kWindowsX86, "not_found"),
                                     cannot_open(kWindowsX86, "not_found"), searching(kWindows),
                                     cannot_open(kWindows, "not_found"), cannot_open(kWindows, "not_found"),
                                     "Can't find game data!", "Failed to create game filesystem! Game data is missing?"));
}

TEST(FindGameDirectory, OptionNamingARegularFile) {
  test::GameDirectoryBuilder game("");
  game.write_archive();
  const std::string file = game.root().write("not_a_dir", "x");
  test::ScopedWorkingDirectory cwd(game.path());
  const Search found = search(file, "varnel_brakon");
  ASSERT_TRUE(found.files);
  // The regular file is logged as not_a_directory and the search goes on to the working directory,
  // which holds the archive; game_directory stays "." as written.
  EXPECT_EQ(found.files->game_directory, ".");
  EXPECT_THAT(found.log, testing::IsSupersetOf({searching(file), cannot_open(file, "not_a_directory"),
                                                searching("."), found_line('A', ".")}));
  EXPECT_EQ(found.log[1], found.log[2]);  // once from the search, once from the game-data check
}

TEST(FindGameDirectory, CandidatesFromTheProgramPath) {
  test::TempDir empty;
  test::GameDirectoryBuilder beside_program("bin");
  beside_program.write_archive();
  test::ScopedWorkingDirectory cwd(empty.path());
  struct Case {
    std::string program;
    std::vector<std::string> searched;
  };
  // A bare program name adds no candidate; a name with a directory part adds that directory after
  // ".", even when it is "/" or "." again; a candidate holding game data ends the search before
  // the Windows paths.
  const Case cases[] = {
      {"varnel_brakon", {searching("."), searching(kWindowsX86), searching(kWindows)}},
      {"/varnel_brakon", {searching("."), searching("/"), searching(kWindowsX86), searching(kWindows)}},
      {"./varnel_brakon", {searching("."), searching("."), searching(kWindowsX86), searching(kWindows)}},
      {beside_program / "varnel_brakon", {searching("."), searching(beside_program.path())}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const Search found = search("", c.program);
    EXPECT_THAT(searched(found.log), ElementsAreArray(c.searched));
  }
}

TEST(FindGameDirectory, WindowsInstallPathIsAPlainName) {
  test::GameDirectoryBuilder game(kWindows);
  game.write_archive();
  test::ScopedWorkingDirectory cwd(game.root().path());
  const Search found = search("", "varnel_brakon");
  ASSERT_TRUE(found.files);
  // game_directory keeps the Windows path exactly as written, a relative name resolved from the
  // working directory.
  EXPECT_EQ(found.files->game_directory, kWindows);
}

TEST(FindGameData, WhatCountsAsGameData) {
  struct Case {
    const char* what;
    std::vector<std::string> files;
    bool found;
    std::optional<std::string> archive;
    std::string log;  // the lines: P params, M maps, F font, A archive
  };
  // Names match regardless of case but must match whole, so near names log nothing. Tables without
  // the font are not enough. A name found twice logs twice but still lacks the other tables.
  const Case cases[] = {
      {"archive alone", {"MAIN.HAL"}, true, "MAIN.HAL", "A"},
      {"tables without font", {"IC.STD", "ICE.STD"}, false, std::nullopt, "PM"},
      {"tables in any case", {"ic.std", "Ice.Std", "zfont.DAT"}, true, std::nullopt, "PMF"},
      {"a name met twice", {"IC.STD", "ic.std"}, false, std::nullopt, "PP"},
      {"near names", {"IC.STD.BAK", "main.ha", "xmain.hal"}, false, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    for (const std::string& name : c.files) dir.write(name, "");
    ConsoleLog log;
    test::CapturedStdout quiet;
    const std::optional<GameDataLocation> found = find_game_data(log, dir.path());
    ASSERT_EQ(found.has_value(), c.found);
    if (found) {
      EXPECT_EQ(found->directory, dir.path());
      // archive_path keeps the file name's case as it is on disk.
      EXPECT_EQ(found->archive_path, c.archive ? std::optional(dir / *c.archive) : std::nullopt);
    }
    std::vector<std::string> expected;
    for (const char what : c.log) expected.push_back(found_line(what, dir.path()));
    // Unordered, since the lines follow the directory's listing order.
    EXPECT_THAT(test::kept_lines(log), UnorderedElementsAreArray(expected));
  }
}

// Links that lead to no regular file are passed over: a link to a directory (no loops), a
// dangling link, a link to a named pipe; and a directory is no file, whatever its name.
TEST(FindGameData, PassesOverLinksAndDirectories) {
  test::GameDirectoryBuilder elsewhere("real");
  elsewhere.write_archive();
  elsewhere.table_markers();
  test::TempDir dir;
  // The directory link named data must not be taken as a data sub-directory, or the archive behind
  // it would be found.
  std::filesystem::create_directory_symlink(elsewhere.path(), dir / "data");
  std::filesystem::create_directory_symlink(elsewhere.path(), dir / "main.hal");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  std::filesystem::create_symlink(dir / "pipe", dir / "IC.STD");
  std::filesystem::create_symlink(dir / "missing", dir / "ICE.STD");
  std::filesystem::create_symlink(elsewhere / "ZFONT.DAT", dir / "ZFONT.DAT");
  dir.make_dir("MAIN.HAL");
  ConsoleLog log;
  std::optional<GameDataLocation> found;
  std::vector<std::string> lines;
  std::shared_ptr<GameFilesystem> files;
  {
    test::CapturedStdout quiet;
    found = find_game_data(log, dir.path());
    lines = test::kept_lines(log);
    test::TempDir empty;
    test::ScopedWorkingDirectory cwd(empty.path());
    // The working directory is empty so that "." adds no game data, leaving only dir, which must
    // fail as well.
    files = find_game_directory(dir.path(), "varnel_brakon", log);
  }
  EXPECT_FALSE(found);
  EXPECT_THAT(lines, ElementsAre(found_line('F', dir.path())));  // the one link to a regular file
  EXPECT_FALSE(files);
}

// A link to a regular file counts as that file: a linked archive or linked tables make game
// data, the archive opens, and the index finds the linked tables.
TEST(FindGameData, LinksToRegularFilesCountAsThoseFiles) {
  test::GameDirectoryBuilder elsewhere("real");
  elsewhere.write_archive();
  elsewhere.table_markers();
  struct Case {
    const char* what;
    std::vector<std::string> linked;
    std::optional<std::string> archive;
  };
  const Case cases[] = {
      {"linked archive", {"main.hal"}, "main.hal"},
      {"linked tables", {"IC.STD", "ICE.STD", "ZFONT.DAT"}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    // Each case links only its own files, so the archive case has no tables and the tables case
    // has no archive.
    for (const std::string& name : c.linked) std::filesystem::create_symlink(elsewhere / name, dir / name);
    ConsoleLog log;
    std::optional<GameDataLocation> found;
    std::shared_ptr<GameFilesystem> files;
    {
      test::CapturedStdout quiet;
      found = find_game_data(log, dir.path());
      test::TempDir empty;
      test::ScopedWorkingDirectory cwd(empty.path());
      files = find_game_directory(dir.path(), "varnel_brakon", log);
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(found->archive_path, c.archive ? std::optional(dir / *c.archive) : std::nullopt);
    ASSERT_TRUE(files);
    EXPECT_EQ(files->game_directory, dir.path());
    EXPECT_EQ(static_cast<bool>(files->archive), c.archive.has_value());
    for (const std::string& name : c.linked) {
      // The index stores the link's own path in dir, not its target's.
      EXPECT_EQ(find_loose_file(files->loose_files, copy_upper_file_name(name)), dir / name) << name;
    }
  }
}

TEST(IndexLooseFiles, WalksTheWholeTree) {
  test::GameDirectoryBuilder game;
  game.loose("A.DAT", "").loose("sub/B.DAT", "").loose("sub/deeper/c.dat", "");
  // The expected index below holds the twelve-character name but not the thirteen-character one.
  game.loose("twelve_bytes", "").loose("thirteen_byte", "");
  game.loose("zmap.lam", "").loose("ZMAP.LAM", "");
  std::filesystem::create_symlink(game / "A.DAT", game / "LINK.DAT");
  std::filesystem::create_symlink(game / "missing", game / "GONE.DAT");
  std::filesystem::create_directory_symlink(game / "sub", game / "linked");
  const std::vector<std::string> order = listing_order(game.path());
  // Of two names differing only in case, the one listed first keeps the key.
  const std::string first_zmap = *std::find_if(order.begin(), order.end(),
                                               [](const std::string& name) { return name == "zmap.lam" || name == "ZMAP.LAM"; });

  ConsoleLog log;
  LooseFileIndex index;
  index_loose_files(log, game.path(), index);
  // The dangling link is left out and the directory link is not walked into: B.DAT appears only
  // under sub, and nothing is logged.
  EXPECT_EQ(log.next_line, 0u);
  LooseFileIndex expected{
      {copy_upper_file_name("A.DAT"), game / "A.DAT"},
      {copy_upper_file_name("LINK.DAT"), game / "LINK.DAT"},
      {copy_upper_file_name("B.DAT"), game / "sub/B.DAT"},
      {copy_upper_file_name("C.DAT"), game / "sub/deeper/c.dat"},
      {copy_upper_file_name("TWELVE_BYTES"), game / "twelve_bytes"},
      {copy_upper_file_name("ZMAP.LAM"), game / first_zmap},
  };
  EXPECT_EQ(index, expected);
}

TEST(IndexLooseFiles, FirstFileOfANameKeepsItAndFailuresAreLogged) {
  test::GameDirectoryBuilder game;
  game.loose("X.DAT", "top").loose("sub/x.dat", "below");
  ConsoleLog log;
  LooseFileIndex index;
  test::CapturedStdout quiet;
  index_loose_files(log, game.path(), index);
  ASSERT_EQ(index.size(), 1u);
  // The winner depends on the walk order, so either path is accepted.
  EXPECT_THAT(index.begin()->second, testing::AnyOf(game / "X.DAT", game / "sub/x.dat"));

  // A missing root leaves the existing index untouched and logs one cannot-open line.
  index_loose_files(log, game / "missing", index);
  EXPECT_EQ(index.size(), 1u);
  EXPECT_THAT(test::kept_lines(log), ElementsAre(cannot_open(game / "missing", "not_found")));
}

}  // namespace
}  // namespace vb
