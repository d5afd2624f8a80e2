/*
 * Tests parse_cue_sheet through describe(), which flattens files, tracks and indexes into strings,
 * and checks the message each bad line adds while the sheet still counts as parsed. A line that
 * fails adds no entry, so later lines attach to the last good file or track. The remaining tests
 * cover the size limit and the two path helpers that keep file names inside the sheet's directory.
 */
#include "extractor/cue_sheet.h"

#include <gtest/gtest.h>

#include "extractor/cue_extraction.h"

namespace vb {
namespace {

// A compact picture of a parse: "file:name" then "track:number/mode" then "index:number@sector".
std::vector<std::string> describe(const CueSheet& sheet) {
  std::vector<std::string> items;
  for (const CueFile& file : sheet.files) {
    items.push_back("file:" + file.name);
    for (const CueTrack& track : file.tracks) {
      items.push_back("track:" + std::to_string(track.number) + "/" + std::to_string(static_cast<int>(track.mode)));
      for (const CueIndex& index : track.indexes) {
        items.push_back("index:" + std::to_string(index.number) + "@" + std::to_string(index.start_sector));
      }
    }
  }
  return items;
}

struct Case {
  std::string text;
  std::vector<std::string> structure;
  std::vector<std::string> messages;
};

TEST(CueSheet, LinesAndTheirErrors) {
  // An index time is minutes, seconds and frames at 75 frames a second: 00:02:05 gives (0 * 60 +
  // 2) * 75 + 5 = 155, and 99:99:99 gives (99 * 60 + 99) * 75 + 99 = 453024. Leading zeros and
  // trailing junk after the type or the time are accepted.
  const std::vector<Case> cases = {
      {"FILE \"a b.bin\" BINARY\r\n  TRACK 01 MODE1/2352\n\tINDEX 01 00:02:05\n",
       {"file:a b.bin", "track:1/1", "index:1@155"},
       {}},
      {"FILE \"x.bin\" BINARYjunk\nTRACK 007 MODE2/2352 extra\nINDEX 00 99:99:99trailing\nTRACK 4294967295 AUDIO",
       {"file:x.bin", "track:7/2", "index:0@453024", "track:4294967295/0"},
       {}},
      {"FILE \"\" BINARY\n\n \t \r\n", {"file:"}, {}},
      {"FILE \"x.bin\" WAVE\nFILE \"x.bin\nFILE \"\nFILE\nFILE x.bin BINARY\n\tFILE \"x.bin\" BINARY\n",
       {},
       {"Unexpected file type, only BINARY is supported", "Unexpected file type, only BINARY is supported",
        "Unexpected file type, only BINARY is supported", "Failed to parse file name!", "Failed to parse file name!",
        "Failed to parse file name!"}},
      {"TRACK 01 AUDIO\nINDEX 01 00:00:00\nFILE \"a\" BINARY\nINDEX 01 00:00:00\n",
       {"file:a"},
       {"TRACK without a prior file!", "INDEX without a prior file!", "INDEX without a prior track!"}},
      {"FILE \"a\" BINARY\nTRACK 1 AUDIO\nTRACK x AUDIO\nTRACK 4294967296 AUDIO\nTRACK -1 AUDIO\nTRACK\n"
       "TRACK 2 audio\nTRACK 2\nINDEX 01 00:00:07\n",
       {"file:a", "track:1/0", "index:1@7"},
       {"Failed to parse track number!", "Failed to parse track number!", "Failed to parse track number!",
        "Failed to parse track number!", "Unsupported track mode!", "Unsupported track mode!"}},
      {"FILE \"a\" BINARY\nTRACK 1 AUDIO\nINDEX x 00:00:00\nINDEX 1 0:00:00\nINDEX 1 00-00-00\nINDEX 1\n"
       "INDEX 1 00:0a:00\n",
       {"file:a", "track:1/0"},
       {"Failed to parse index number!", "Failed to parse frame offset!", "Failed to parse frame offset!",
        "Failed to parse frame offset!", "Failed to parse frame offset!"}},
      {"REM COMMENT x\n    PREGAP 00:02:00\nfile \"a\" BINARY\r",
       {},
       {"Ignoring unknown top-level CUE command: REM COMMENT x",
        "Ignoring unknown top-level CUE command:     PREGAP 00:02:00",
        "Ignoring unknown top-level CUE command: file \"a\" BINARY\r"}},
  };
  // In these cases bad lines alone never set parsed to false.
  for (const Case& c : cases) {
    const CueSheet sheet = parse_cue_sheet(c.text);
    EXPECT_TRUE(sheet.parsed);
    EXPECT_EQ(describe(sheet), c.structure) << c.text;
    EXPECT_EQ(sheet.messages, c.messages) << c.text;
  }
}

TEST(CueSheet, AFailedLineLeavesLaterLinesToThePreviousEntry) {
  const CueSheet sheet = parse_cue_sheet(
      "FILE \"a\" BINARY\nTRACK 1 AUDIO\nTRACK 2 MODE9\nINDEX 01 00:00:01\nFILE \"b\" WAVE\nTRACK 3 AUDIO\n");
  // TRACK 2 MODE9 fails, so the index goes to track 1; FILE b with WAVE fails, so track 3 is added
  // under file a.
  EXPECT_EQ(describe(sheet), (std::vector<std::string>{"file:a", "track:1/0", "index:1@1", "track:3/0"}));
}

TEST(CueSheet, SizeLimit) {
  // The limit is inclusive: kMaxCueSheetSize bytes parse, and one byte more gives two messages and
  // parsed set to false.
  EXPECT_TRUE(parse_cue_sheet(std::string(kMaxCueSheetSize, '\n')).parsed);
  const CueSheet large = parse_cue_sheet(std::string(kMaxCueSheetSize + 1, '\n'));
  EXPECT_FALSE(large.parsed);
  EXPECT_EQ(large.messages, (std::vector<std::string>{"Too large CUE file to be parsed!", "Failed to parse CUE file!"}));
}

TEST(CueSheet, DirectoryOfTheSheet) {
  // The result is everything before the last name, with the slashes before that name dropped but a
  // lone root slash kept; trailing slashes are passed over first, so a/b/ gives a.
  EXPECT_EQ(cue_directory("game.cue"), "");
  EXPECT_EQ(cue_directory("/game.cue"), "/");
  EXPECT_EQ(cue_directory("a//b///game.cue"), "a//b");
  EXPECT_EQ(cue_directory("a/b/"), "a");
}

TEST(CueSheet, FileNamesMustStayInTheSheetsDirectory) {
  // Only a whole .. component, an absolute path or an embedded NUL is rejected; .. inside a longer
  // component, . components and the empty name pass.
  for (const std::string_view name : {"game.bin", "sub/game.bin", "..game.bin", "a/..b/c", "", "...", "a/./b"}) {
    EXPECT_TRUE(is_contained_file_name(name)) << name;
  }
  // The length form keeps the NUL inside the view.
  for (const std::string_view name : std::initializer_list<std::string_view>{"/dev/sda", "../game.bin", "a/../../b", "a/..", "..", std::string_view("a\0b", 3)}) {
    EXPECT_FALSE(is_contained_file_name(name)) << name;
  }
}

}  // namespace
}  // namespace vb
