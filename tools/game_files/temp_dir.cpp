/*
 * Creates scratch directories and switches the working directory for tests, undoing both through
 * destructors. TempDir gets a unique name from mkdtemp when built, resolves each relative path
 * against it with operator/, and deletes the whole tree when dropped. ScopedWorkingDirectory
 * records the current directory before switching and goes back to it when dropped.
 */
#include "game_files/temp_dir.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vb::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vbtest-XXXXXX").string();
  // mkdtemp overwrites the trailing XXXXXX in the buffer itself, so pattern then names the created
  // directory; on failure no object is made.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing; a directory that cannot be removed
  // is left behind.
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::operator/(std::string_view relative) const { return join_path(path_, relative); }

std::string TempDir::write(std::string_view relative, std::string_view contents) const {
  const std::string path = *this / relative;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  // Checked after the write, so a failed open and a short write both throw.
  if (!out) throw std::runtime_error("cannot write " + path);
  return path;
}

std::string TempDir::write(std::string_view relative, const Bytes& contents) const {
  return write(relative, std::string_view(reinterpret_cast<const char*>(contents.data()), contents.size()));
}

std::string TempDir::make_dir(std::string_view relative) const {
  const std::string path = *this / relative;
  std::filesystem::create_directories(path);
  return path;
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::string& path)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(path);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

Bytes to_bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::string read_text_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace vb::test
