#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/file_io.h"

namespace vb::test {

// A fresh directory under the system's temporary directory, removed with its contents when
// the object is dropped.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  const std::string& path() const { return path_; }
  // path() joined with a relative path.
  std::string operator/(std::string_view relative) const;

  // Writes a file below the directory, creating its parent directories.
  std::string write(std::string_view relative, std::string_view contents) const;
  std::string write(std::string_view relative, const Bytes& contents) const;
  std::string make_dir(std::string_view relative) const;

 private:
  std::string path_;
};

// Runs a body with the working directory changed, restoring it afterwards.
class ScopedWorkingDirectory {
 public:
  explicit ScopedWorkingDirectory(const std::string& path);
  ~ScopedWorkingDirectory();

 private:
  std::filesystem::path previous_;
};

// The limit for reading back whole a file a test made: above any of them.
inline constexpr std::uint64_t kTestFileSizeLimit = std::uint64_t{1} << 30;

Bytes to_bytes(std::string_view text);
std::string read_text_file(const std::string& path);

}  // namespace vb::test
