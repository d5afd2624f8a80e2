#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/io_result.h"
#include "data/game_file_source.h"

namespace vb {

// Three corner references; a reference holds the corner number in bits 1..31.
struct ModelTriangle {
  std::array<std::uint32_t, 3> corners{};
};

struct ModelTexCoord {
  float u = 0;
  float v = 0;
};

struct ModelVertex {
  std::array<float, 3> position{};
  std::uint32_t extra = 0;  // kept as stored
};

struct ModelTextureLevel {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels{};       // palette indices
  std::array<std::uint8_t, 768> palette{};  // red, green, blue per entry
};

struct ModelTexture {
  std::array<ModelTextureLevel, 4> levels{};
};

struct ModelFile {
  std::uint32_t corner_count = 0;    // C
  std::uint32_t frame_count = 0;     // P
  std::uint32_t triangle_count = 0;  // T, possibly lowered in version 5
  std::vector<ModelTriangle> triangles{};         // T as stored
  std::vector<ModelTexCoord> tex_coords{};        // C
  std::vector<ModelVertex> frame_vertices{};      // P × C, frame after frame
  std::vector<std::uint32_t> frame_triangle_words{};  // P × T
  std::vector<std::uint32_t> triangle_words{};    // version 5: T
  std::vector<std::uint32_t> corner_words{};      // version 5: C
  std::vector<ModelTexture> textures{};  // empty when level 0 has no pixels
};

// Reads a model from the file's position. Triangles whose corners name no corner are made
// degenerate (all three on corner 0), with a warning on standard error, so that users can
// index the corner arrays without checks.
IoResult<ModelFile> read_model_file(GameFileSource source);

}  // namespace vb
