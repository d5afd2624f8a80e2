/*
 * POSIX file helpers that report failures as IoResult or IoStatus. They cover opening with flag
 * options, read and write loops that retry on EINTR and continue after short transfers, and a
 * whole-file read bounded by a maximum size. They also replace a file whole through a temporary
 * and a rename, create directories, and handle path text and process-wide setup of standard
 * descriptors and signals. Every open passes O_CLOEXEC.
 */
#include "common/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <limits>
#include <random>

#include "common/detail/c_path.h"

namespace vb {
namespace {

// This reads errno when called, so it must run directly after the failing call, before anything
// else can change errno.
IoErrorKind last_error() { return io_error_from_errno(errno); }

// For a file opened non-blocking: only a regular file is kept, and it blocks again.
IoStatus keep_regular_file(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return last_error();
  // Directories, pipes and devices are refused as other; the handle held by the caller closes
  // them.
  if (!S_ISREG(info.st_mode)) return IoErrorKind::other;
  const int flags = ::fcntl(fd, F_GETFL);
  // Clearing O_NONBLOCK makes later reads and writes wait, as on a file opened normally.
  if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) return last_error();
  return {};
}

}  // namespace

IoResult<FileHandle> open_file_with_options(std::string_view path, const OpenOptions& options) {
  // The access mode is read-only unless write is asked for. Both read and write give O_RDWR; write
  // alone gives O_WRONLY.
  int flags = O_RDONLY;
  if (options.read && options.write) {
    flags = O_RDWR;
  } else if (options.write) {
    flags = O_WRONLY;
  }
  if (options.create) flags |= O_CREAT;
  if (options.truncate) flags |= O_TRUNC;
  if (options.exclusive) flags |= O_EXCL;
  if (options.no_follow) flags |= O_NOFOLLOW;
  flags |= O_CLOEXEC;
  const detail::CPath c_path(path);
  // The mode 0644 applies only when the file is created, and the umask still narrows it.
  const int fd = ::open(c_path.c_str(), flags, 0644);
  if (fd < 0) return last_error();
  return FileHandle(fd);
}

IoResult<FileHandle> open_file_for_reading(std::string_view path) {
  // Non-blocking, so that a named pipe without a writer cannot hold the open; the flag is
  // cleared again once the file is known to be regular.
  const detail::CPath c_path(path);
  // A failed open returns -1, which equals kNoFile, so is_open reports the failure and errno still
  // comes from open.
  FileHandle file(::open(c_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!file.is_open()) return last_error();
  if (IoStatus regular = keep_regular_file(file.fd()); !regular) return regular.error();
  return file;
}

IoResult<FileHandle> open_file_for_writing(std::string_view path) {
  return open_file_with_options(path, {.write = true, .create = true, .truncate = true});
}

IoResult<FileHandle> open_regular_file_for_writing(std::string_view path, bool no_follow) {
  // As for reading; the truncation waits until the file is known to be regular.
  const detail::CPath c_path(path);
  // With no_follow, the open fails if the last part of the path is a symbolic link.
  const int links = no_follow ? O_NOFOLLOW : 0;
  FileHandle file(::open(c_path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | links, 0644));
  if (!file.is_open()) return last_error();
  if (IoStatus regular = keep_regular_file(file.fd()); !regular) return regular.error();
  // Only now is existing content dropped, so a refused non-regular file is left as it was.
  if (::ftruncate(file.fd(), 0) != 0) return last_error();
  return file;
}

IoResult<std::size_t> read_some(int fd, std::span<std::uint8_t> buffer) {
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    // Zero means end of file and is passed up; a short count is not an error.
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return last_error();
  }
}

IoStatus read_exact(int fd, std::span<std::uint8_t> buffer) {
  while (!buffer.empty()) {
    const IoResult<std::size_t> got = read_some(fd, buffer);
    if (!got) return got.error();
    // An end before the buffer is full is an error, and the bytes already read stay in the buffer.
    if (*got == 0) return IoErrorKind::unexpected_end_of_file;
    buffer = buffer.subspan(*got);
  }
  return {};
}

IoStatus read_bytes_appending(int fd, std::size_t n, Bytes& bytes) {
  const std::size_t old_size = bytes.size();
  // This guards old_size + n against overflow before any resize is attempted.
  if (n > bytes.max_size() - old_size) return IoErrorKind::out_of_memory;
  if (IoStatus grown = resize_for_read(bytes, old_size + n); !grown) return grown;
  IoStatus status = read_exact(fd, std::span(bytes).subspan(old_size));
  // On failure the vector is cut back to its old size, so callers never see partly read bytes.
  if (!status) bytes.resize(old_size);
  return status;
}

IoResult<std::uint64_t> file_size(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return last_error();
  return static_cast<std::uint64_t>(info.st_size);
}

IoStatus check_size_to_read(std::uint64_t size, std::uint64_t max_size) {
  // A size over the limit is reported as out_of_memory before anything is allocated.
  if (size > max_size) return IoErrorKind::out_of_memory;
  return {};
}

IoResult<Bytes> read_whole_file(std::string_view path, std::uint64_t max_size) {
  IoResult<FileHandle> file = open_file_for_reading(path);
  if (!file) return file.error();
  // The size comes from fstat before the read. A file that shrinks in between fails with
  // unexpected end of file, and bytes added after the check are not read.
  const IoResult<std::uint64_t> size = file_size(file->fd());
  if (!size) return size.error();
  if (IoStatus fits = check_size_to_read(*size, max_size); !fits) return fits.error();
  Bytes bytes;
  const IoStatus status = read_bytes_appending(file->fd(), static_cast<std::size_t>(*size), bytes);
  if (!status) return status.error();
  return bytes;
}

