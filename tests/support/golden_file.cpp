/*
 * Compares test output with golden files in the source tree. The files are rewritten instead when
 * VB_UPDATE_GOLDEN is exactly "1", and a mismatch reports the first differing line from both
 * texts.
 */
#include "support/golden_file.h"

#include <cstdlib>
#include <sstream>

#include "common/file_io.h"
#include "game_files/temp_dir.h"

namespace vb::test {
namespace {

// Paths are taken below VB_SOURCE_DIR, so golden files are read and written in the source tree.
std::string source_path(std::string_view relative) { return join_path(VB_SOURCE_DIR, relative); }

// Lines count from 0: nth_line("a\nb", 1) is "b", and n = 2 gives "(end of text)".
std::string nth_line(std::string_view text, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return "(end of text)";
    text.remove_prefix(end + 1);
  }
  return std::string(text.substr(0, text.find('\n')));
}

}  // namespace

GoldenCheck check_golden_file(std::string_view relative_path, std::string_view text) {
  const std::string path = source_path(relative_path);
  const char* update = std::getenv("VB_UPDATE_GOLDEN");
  // Any other value, "0" included, compares rather than writes.
  if (update != nullptr && std::string_view(update) == "1") {
    const auto written = write_whole_file(path, Bytes(text.begin(), text.end()));
    if (!written) return {false, "could not write " + path};
    return {true, "rewrote " + path};
  }
  const auto golden = read_whole_file(path, kTestFileSizeLimit);
  if (!golden) return {false, "could not read " + path + " (set VB_UPDATE_GOLDEN=1 to write it)"};
  const std::string_view expected(reinterpret_cast<const char*>(golden->data()), golden->size());
  if (expected == text) return {true, ""};
  std::size_t line = 0;
  for (std::size_t i = 0; i < expected.size() && i < text.size() && expected[i] == text[i]; ++i) {
    if (expected[i] == '\n') ++line;
  }
  std::ostringstream message;
  message << path << " differs from line " << line + 1 << ":\n  golden: " << nth_line(expected, line)
          << "\n  actual: " << nth_line(text, line) << "\n(review, then set VB_UPDATE_GOLDEN=1 to rewrite it)";
  return {false, message.str()};
}

}  // namespace vb::test
