#include "common/file_io.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/socket.h>
#include <sys/un.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <new>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "common/directory_listing.h"
#include "game_files/temp_dir.h"

namespace {
// The allocator of this test program refuses requests of 1 TiB and more with std::bad_alloc,
// as a machine without that much memory does. ASan's allocator would end the program instead
// of throwing, so the refusal is made here, the same in every build.
constexpr std::size_t kRefusedAllocation = std::size_t{1} << 40;
}  // namespace

void* operator new(std::size_t size) {
  if (size < kRefusedAllocation) {
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// Where GCC 12 inlines these, it pairs their free with the operator new above and reports a
// mismatch, though both go through malloc: the optimizer's false positive, not a fault.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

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

// A length the memory cannot hold, from a huge (sparse) file, fails the read as out_of_memory
// with the list at its former length, instead of an exception that would end the program.
TEST(ReadBytesAppending, LengthsBeyondTheMemoryAreOutOfMemory) {
  TempDir dir;
  const std::string path = dir.write("huge", "");
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kRefusedAllocation)), 0);
  auto file = open_file_for_reading(path);
  ASSERT_TRUE(file);
  // Refused by the allocator; past the most a list can hold.
  for (const std::size_t n : {kRefusedAllocation, Bytes().max_size() - 1}) {
    Bytes bytes = {1, 2};
    const IoStatus status = read_bytes_appending(file->fd(), n, bytes);
    ASSERT_FALSE(status) << n;
    EXPECT_EQ(status.error(), IoErrorKind::out_of_memory) << n;
    EXPECT_EQ(bytes, (Bytes{1, 2})) << n;
  }
}

// The stream readers grow lists of records, larger than bytes, to lengths from a file: a length
// the memory cannot give, or past what the list can hold, leaves the list as it was.
TEST(ResizeForRead, LengthsBeyondTheMemoryAreOutOfMemory) {
  using Records = std::vector<std::array<std::uint8_t, 328>>;
  for (const std::size_t n : {kRefusedAllocation / 328 + 1, Records().max_size() + 1}) {
    Records records(2);
    records[1][0] = 7;
    const IoStatus status = resize_for_read(records, n);
    ASSERT_FALSE(status) << n;
    EXPECT_EQ(status.error(), IoErrorKind::out_of_memory) << n;
    ASSERT_EQ(records.size(), 2u) << n;
    EXPECT_EQ(records[1][0], 7) << n;
  }
  Records records;
  EXPECT_TRUE(resize_for_read(records, 3));
  EXPECT_EQ(records.size(), 3u);
}

TEST(ReadWholeFile, EmptyMissingAndDirectory) {
  TempDir dir;
  auto empty = read_whole_file(dir.write("empty", ""), 0);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());

  auto missing = read_whole_file(dir / "missing", 16);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), IoErrorKind::not_found);

  auto directory = read_whole_file(dir.path(), 16);
  ASSERT_FALSE(directory);
  EXPECT_EQ(directory.error(), IoErrorKind::other);  // EISDIR from the read
}

// A file is read whole up to its limit; one byte more refuses it unread, however big it is.
TEST(ReadWholeFile, FilesOverTheLimitAreOutOfMemory) {
  struct Case {
    std::uint64_t length;
    std::uint64_t max_size;
    bool read;
  };
  const Case cases[] = {
      {0, 0, true},
      {1, 0, false},
      {4096, 4096, true},
      {4097, 4096, false},
      {std::uint64_t{100} << 30, std::uint64_t{1} << 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    TempDir dir;
    const std::string path = dir.write("file", "");
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(c.length)), 0);
    const IoResult<Bytes> bytes = read_whole_file(path, c.max_size);
    if (c.read) {
      ASSERT_TRUE(bytes);
      EXPECT_EQ(bytes->size(), c.length);
    } else {
      ASSERT_FALSE(bytes);
      EXPECT_EQ(bytes.error(), IoErrorKind::out_of_memory);
    }
  }
}

