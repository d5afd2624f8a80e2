#include "extractor/detail/output_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <optional>
#include <set>

#include "common/file_io.h"
#include "extractor/detail/byte_copy.h"
#include "extractor/detail/stop_signal.h"
#include "game_files/temp_dir.h"
#include "support/disc_image.h"
#include "support/run_program.h"
#include "trackpick_run.h"

namespace vb {
namespace {

constexpr detail::TemporaryKind kKinds[] = {detail::TemporaryKind::unnamed_where_possible,
                                            detail::TemporaryKind::named};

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
  for (const detail::TemporaryKind kind : kKinds) {
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(kind) << " " << c.as_new << " " << c.appeared.value_or("-"));
    const test::TempDir dir;
    const std::string path = dir / "track2.wav";
    IoResult<detail::OutputFile> output = detail::OutputFile::create(path, kind);
    ASSERT_TRUE(output);
    ASSERT_TRUE(write_all(output->fd(), std::string_view("written")));
    if (c.appeared) dir.write("track2.wav", *c.appeared);
    const IoStatus committed = c.as_new ? output->commit_as_new() : output->commit();
    EXPECT_EQ(committed ? std::nullopt : std::optional(committed.error()), c.error);
    EXPECT_EQ(test::read_text_file(path), c.left);
    EXPECT_EQ(test::names_in(dir.path()), std::set<std::string>{"track2.wav"});
  }
  }
}

// A link planted under the hidden temporary name is neither followed nor replaced, whether the
// name holds the file while it is written or only for the moment of replacing the old one.
TEST(OutputFile, LinkAtTheTemporaryNameIsLeftAlone) {
  for (const detail::TemporaryKind kind : kKinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    const test::TempDir dir;
    const std::string users_file = dir.write("notes.txt", "the user's");
    dir.write("MAIN.HAL", "old");
    const std::string planted = dir / (".trackpick-" + std::to_string(::getpid()) + "-0.part");
    std::filesystem::create_symlink(users_file, planted);
    IoResult<detail::OutputFile> output = detail::OutputFile::create(dir / "MAIN.HAL", kind);
    ASSERT_TRUE(output);
    ASSERT_TRUE(write_all(output->fd(), std::string_view("new")));
    EXPECT_TRUE(output->commit());
    EXPECT_EQ(test::read_text_file(dir / "MAIN.HAL"), "new");
    EXPECT_EQ(test::read_text_file(users_file), "the user's");
    EXPECT_EQ(std::filesystem::read_symlink(planted), users_file);
    EXPECT_EQ(test::names_in(dir.path()),
              (std::set<std::string>{"MAIN.HAL", "notes.txt", std::filesystem::path(planted).filename()}));
  }
}

// A stop signal ends a copy at its next piece, by either way of copying, and the output dropped
// uncommitted leaves nothing: neither the named file (all there is where the file system makes
// no unnamed one) nor the unnamed one.
TEST(OutputFile, StopSignalEndsTheCopyAndNothingIsLeft) {
  for (const detail::TemporaryKind kind : kKinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    const test::TempDir dir;
    const std::string source = dir.write("image.iso", test::pattern_bytes(1 << 20, 1));
    // In a child: the handler stays for the rest of the process, and the request with it.
    const int status = test::run_in_child(
        [&] {
          detail::take_stop_signals();
          IoResult<FileHandle> in = open_file_for_reading(source);
          IoResult<detail::OutputFile> output = detail::OutputFile::create(dir / "MAIN.HAL", kind);
          if (!in || !output) return 1;
          const bool named = kind == detail::TemporaryKind::named;
          if (test::names_in(dir.path()).size() != (named ? 2u : 1u)) return 2;
          if (!detail::copy_file_bytes(in->fd(), 0, output->fd(), 1000).ok()) return 3;
          ::raise(SIGTERM);
          // The input lines up with the output's page at 1000 (copied in the kernel), not at 0.
          for (const std::uint64_t offset : {1000u, 0u}) {
            const detail::CopyStatus copied = detail::copy_file_bytes(in->fd(), offset, output->fd(), 500000);
            if (copied.ok() || copied.error() != IoErrorKind::interrupted) return 4;
          }
          return detail::stop_signal() == SIGTERM ? 0 : 5;
        },
        {});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(test::names_in(dir.path()), std::set<std::string>{"image.iso"});
  }
}

// The name of a file being written reads back as this process's, and only a name the output file
// could have made reads back at all: a later run must never take another file for a leftover.
TEST(OutputFile, TemporaryNamesReadBackToTheirProcess) {
  {
    const test::TempDir dir;
    IoResult<detail::OutputFile> output = detail::OutputFile::create(dir / "MAIN.HAL", detail::TemporaryKind::named);
    ASSERT_TRUE(output);
    const std::set<std::string> names = test::names_in(dir.path());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(detail::temporary_file_process(*names.begin()), ::getpid());
  }
  for (const pid_t pid : {1, 4194304, INT_MAX}) {
    for (const unsigned attempt : {0u, 100u}) {
      EXPECT_EQ(detail::temporary_file_process(detail::temporary_file_name(pid, attempt)), pid) << pid << " " << attempt;
    }
  }
  for (const std::string_view name :
       {".trackpick-0-0.part", ".trackpick-2147483648-0.part", ".trackpick-4294967297-0.part", ".trackpick--1-0.part",
        ".trackpick-+5-0.part", ".trackpick- 5-0.part", ".trackpick-05-0.part", ".trackpick-5-01.part",
        ".trackpick-5--1.part", ".trackpick-5-0.part ", ".trackpick-5-0.part/", ".trackpick-5-0.parts",
        ".trackpick-5-.part", ".trackpick-5.part", ".trackpick-5", ".trackpick-", "trackpick-5-0.part",
        "x.trackpick-5-0.part", ""}) {
    EXPECT_EQ(detail::temporary_file_process(name), std::nullopt) << name;
  }
}

}  // namespace
}  // namespace vb
