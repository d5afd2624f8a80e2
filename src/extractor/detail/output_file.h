#pragma once

#include <string>
#include <string_view>

#include "common/file_handle.h"
#include "common/io_result.h"

namespace vb::detail {

// Something, of any kind, even a dangling symbolic link, is at the path.
bool path_is_taken(const std::string& path);

// A file written under a temporary name beside its final path and renamed over it only when
// complete, so that an interrupted or failed run never leaves a partly written file under
// the name a reader trusts. Dropping it uncommitted removes the temporary file.
class OutputFile {
 public:
  static IoResult<OutputFile> create(std::string_view path);

  OutputFile(OutputFile&& other) noexcept = default;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  int fd() const { return file_.fd(); }
  // Closes the file and renames it to its final path, replacing what is there.
  IoStatus commit();
  // Like commit, but what is already at the final path, even if it appeared while this file
  // was written, is kept: the commit then fails with already_exists.
  IoStatus commit_as_new();

 private:
  OutputFile(FileHandle file, std::string path, std::string temporary_path);
  void discard();
  IoStatus finish(bool replace);

  FileHandle file_;
  std::string path_;
  std::string temporary_path_;
};

}  // namespace vb::detail
