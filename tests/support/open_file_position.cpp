/*
 * Finds a process's files through its /proc descriptor links: one function reports the offset of a
 * given open file, the other the size of the largest file open in a directory, removed files
 * included.
 */
#include "support/open_file_position.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace vb::test {

std::optional<std::uint64_t> open_file_position(pid_t pid, const std::string& path) {
  const std::string process = "/proc/" + std::to_string(pid);
  std::error_code error;
  // With an error code, an unreadable or missing descriptor directory yields no entries, so the
  // result is nothing.
  for (const auto& entry : std::filesystem::directory_iterator(process + "/fd", error)) {
    std::error_code link_error;
    if (std::filesystem::read_symlink(entry.path(), link_error) != path) continue;
    std::ifstream info(process + "/fdinfo/" + entry.path().filename().string());
    std::string key;
    std::uint64_t position = 0;
    // The fdinfo text starts with a "pos:" line; if it does not parse, the scan goes on to the
    // next descriptor.
    if (info >> key >> position && key == "pos:") return position;
  }
  return std::nullopt;
}

std::uint64_t largest_open_file_size(pid_t pid, const std::string& directory) {
  constexpr std::string_view kGone = " (deleted)";
  std::uint64_t largest = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    std::error_code link_error;
    std::string target = std::filesystem::read_symlink(entry.path(), link_error).string();
    // A removed file's link ends in " (deleted)"; trimming it lets the directory comparison still
    // match.
    if (target.ends_with(kGone)) target.resize(target.size() - kGone.size());
    if (link_error || std::filesystem::path(target).parent_path() != directory) continue;
    // The descriptor's entry reaches the file even when no name does.
    std::error_code size_error;
    const std::uintmax_t size = std::filesystem::file_size(entry.path(), size_error);
    // A descriptor whose size cannot be read is skipped instead of ending the scan.
    if (!size_error) largest = std::max<std::uint64_t>(largest, size);
  }
  return largest;
}

}  // namespace vb::test
