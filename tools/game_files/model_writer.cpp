/*
 * Writes and builds test model files. write_model_file emits a signature, three words and a
 * zero-filled header of 96 or 104 bytes with counts and texture sizes stored at fixed offsets.
 * After the header come the triangles, texture coordinates, per-frame vertices and words, the
 * version-5 arrays, and each texture level's pixels and palette. make_model, make_model_texture
 * and make_box_model fill ModelFile values for the writer, which reads only their arrays and the
 * counts it stores.
 */
#include "game_files/model_writer.h"

#include "common/little_endian.h"

namespace vb::test {

Bytes write_model_file(const ModelFile& model, std::uint32_t version) {
  Bytes out = {'T', 'Q', 'R', 'N'};
  append_u32le(out, 0);
  append_u32le(out, version);
  append_u32le(out, 0);
  const std::size_t header = out.size();
  // Only the listed offsets are written, so every other header byte stays zero. Version 5 adds
  // eight more bytes.
  out.resize(header + (version == 5 ? 104 : 96), 0);
  std::uint8_t* h = out.data() + header;
  store_u32le(h + 12, 0);
  // The word at 16 is 4 × frames × corners, so 2 frames of 6 corners give 48.
  store_u32le(h + 16, 4 * model.frame_count * model.corner_count);
  store_u32le(h + 32, model.corner_count);
  store_u32le(h + 36, static_cast<std::uint32_t>(model.triangles.size()));
  // Texture sizes come only from the first texture's four levels.
  if (!model.textures.empty()) {
    const auto& levels = model.textures[0].levels;
    // Each row gives the width and height offsets of one level. The gap between the first two
    // levels holds offset 64 and the texture count at 68.
    const std::size_t offsets[4][2] = {{56, 60}, {72, 76}, {80, 84}, {88, 92}};
    for (int n = 0; n < 4; ++n) {
      store_u32le(h + offsets[n][0], levels[n].width);
      store_u32le(h + offsets[n][1], levels[n].height);
    }
  }
  store_u32le(h + 68, static_cast<std::uint32_t>(model.textures.size()));
  for (const ModelTriangle& triangle : model.triangles) {
    for (std::uint32_t corner : triangle.corners) append_u32le(out, corner);
  }
  for (const ModelTexCoord& tc : model.tex_coords) {
    append_f32le(out, tc.u);
    append_f32le(out, tc.v);
  }
  for (const ModelVertex& vertex : model.frame_vertices) {
    for (float v : vertex.position) append_f32le(out, v);
    append_u32le(out, vertex.extra);
  }
  for (std::uint32_t word : model.frame_triangle_words) append_u32le(out, word);
  if (version == 5) {
    for (std::uint32_t word : model.triangle_words) append_u32le(out, word);
    for (std::uint32_t word : model.corner_words) append_u32le(out, word);
  }
  for (const ModelTexture& texture : model.textures) {
    for (const ModelTextureLevel& level : texture.levels) {
      // A level without pixels writes nothing, not even its palette.
      if (level.pixels.empty()) continue;
      out.insert(out.end(), level.pixels.begin(), level.pixels.end());
      out.insert(out.end(), level.palette.begin(), level.palette.end());
    }
  }
  return out;
}

ModelFile make_model(std::uint32_t corners, std::uint32_t frames) {
  ModelFile model;
  model.corner_count = corners;
  model.frame_count = frames;
  // Corner values are twice the corner index. Seven corners give the triangles (0, 2, 4) and (6,
  // 8, 10), and corner 6 is in no triangle.
  for (std::uint32_t c = 0; c + 2 < corners; c += 3) model.triangles.push_back({{2 * c, 2 * (c + 1), 2 * (c + 2)}});
  model.triangle_count = static_cast<std::uint32_t>(model.triangles.size());
  for (std::uint32_t c = 0; c < corners; ++c) model.tex_coords.push_back({0.5f * static_cast<float>(c), 0.25f});
  for (std::uint32_t f = 0; f < frames; ++f) {
    for (std::uint32_t c = 0; c < corners; ++c) {
      // Corner c of frame f sits at (f, c, -1) with extra f × 100 + c. Each frame then adds its
      // triangle words f × 1000 + t.
      model.frame_vertices.push_back({{static_cast<float>(f), static_cast<float>(c), -1.0f}, f * 100 + c});
    }
    for (std::uint32_t t = 0; t < model.triangle_count; ++t) model.frame_triangle_words.push_back(f * 1000 + t);
  }
  return model;
}

ModelTexture make_model_texture(const std::array<std::pair<std::uint32_t, std::uint32_t>, 4>& sizes) {
  ModelTexture texture;
  for (int l = 0; l < 4; ++l) {
    ModelTextureLevel& level = texture.levels[l];
    level.width = sizes[l].first;
    level.height = sizes[l].second;
    // The pixel bytes are n + l truncated to a byte. A level 8 × 8 at l = 1 gets 64 pixels valued
    // 1 to 64.
    for (std::uint32_t n = 0; n < level.width * level.height; ++n) level.pixels.push_back(static_cast<std::uint8_t>(n + l));
    // Empty levels keep their default palette.
    if (level.pixels.empty()) continue;
    // The 768 palette bytes are 256 RGB entries; byte n holds n / 3, so entry k is (k, k, k).
    for (int n = 0; n < 768; ++n) level.palette[n] = static_cast<std::uint8_t>(n / 3);
  }
  return texture;
}

}  // namespace vb::test

