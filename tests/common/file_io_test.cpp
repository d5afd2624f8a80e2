#include "common/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "common/directory_listing.h"
#include "game_files/temp_dir.h"

namespace vb {
namespace {

using test::TempDir;

TEST(ReadExact, ShortFileIsUnexpectedEnd) {
  TempDir dir;
  const std::string path = dir.write("six", "abcdef");
  auto file = open_file_for_reading(path);
  ASSERT_TRUE(file);
  std::uint8_t buffer[10];
  const IoStatus status = read_exact(file->fd(), buffer);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), IoErrorKind::unexpected_end_of_file);
}

TEST(ReadExact, GathersPiecesFromAPipe) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  FileHandle reader(fds[0]);
  std::thread writer([fd = fds[1]] {
    for (const char* piece : {"ab", "cde", "f"}) {
      [[maybe_unused]] auto ignored = write_all(fd, std::string_view(piece));
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::close(fd);
  });
  std::uint8_t buffer[6];
  EXPECT_TRUE(read_exact(reader.fd(), buffer));
  writer.join();
  EXPECT_EQ(std::string(buffer, buffer + 6), "abcdef");
}

TEST(ReadBytesAppending, RestoresLengthOnFailure) {
  TempDir dir;
  auto file = open_file_for_reading(dir.write("f", "xyz"));
  ASSERT_TRUE(file);
  Bytes bytes = {1, 2};
  EXPECT_FALSE(read_bytes_appending(file->fd(), 5, bytes));
  EXPECT_EQ(bytes, (Bytes{1, 2}));
}

TEST(ReadWholeFile, EmptyMissingAndDirectory) {
  TempDir dir;
  auto empty = read_whole_file(dir.write("empty", ""));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());

  auto missing = read_whole_file(dir / "missing");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), IoErrorKind::not_found);

  auto directory = read_whole_file(dir.path());
  ASSERT_FALSE(directory);
  EXPECT_EQ(directory.error(), IoErrorKind::other);  // EISDIR from the read
}

TEST(OpenFileForWriting, TruncatesExistingFile) {
  TempDir dir;
  const std::string path = dir.write("f", "old contents");
  {
    auto file = open_file_for_writing(path);
    ASSERT_TRUE(file);
  }
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST(WriteWholeFile, ReplacesAtomicallyAndLeavesNoTemporary) {
  TempDir dir;
  const std::string path = dir.write("settings.cfg", "old");
  ASSERT_TRUE(write_whole_file(path, test::to_bytes("new contents")));
  EXPECT_EQ(test::read_text_file(path), "new contents");
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1);
}

TEST(WriteWholeFile, FailureKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir.write("sub/file", "old");
  // A target that is a directory cannot be replaced by a file.
  dir.make_dir("sub/target");
  const IoStatus status = write_whole_file(dir / "sub/target", test::to_bytes("x"));
  EXPECT_FALSE(status);
  EXPECT_EQ(test::read_text_file(path), "old");
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir / "sub")) ++files;
  EXPECT_EQ(files, 2);

  const IoStatus missing_dir = write_whole_file(dir / "nowhere/file", test::to_bytes("x"));
  ASSERT_FALSE(missing_dir);
  EXPECT_EQ(missing_dir.error(), IoErrorKind::not_found);
}

TEST(SeekFile, PipeCannotSeek) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  FileHandle a(fds[0]), b(fds[1]);
  const IoStatus status = seek_file(a.fd(), 4);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), IoErrorKind::other);  // ESPIPE
}

TEST(MakeDirectory, ExistingDirectoryAndFile) {
  TempDir dir;
  EXPECT_TRUE(make_directory(dir.path()));
  const IoStatus on_file = make_directory(dir.write("file", "x"));
  ASSERT_FALSE(on_file);
  EXPECT_EQ(on_file.error(), IoErrorKind::already_exists);
}

TEST(MakeDirectoryPath, CreatesEveryMissingParent) {
  TempDir dir;
  EXPECT_TRUE(make_directory_path(dir / "a//b/c"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
  const test::ScopedWorkingDirectory cwd(dir.path());
  EXPECT_TRUE(make_directory_path("x/y/z"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "x/y/z"));
}

struct JoinCase {
  const char* a;
  const char* b;
  const char* joined;
};

TEST(JoinPath, Cases) {
  for (const JoinCase& c : {JoinCase{"dir", "file", "dir/file"}, JoinCase{"dir/", "file", "dir/file"},
                            JoinCase{"", "file", "file"}, JoinCase{"dir", "", "dir/"},
                            JoinCase{"dir", "/abs", "/abs"}, JoinCase{"", "", ""}}) {
    EXPECT_EQ(join_path(c.a, c.b), c.joined) << c.a << " + " << c.b;
  }
}

TEST(ParentPath, Cases) {
  EXPECT_EQ(parent_path(""), std::nullopt);
  EXPECT_EQ(parent_path("/"), std::nullopt);
  const std::pair<const char*, const char*> cases[] = {
      {"a/b", "a"}, {"a/b/", "a"}, {"a//b", "a"}, {"/a", "/"}, {"//a", "/"}, {"a", ""},
      {"./varnel_brakon", "."}, {"/varnel_brakon", "/"}, {"/usr/games/x", "/usr/games"}};
  for (const auto& [path, parent] : cases) EXPECT_EQ(parent_path(path), std::string(parent)) << path;
}

TEST(DirectoryListing, NeverReturnsDotEntriesAndReportsKinds) {
  TempDir dir;
  dir.write("file", "x");
  dir.make_dir("sub");
  std::filesystem::create_symlink("file", dir / "link");
  auto listing = open_directory(dir.path());
  ASSERT_TRUE(listing);
  std::map<std::string, DirectoryEntryKind> seen;
  for (;;) {
    auto entry = next_directory_entry(*listing);
    ASSERT_TRUE(entry);
    if (!entry->has_value()) break;
    seen[(*entry)->name] = (*entry)->kind;
  }
  EXPECT_FALSE(listing->is_open());
  EXPECT_EQ(seen, (std::map<std::string, DirectoryEntryKind>{{"file", DirectoryEntryKind::other},
                                                             {"sub", DirectoryEntryKind::directory},
                                                             {"link", DirectoryEntryKind::symbolic_link}}));
  auto missing = open_directory(dir / "missing");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), IoErrorKind::not_found);
}

TEST(IoErrorKind, NamesInOrderAndErrnoMapping) {
  EXPECT_EQ(io_error_name(IoErrorKind::permission_denied), "permission_denied");
  EXPECT_EQ(io_error_name(IoErrorKind::unexpected_end_of_file), "unexpected_end_of_file");
  EXPECT_EQ(io_error_name(IoErrorKind::other), "other");
  EXPECT_EQ(static_cast<int>(IoErrorKind::other), 19);
  EXPECT_EQ(io_error_from_errno(EACCES), IoErrorKind::permission_denied);
  EXPECT_EQ(io_error_from_errno(EINPROGRESS), IoErrorKind::in_progress);
  EXPECT_EQ(io_error_from_errno(EISDIR), IoErrorKind::other);
}

}  // namespace
}  // namespace vb
