#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_handle.h"
#include "common/io_result.h"

namespace vb {

using Bytes = std::vector<std::uint8_t>;

struct OpenOptions {
  bool read = false;
  bool write = false;
  bool create = false;
  bool truncate = false;
  bool exclusive = false;
  bool no_follow = false;  // a symbolic link as the last component fails the open
};

// Files are created with mode 0644, subject to the umask.
IoResult<FileHandle> open_file_with_options(std::string_view path, const OpenOptions& options);
// Opens regular files only (through symbolic links); any other kind of file fails with `other`
// without blocking.
IoResult<FileHandle> open_file_for_reading(std::string_view path);
// Write, create, truncate.
IoResult<FileHandle> open_file_for_writing(std::string_view path);
// Write, create, truncate, for a file written in place: like open_file_for_reading, anything but
// a regular file fails with `other` without blocking, and is left as it was.
IoResult<FileHandle> open_regular_file_for_writing(std::string_view path, bool no_follow);

// One read of up to buffer.size() bytes from the file's position, tried again when a signal
// interrupts it; 0 at the end of the file.
IoResult<std::size_t> read_some(int fd, std::span<std::uint8_t> buffer);
// Fills the whole buffer from the file's position; a premature end is unexpected_end_of_file.
IoStatus read_exact(int fd, std::span<std::uint8_t> buffer);
// Runs allocate(), which asks for memory in an amount that comes from a file: when the machine
// cannot give it, the read fails with out_of_memory instead of an exception ending the program.
template <class Allocate>
IoStatus allocate_for_read(Allocate allocate) {
  try {
    allocate();
  } catch (const std::bad_alloc&) {
    return IoErrorKind::out_of_memory;
  }
  return {};
}
// Resizes a list to a length that comes from a file; one past what a list or the memory can
// hold fails with out_of_memory, the list as it was.
template <class List>
IoStatus resize_for_read(List& list, std::size_t size) {
  if (size > list.max_size()) return IoErrorKind::out_of_memory;
  return allocate_for_read([&] { list.resize(size); });
}
// The same for a capacity reserved ahead of the elements.
template <class List>
IoStatus reserve_for_read(List& list, std::uint64_t capacity) {
  if (capacity > list.max_size()) return IoErrorKind::out_of_memory;
  return allocate_for_read([&] { list.reserve(static_cast<std::size_t>(capacity)); });
}
// Grows the list by n bytes read with read_exact; on failure the list keeps its former length.
// A length the memory cannot hold fails with out_of_memory.
IoStatus read_bytes_appending(int fd, std::size_t n, Bytes& bytes);
// A file of more than max_size bytes is too big to be read into memory: out_of_memory. Each kind
// of file that is read whole has a limit of its own, far above any real file of that kind.
IoStatus check_size_to_read(std::uint64_t size, std::uint64_t max_size);
// The whole file; one of more than max_size bytes is refused unread with out_of_memory.
IoResult<Bytes> read_whole_file(std::string_view path, std::uint64_t max_size);
// The size of an open file.
IoResult<std::uint64_t> file_size(int fd);

IoStatus write_all(int fd, std::span<const std::uint8_t> bytes);
IoStatus write_all(int fd, std::string_view text);
// Replaces the file atomically: the bytes go to a temporary file in the same directory,
// which is flushed to disk and renamed over the target, so a failure or a crash never
// leaves a partly written file behind.
IoStatus write_whole_file(std::string_view path, std::span<const std::uint8_t> bytes);
// The step of write_whole_file that failed: creating the temporary, or any after it.
struct FileReplaceFailure {
  bool at_open = false;
  IoErrorKind kind = IoErrorKind::other;
};
// write_whole_file, telling a failure to create the temporary from a later one; nothing when
// the file was replaced.
std::optional<FileReplaceFailure> replace_whole_file(std::string_view path, std::span<const std::uint8_t> bytes);

IoStatus seek_file(int fd, std::uint64_t offset);

// Creates one directory with mode 0777; an existing directory is accepted.
IoStatus make_directory(std::string_view path);
// Creates a directory and its missing parents.
IoStatus make_directory_path(std::string_view path);

// b alone when it is absolute; otherwise a, one "/" unless a is empty or ends in one, and b.
std::string join_path(std::string_view a, std::string_view b);
// The directory part of a path; nothing for "" and "/"; "" for a bare name.
std::optional<std::string> parent_path(std::string_view path);

// For a program's entry, before anything is opened: each of descriptors 0, 1 and 2 that is
// closed is opened on /dev/null (0 for reading), so that no file or connection the program opens
// takes its place and receives the lines meant for standard output or error. Without /dev/null
// the descriptors stay as they are.
void open_null_on_closed_standard_descriptors();

// For a program's entry: past a file-size limit (ulimit -f) a write then fails with EFBIG and is
// reported like any other write error, instead of SIGXFSZ ending the process without a word.
void take_file_size_limit_as_write_error();

// For a program's entry: a write to a closed pipe or socket (a terminal or `tee` gone, `| head`)
// then fails with EPIPE and that output is dropped, instead of SIGPIPE ending the process in the
// middle of its work.
void take_closed_output_as_write_error();

// One write call each; the result is ignored on purpose.
void write_stdout(std::string_view bytes);
void write_standard_error(std::string_view bytes);

}  // namespace vb
