#pragma once

#include <string>
#include <string_view>

namespace vb::test {

// Whether a text matches its golden file, and if not, where they part.
struct GoldenCheck {
  bool matches = false;
  std::string message;
};

// Compares `text` with the golden file at `relative_path` below the project's source directory.
// Golden files are reviewed and rewritten only on purpose: with VB_UPDATE_GOLDEN=1 in the
// environment the file is written from `text` instead (and the check passes).
GoldenCheck check_golden_file(std::string_view relative_path, std::string_view text);

}  // namespace vb::test
