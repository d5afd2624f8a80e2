#include "extractor/detail/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>

#include "common/file_io.h"
#include "game_files/temp_dir.h"

namespace vb {
namespace {

// A file that appears under the final name while the output is being written is kept by a
// commit as new, which then fails; a plain commit replaces it. No temporary file is left.
TEST(OutputFile, CommitAsNewKeepsAFileThatAppearedMeanwhile) {
  struct Case {
    bool as_new;
    std::optional<std::string> appeared;
    std::optional<IoErrorKind> error;
    std::string left;
  };
  const std::vector<Case> cases = {
      {true, "the user's", IoErrorKind::already_exists, "the user's"},
      {true, std::nullopt, std::nullopt, "written"},
      {false, "the user's", std::nullopt, "written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.as_new << " " << c.appeared.value_or("-"));
    const test::TempDir dir;
    const std::string path = dir / "track2.wav";
    IoResult<detail::OutputFile> output = detail::OutputFile::create(path);
    ASSERT_TRUE(output);
    ASSERT_TRUE(write_all(output->fd(), std::string_view("written")));
    if (c.appeared) dir.write("track2.wav", *c.appeared);
    const IoStatus committed = c.as_new ? output->commit_as_new() : output->commit();
    EXPECT_EQ(committed ? std::nullopt : std::optional(committed.error()), c.error);
    EXPECT_EQ(test::read_text_file(path), c.left);
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::set<std::string>{"track2.wav"});
  }
}

}  // namespace
}  // namespace vb
