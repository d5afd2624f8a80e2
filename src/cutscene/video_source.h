#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vb {

// Where a cut-scene is read from: a file, opened through FFmpeg's file protocol alone, or a
// whole file already in memory (borrowed for as long as the player lives).
struct VideoSource {
  std::string path{};
  std::span<const std::uint8_t> bytes{};
  bool in_memory = false;

  static VideoSource file(std::string path) { return {.path = std::move(path)}; }
  static VideoSource memory(std::span<const std::uint8_t> bytes) { return {.bytes = bytes, .in_memory = true}; }
};

}  // namespace vb
