#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "common/file_handle.h"
#include "common/io_result.h"

namespace vb::detail {

// The hidden name ".trackpick-PID-N.part" that an output file of process pid takes in its
// directory, while it is written where the file system makes no unnamed file, or for the moment
// of a replacing rename; attempt N counts names already taken.
std::string temporary_file_name(pid_t pid, unsigned attempt);

// The process whose output file has this name, when temporary_file_name makes exactly this
// name; none for every other name.
std::optional<pid_t> temporary_file_process(std::string_view name);

// Something, of any kind, even a dangling symbolic link, is at the path.
bool path_is_taken(const std::string& path);

// How an output file is kept until its commit.
enum class TemporaryKind {
  // A file without a name in the final path's directory where the file system makes one, so
  // that not even a killed process leaves it behind; a hidden named one otherwise.
  unnamed_where_possible,
  // Always the hidden named file, as where the file system makes no unnamed one.
  named,
};

// A file written as a temporary file in its final path's directory and put under that path only
// when complete, so that an interrupted or failed run never leaves a partly written file under
// the name a reader trusts. Dropping it uncommitted removes the temporary file.
class OutputFile {
 public:
  static IoResult<OutputFile> create(std::string_view path, TemporaryKind kind = TemporaryKind::unnamed_where_possible);

  OutputFile(OutputFile&& other) noexcept = default;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  int fd() const { return file_.fd(); }
  // Closes the file and puts it at its final path, replacing what is there.
  IoStatus commit();
  // Like commit, but what is already at the final path, even if it appeared while this file
  // was written, is kept: the commit then fails with already_exists.
  IoStatus commit_as_new();

 private:
  OutputFile(FileHandle file, std::string path, std::string temporary_path);
  void discard();
  IoStatus finish(bool replace);
  IoStatus link_unnamed(bool replace);

  FileHandle file_;
  std::string path_;
  // Empty for an unnamed file.
  std::string temporary_path_;
};

}  // namespace vb::detail