// What a read of the path gave, or nothing when it was still blocked after five seconds. A
// blocked open of a named pipe is then released by a writer (a reader for `other_end` O_RDONLY),
// so that the test goes on.
template <class Read>
auto read_within_timeout(const std::string& path, Read read, int other_end = O_WRONLY)
    -> std::optional<decltype(read(path))> {
  auto pending = std::async(std::launch::async, [&] { return read(path); });
  if (pending.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return pending.get();
  const int releaser = ::open(path.c_str(), other_end | O_NONBLOCK | O_CLOEXEC);
  pending.wait();
  if (releaser >= 0) ::close(releaser);
  return std::nullopt;
}

// Only a regular file is read, through any symbolic link; a file of any other kind (a named
// pipe would block the open until some writer came) fails at once, like a failed read.
TEST(OpenFileForReading, OnlyRegularFilesOpen) {
  TempDir dir;
  const std::string regular = dir.write("regular", "abc");
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string socket_path = dir / "socket";
  const int socket_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(socket_fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
  ASSERT_EQ(::bind(socket_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  FileHandle socket_owner(socket_fd);
  std::filesystem::create_symlink(regular, dir / "link_to_regular");
  std::filesystem::create_symlink(fifo, dir / "link_to_fifo");
  std::filesystem::create_directory(dir / "directory");

  struct Case {
    std::string path;
    std::optional<std::string> contents;  // nothing: the open fails with `other`
  };
  std::vector<Case> cases = {
      {regular, "abc"},
      {dir / "link_to_regular", "abc"},
      {fifo, std::nullopt},
      {dir / "link_to_fifo", std::nullopt},
      {dir / "directory", std::nullopt},
      {socket_path, std::nullopt},
  };
  // A character device, where the system lets the test see one.
  if (struct stat info {}; ::stat("/dev/null", &info) == 0 && S_ISCHR(info.st_mode)) {
    cases.push_back({"/dev/null", std::nullopt});
  }
  for (const Case& c : cases) {
    const auto opened = read_within_timeout(c.path, [](const std::string& path) { return open_file_for_reading(path); });
    const auto whole = read_within_timeout(c.path, [](const std::string& path) { return read_whole_file(path, 16); });
    if (!opened || !whole) {
      ADD_FAILURE() << c.path << ": the read blocked";
      continue;
    }
    if (c.contents) {
      ASSERT_TRUE(*opened) << c.path;
      std::uint8_t first = 0;
      EXPECT_TRUE(read_exact((*opened)->fd(), std::span(&first, 1))) << c.path;
      EXPECT_EQ(first, 'a') << c.path;
      // The open file blocks no read of its own.
      EXPECT_EQ(::fcntl((*opened)->fd(), F_GETFL) & O_NONBLOCK, 0) << c.path;
      ASSERT_TRUE(*whole) << c.path;
      EXPECT_EQ(std::string(whole->value().begin(), whole->value().end()), *c.contents) << c.path;
    } else {
      const auto failure = [](const auto& result) -> std::optional<IoErrorKind> {
        if (result) return std::nullopt;
        return result.error();
      };
      EXPECT_EQ(failure(*opened), IoErrorKind::other) << c.path;
      EXPECT_EQ(failure(*whole), IoErrorKind::other) << c.path;
    }
  }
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

// A file written in place is a regular file, created or cut to nothing; anything else there
// fails with `other` at once and is left as it was: a named pipe (which would hold the open
// until a reader came, or take the bytes when one is there), a directory, a device, and a link
// when links are not followed.
TEST(OpenRegularFileForWriting, OnlyRegularFilesOpenAndOnlyThoseAreCut) {
  TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string fifo_with_reader = dir / "fifo_with_reader";
  ASSERT_EQ(::mkfifo(fifo_with_reader.c_str(), 0644), 0);
  const FileHandle reader(::open(fifo_with_reader.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  ASSERT_TRUE(reader.is_open());
  const std::string target = dir.write("target", "kept");
  std::filesystem::create_symlink(target, dir / "link");
  std::filesystem::create_symlink(fifo, dir / "link_to_fifo");
  dir.make_dir("directory");

  struct Case {
    std::string path;
    bool no_follow;
    bool opens;  // else it fails with `other`
  };
  std::vector<Case> cases = {
      {dir.write("regular", "old contents"), true, true},
      {dir / "new", true, true},
      {fifo, false, false},
      {fifo_with_reader, false, false},
      {dir / "link_to_fifo", false, false},
      {dir / "directory", false, false},
      {dir / "link", true, false},
      {dir / "link", false, true},  // last: it cuts the target
  };
  if (struct stat info {}; ::stat("/dev/null", &info) == 0 && S_ISCHR(info.st_mode)) {
    cases.push_back({"/dev/null", false, false});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + (c.no_follow ? " (no links)" : ""));
    const auto opened = read_within_timeout(
        c.path, [&](const std::string& path) { return open_regular_file_for_writing(path, c.no_follow); }, O_RDONLY);
    ASSERT_TRUE(opened) << "the open blocked";
    if (!c.opens) {
      ASSERT_FALSE(*opened);
      EXPECT_EQ(opened->error(), IoErrorKind::other);
      continue;
    }
    ASSERT_TRUE(*opened);
    // The open file blocks no write of its own.
    EXPECT_EQ(::fcntl((*opened)->fd(), F_GETFL) & O_NONBLOCK, 0);
    EXPECT_TRUE(write_all((*opened)->fd(), std::string_view("new")));
    EXPECT_EQ(test::read_text_file(c.path), "new");
  }
  EXPECT_EQ(test::read_text_file(target), "new");
  EXPECT_EQ(std::filesystem::symlink_status(fifo).type(), std::filesystem::file_type::fifo);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "directory"));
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
  // A kind beyond the names (a value no code of the enum makes) is named as the catch-all.
  for (const int beyond : {kIoErrorKindCount, kIoErrorKindCount + 1, 255}) {
    EXPECT_EQ(io_error_name(static_cast<IoErrorKind>(beyond)), "other") << beyond;
  }
  EXPECT_EQ(io_error_from_errno(EACCES), IoErrorKind::permission_denied);
  EXPECT_EQ(io_error_from_errno(EINPROGRESS), IoErrorKind::in_progress);
  EXPECT_EQ(io_error_from_errno(EISDIR), IoErrorKind::other);
}

TEST(IoErrorKind, FullDiskLimitAndReadOnlyHaveTheirOwnNames) {
  const std::pair<int, std::string_view> cases[] = {{ENOSPC, "storage_full"},
                                                     {EDQUOT, "storage_full"},
                                                     {EFBIG, "file_too_large"},
                                                     {EROFS, "read_only_filesystem"}};
  for (const auto& [error_number, name] : cases) {
    EXPECT_EQ(io_error_name(io_error_from_errno(error_number)), name) << error_number;
  }
}

TEST(IoErrorKind, AWriteAboveTheFileSizeLimitIsFileTooLarge) {
  const TempDir dir;
  take_file_size_limit_as_write_error();
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string path = dir.path() + "/big";
  const auto written = write_whole_file(path, std::vector<std::uint8_t>(8192, 1));
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
  ASSERT_FALSE(written);
  EXPECT_EQ(io_error_name(written.error()), "file_too_large");
}

}  // namespace
}  // namespace vb
