#include "extractor/detail/output_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <limits>
#include <utility>

#include "common/file_io.h"

namespace vb::detail {
namespace {

constexpr unsigned kLastAttempt = 100;
constexpr std::string_view kTemporaryPrefix = ".trackpick-";

// The temporary name in the final path's directory.
std::string temporary_name(std::string_view path, unsigned attempt) {
  const std::size_t slash = path.rfind('/');
  return std::string(path.substr(0, slash == std::string_view::npos ? 0 : slash + 1)) +
         temporary_file_name(::getpid(), attempt);
}

// The unnamed file is linked in through its descriptor's entry in /proc: a link from the
// descriptor itself (AT_EMPTY_PATH) needs a capability that users seldom have.
std::string descriptor_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

int link_descriptor(int fd, const std::string& to) {
  return ::linkat(AT_FDCWD, descriptor_path(fd).c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW);
}

// Not open where the file system (or a kernel before 3.11) makes no unnamed file, or where /proc
// is missing.
FileHandle open_unnamed(std::string_view path) {
  const std::string directory = parent_path(path).value_or(std::string());
  FileHandle file(::open(directory.empty() ? "." : directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644));
  struct stat info {};
  if (file.is_open() && ::stat(descriptor_path(file.fd()).c_str(), &info) != 0) file.reset();
  return file;
}

// A file system that cannot rename without replacing gets a look just before the rename instead.
int rename_without_replacing(const char* from, const char* to) {
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  if (path_is_taken(to)) {
    errno = EEXIST;
    return -1;
  }
  return ::rename(from, to);
}

}  // namespace

// Short whatever the final name's length (a name the file system takes must not fail for its
// temporary one), and taken by no reader of the output for a game file or a track.
std::string temporary_file_name(pid_t pid, unsigned attempt) {
  return std::string(kTemporaryPrefix) + std::to_string(static_cast<unsigned>(pid)) + '-' + std::to_string(attempt) +
         ".part";
}

std::optional<pid_t> temporary_file_process(std::string_view name) {
  if (!name.starts_with(kTemporaryPrefix)) return std::nullopt;
  const char* const end = name.data() + name.size();
  unsigned pid = 0;
  unsigned attempt = 0;
  const auto [pid_end, pid_error] = std::from_chars(name.data() + kTemporaryPrefix.size(), end, pid);
  if (pid_error != std::errc() || pid_end == end || *pid_end != '-') return std::nullopt;
  if (std::from_chars(pid_end + 1, end, attempt).ec != std::errc()) return std::nullopt;
  // Made again, the name must come out the same: no sign, no leading zero, nothing after.
  if (pid == 0 || pid > static_cast<unsigned>(std::numeric_limits<pid_t>::max()) ||
      temporary_file_name(static_cast<pid_t>(pid), attempt) != name) {
    return std::nullopt;
  }
  return static_cast<pid_t>(pid);
}

bool path_is_taken(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

OutputFile::OutputFile(FileHandle file, std::string path, std::string temporary_path)
    : file_(std::move(file)), path_(std::move(path)), temporary_path_(std::move(temporary_path)) {}

IoResult<OutputFile> OutputFile::create(std::string_view path, TemporaryKind kind) {
  if (kind == TemporaryKind::unnamed_where_possible) {
    if (FileHandle file = open_unnamed(path); file.is_open()) return OutputFile(std::move(file), std::string(path), {});
  }
  for (unsigned attempt = 0;; ++attempt) {
    std::string temporary = temporary_name(path, attempt);
    IoResult<FileHandle> file = open_file_with_options(
        temporary, {.write = true, .create = true, .truncate = true, .exclusive = true});
    if (file) return OutputFile(std::move(file).value(), std::string(path), std::move(temporary));
    // A leftover of an earlier run with the same process number.
    if (file.error() != IoErrorKind::already_exists || attempt == kLastAttempt) return file.error();
  }
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    discard();
    file_ = std::move(other.file_);
    path_ = std::move(other.path_);
    temporary_path_ = std::move(other.temporary_path_);
  }
  return *this;
}

OutputFile::~OutputFile() { discard(); }

void OutputFile::discard() {
  if (!file_.is_open()) return;
  file_.reset();
  if (!temporary_path_.empty()) ::unlink(temporary_path_.c_str());
}

IoStatus OutputFile::commit() { return finish(true); }

IoStatus OutputFile::commit_as_new() { return finish(false); }

IoStatus OutputFile::link_unnamed(bool replace) {
  if (link_descriptor(file_.fd(), path_) == 0) return {};
  if (errno != EEXIST || !replace) return io_error_from_errno(errno);
  // A link never replaces: the file takes a hidden name only for the moment until the rename
  // puts it over the old one, which stays whole until then.
  for (unsigned attempt = 0;; ++attempt) {
    const std::string temporary = temporary_name(path_, attempt);
    if (link_descriptor(file_.fd(), temporary) == 0) {
      if (::rename(temporary.c_str(), path_.c_str()) == 0) return {};
      const IoStatus failed = io_error_from_errno(errno);
      ::unlink(temporary.c_str());
      return failed;
    }
    if (errno != EEXIST || attempt == kLastAttempt) return io_error_from_errno(errno);
  }
}

IoStatus OutputFile::finish(bool replace) {
  if (temporary_path_.empty()) {
    // Closed only once linked, as closing removes an unnamed file; a failing close (which local
    // file systems do not have) then fails the commit with the file in its place.
    IoStatus status = link_unnamed(replace);
    if (::close(file_.release()) != 0 && status) status = io_error_from_errno(errno);
    return status;
  }
  // Not flushed to disk first: the rename guards against an interrupted or failed run, as
  // the copy tools do; durability across a power loss would cost several times the copy.
  IoStatus status;
  if (::close(file_.release()) != 0) status = io_error_from_errno(errno);
  const char* from = temporary_path_.c_str();
  const char* to = path_.c_str();
  if (status && (replace ? ::rename(from, to) : rename_without_replacing(from, to)) != 0) {
    status = io_error_from_errno(errno);
  }
  if (!status) ::unlink(temporary_path_.c_str());
  return status;
}

}  // namespace vb::detail