IoStatus write_all(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put > 0) {
      done += static_cast<std::size_t>(put);
    } else if (put == 0) {
      return IoErrorKind::write_zero;
    } else if (errno != EINTR) {
      return last_error();
    }
  }
  return {};
}

IoStatus write_all(int fd, std::string_view text) {
  return write_all(fd, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

IoStatus write_whole_file(std::string_view path, std::span<const std::uint8_t> bytes) {
  if (const std::optional<FileReplaceFailure> failure = replace_whole_file(path, bytes)) return failure->kind;
  return {};
}

// The bytes are written to a new sibling file, which is synced, closed and renamed over path.
// After the temporary is opened, any failure unlinks it and leaves path untouched, and at_open is
// set only when the temporary cannot be created. For example, path "save.dat" with pid 1234 and
// random value 99 uses "save.dat.tmp-1234-99".
std::optional<FileReplaceFailure> replace_whole_file(std::string_view path, std::span<const std::uint8_t> bytes) {
  // A sibling temporary name, so the rename stays within one file system.
  std::string temporary(path);
  temporary += ".tmp-";
  std::random_device seed;
  temporary += std::to_string(static_cast<unsigned>(::getpid()));
  temporary += '-';
  temporary += std::to_string(seed());

  // exclusive makes the open fail instead of reusing a file that already has this name.
  IoResult<FileHandle> file = open_file_with_options(
      temporary, {.write = true, .create = true, .truncate = true, .exclusive = true});
  if (!file) return FileReplaceFailure{.at_open = true, .kind = file.error()};
  IoStatus status = write_all(file->fd(), bytes);
  if (status && ::fsync(file->fd()) != 0) status = last_error();
  // The descriptor is released and closed by hand so that a failing close, which can report a
  // delayed write error, is seen. An earlier error is kept over it.
  const int fd = file->release();
  if (::close(fd) != 0 && status) status = last_error();
  if (status) {
    const detail::CPath from(temporary);
    const detail::CPath to(path);
    if (::rename(from.c_str(), to.c_str()) != 0) status = last_error();
  }
  if (!status) {
    const detail::CPath leftover(temporary);
    ::unlink(leftover.c_str());
    return FileReplaceFailure{.kind = status.error()};
  }
  return std::nullopt;
}

IoStatus seek_file(int fd, std::uint64_t offset) {
  // An offset that off_t cannot hold would turn negative when cast, so it is refused first.
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
    return IoErrorKind::other;
  }
  if (::lseek(fd, static_cast<off_t>(offset), SEEK_SET) == -1) return last_error();
  return {};
}

IoStatus make_directory(std::string_view path) {
  const detail::CPath c_path(path);
  // The umask narrows the mode 0777.
  if (::mkdir(c_path.c_str(), 0777) == 0) return {};
  if (errno != EEXIST) return last_error();
  struct stat info {};
  // An existing directory counts as success; anything else already at the path is already_exists.
  if (::stat(c_path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return {};
  return IoErrorKind::already_exists;
}

IoStatus make_directory_path(std::string_view path) {
  // The whole path is tried first, so a path whose parents exist costs one call.
  if (make_directory(path)) return {};
  std::string prefix;
  std::size_t i = 0;
  if (!path.empty() && path[0] == '/') {
    prefix = "/";
    while (i < path.size() && path[i] == '/') ++i;
    if (IoStatus status = make_directory(prefix); !status) return status;
  }
  // Each prefix is made in turn, with runs of slashes collapsed. For example, "/a//b/c" makes "/",
  // "/a", "/a/b" and "/a/b/c", stopping at the first failure.
  while (i < path.size()) {
    const std::size_t end = std::min(path.find('/', i), path.size());
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    prefix.append(path.substr(i, end - i));
    if (IoStatus status = make_directory(prefix); !status) return status;
    i = end;
    while (i < path.size() && path[i] == '/') ++i;
  }
  return {};
}

std::string join_path(std::string_view a, std::string_view b) {
  // An absolute b replaces a: join_path("dir", "f") gives "dir/f", join_path("dir/", "/abs") gives
  // "/abs", and an empty a gives b unchanged.
  if (!b.empty() && b.front() == '/') return std::string(b);
  std::string joined(a);
  if (!joined.empty() && joined.back() != '/') joined += '/';
  joined += b;
  return joined;
}

std::optional<std::string> parent_path(std::string_view path) {
  if (path.empty() || path == "/") return std::nullopt;
  // One trailing slash is dropped, so "a/b/" gives "a". A name with no slash gives the empty
  // string, and "/x" gives "/".
  if (path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return std::string();
  std::size_t end = slash;
  while (end > 0 && path[end - 1] == '/') --end;
  if (end == 0) return std::string("/");
  return std::string(path.substr(0, end));
}

void write_stdout(std::string_view bytes) {
  // The result is ignored, and a short or failed write is not retried.
  [[maybe_unused]] const ssize_t ignored = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
}

void write_standard_error(std::string_view bytes) {
  [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, bytes.data(), bytes.size());
}

void open_null_on_closed_standard_descriptors() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    // Only a descriptor that fcntl reports as closed with EBADF is replaced; open ones are left
    // alone.
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // Inherited by what the program starts, as the descriptor it stands for would be.
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    // If /dev/null cannot be opened, the remaining descriptors are left as they are.
    if (opened < 0) return;
    // open returns the lowest free number, which is usually fd itself. Otherwise the new
    // descriptor is duplicated onto fd and closed.
    if (opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

// With SIGXFSZ ignored, a write past the file size limit fails with EFBIG instead of ending the
// process.
void take_file_size_limit_as_write_error() { std::signal(SIGXFSZ, SIG_IGN); }

// With SIGPIPE ignored, writing to a closed pipe or socket fails with EPIPE instead of ending the
// process.
void take_closed_output_as_write_error() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace vb
