#include "support/open_file_position.h"

#include <filesystem>
#include <fstream>

namespace vb::test {

std::optional<std::uint64_t> open_file_position(pid_t pid, const std::string& path) {
  const std::string process = "/proc/" + std::to_string(pid);
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(process + "/fd", error)) {
    std::error_code link_error;
    if (std::filesystem::read_symlink(entry.path(), link_error) != path) continue;
    std::ifstream info(process + "/fdinfo/" + entry.path().filename().string());
    std::string key;
    std::uint64_t position = 0;
    if (info >> key >> position && key == "pos:") return position;
  }
  return std::nullopt;
}

}  // namespace vb::test
