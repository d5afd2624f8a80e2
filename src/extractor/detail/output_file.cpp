#include "extractor/detail/output_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "common/file_io.h"

namespace vb::detail {
namespace {

// A short hidden name in the final path's directory, whatever the final name's length (a name
// the file system takes must not fail for its temporary one), that no reader of the output
// takes for a game file or a track.
std::string temporary_name(std::string_view path, unsigned attempt) {
  const std::size_t slash = path.rfind('/');
  std::string name(path.substr(0, slash == std::string_view::npos ? 0 : slash + 1));
  name += ".trackpick-";
  name += std::to_string(static_cast<unsigned>(::getpid()));
  name += '-';
  name += std::to_string(attempt);
  name += ".part";
  return name;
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

bool path_is_taken(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

OutputFile::OutputFile(FileHandle file, std::string path, std::string temporary_path)
    : file_(std::move(file)), path_(std::move(path)), temporary_path_(std::move(temporary_path)) {}

IoResult<OutputFile> OutputFile::create(std::string_view path) {
  for (unsigned attempt = 0;; ++attempt) {
    std::string temporary = temporary_name(path, attempt);
    IoResult<FileHandle> file = open_file_with_options(
        temporary, {.write = true, .create = true, .truncate = true, .exclusive = true});
    if (file) return OutputFile(std::move(file).value(), std::string(path), std::move(temporary));
    // A leftover of an earlier run with the same process number.
    if (file.error() != IoErrorKind::already_exists || attempt == 100) return file.error();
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
  ::unlink(temporary_path_.c_str());
}

IoStatus OutputFile::commit() { return finish(true); }

IoStatus OutputFile::commit_as_new() { return finish(false); }

IoStatus OutputFile::finish(bool replace) {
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
