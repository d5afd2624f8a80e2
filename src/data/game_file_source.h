#pragma once

#include <cstdint>
#include <limits>

#include "common/file_handle.h"

namespace vb {

inline constexpr std::uint64_t kToEndOfFile = std::numeric_limits<std::uint64_t>::max();

// What a reader decodes a game file from: an open file positioned at the game file's first
// byte, and how many bytes from there belong to the game file. A loose file runs to the end of
// its file; an archive entry ends where its size says, and reading past it fails as the end of a
// loose file does, so the two read alike.
struct GameFileSource {
  int fd = kNoFile;
  std::uint64_t byte_limit = kToEndOfFile;
};

}  // namespace vb