namespace vb::test {

ModelFile make_box_model(float half, std::uint32_t grid, std::uint32_t frames) {
  ModelFile model;
  const std::uint32_t side = grid + 1;
  // Grid positions are evenly spaced from -half at i = 0 to +half at i = grid. half 1 and grid 2
  // give -1, 0 and 1.
  const auto cell = [&](std::uint32_t i) { return -half + 2.0f * half * static_cast<float>(i) / static_cast<float>(grid); };
  std::vector<std::array<float, 3>> positions;
  for (int axis = 0; axis < 3; ++axis) {
    for (const float sign : {1.0f, -1.0f}) {
      // u x v points out of the face.
      const int u = sign > 0 ? (axis + 1) % 3 : (axis + 2) % 3;
      const int v = sign > 0 ? (axis + 2) % 3 : (axis + 1) % 3;
      // Faces share no vertices, so each face adds (grid + 1)² positions and its edges are
      // duplicated.
      const auto first = static_cast<std::uint32_t>(positions.size());
      for (std::uint32_t j = 0; j < side; ++j) {
        for (std::uint32_t i = 0; i < side; ++i) {
          std::array<float, 3> p{};
          p[static_cast<std::size_t>(axis)] = sign * half;
          p[static_cast<std::size_t>(u)] = cell(i);
          p[static_cast<std::size_t>(v)] = cell(j);
          positions.push_back(p);
          model.tex_coords.push_back({static_cast<float>(i) / static_cast<float>(grid),
                                      static_cast<float>(j) / static_cast<float>(grid)});
        }
      }
      for (std::uint32_t j = 0; j < grid; ++j) {
        for (std::uint32_t i = 0; i < grid; ++i) {
          // Corner indices of one quad, with rows side apart: p10 is one step along u and p01 one
          // row along v.
          const std::uint32_t p00 = first + j * side + i;
          const std::uint32_t p10 = p00 + 1;
          const std::uint32_t p01 = p00 + side;
          const std::uint32_t p11 = p01 + 1;
          // Each quad is split along its p00–p11 diagonal. Indices are doubled as in make_model.
          model.triangles.push_back({{2 * p00, 2 * p10, 2 * p11}});
          model.triangles.push_back({{2 * p00, 2 * p11, 2 * p01}});
        }
      }
    }
  }
  // There are 6 (grid + 1)² corners and 12 grid² triangles; grid 2 gives 54 corners and 48
  // triangles.
  model.corner_count = static_cast<std::uint32_t>(positions.size());
  model.frame_count = frames;
  model.triangle_count = static_cast<std::uint32_t>(model.triangles.size());
  for (std::uint32_t f = 0; f < frames; ++f) {
    for (const std::array<float, 3>& p : positions) {
      // Frame f moves every vertex f units along x with extra 0, and each frame repeats the
      // triangle words 0 to T − 1.
      model.frame_vertices.push_back({{p[0] + static_cast<float>(f), p[1], p[2]}, 0});
    }
    for (std::uint32_t t = 0; t < model.triangle_count; ++t) model.frame_triangle_words.push_back(t);
  }
  // The levels are 64, 32, 16 and 8 square. The loop below overwrites the palette of every level.
  ModelTexture skin = make_model_texture({{{64, 64}, {32, 32}, {16, 16}, {8, 8}}});
  for (ModelTextureLevel& level : skin.levels) {
    for (std::uint32_t n = 0; n < 256; ++n) {
      level.palette[3 * n] = static_cast<std::uint8_t>(n);
      level.palette[3 * n + 1] = static_cast<std::uint8_t>(255 - n);
      level.palette[3 * n + 2] = static_cast<std::uint8_t>(n / 2);
    }
  }
  model.textures.push_back(skin);
  return model;
}

}  // namespace vb::test
