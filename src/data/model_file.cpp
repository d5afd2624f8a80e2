/*
 * Reads a model stream in file order: a 16-byte signed header, a 96- or 104-byte header chosen by
 * the version word, and then the arrays the header counts. These are triangles, texture
 * coordinates, per-frame vertices and per-frame triangle words, then version 5's triangle and
 * corner words, and finally textures. The frame count is derived from two header offsets and the
 * corner count. After a full read, triangles referring past the corner list are zeroed.
 */
#include "data/model_file.h"

#include <cstring>
#include <string>

#include "common/file_io.h"
#include "common/little_endian.h"
#include "data/detail/record_decoding.h"
#include "data/detail/stream_reader.h"

namespace vb {
namespace {

// Compared against the word at offset 8 of the 16-byte first header.
constexpr std::uint32_t kLongHeaderVersion = 5;

// Each triangle record is 12 bytes: three little-endian corner references.
void decode_triangle(const std::uint8_t* p, ModelTriangle& triangle) {
  triangle = {{load_u32le(p), load_u32le(p + 4), load_u32le(p + 8)}};
}

void decode_tex_coord(const std::uint8_t* p, ModelTexCoord& coord) { coord = {load_f32le(p), load_f32le(p + 4)}; }

// Each vertex record is 16 bytes: three floats followed by one word kept as stored.
void decode_vertex(const std::uint8_t* p, ModelVertex& vertex) {
  vertex = {{load_f32le(p), load_f32le(p + 4), load_f32le(p + 8)}, load_u32le(p + 12)};
}

// A level's pixel bytes (width × height) are followed by its palette, so the two reads must stay
// in this order.
IoStatus read_level(detail::StreamReader& in, ModelTextureLevel& level) {
  IoResult<Bytes> pixels = in.read_block(level.width, level.height);
  if (!pixels) return pixels.error();
  level.pixels = std::move(*pixels);
  return in.read(level.palette);
}

IoStatus read_textures(detail::StreamReader& in, const std::uint8_t* header, ModelFile& model) {
  // Every texture shares the same level sizes. Level 0 is at offsets 56/60, the count at 68, and
  // levels 1 to 3 at 72 to 92, all within even the 96-byte header.
  const std::uint32_t texture_count = load_u32le(header + 68);
  std::array<std::pair<std::uint32_t, std::uint32_t>, 4> sizes = {{
      {load_u32le(header + 56), load_u32le(header + 60)},
      {load_u32le(header + 72), load_u32le(header + 76)},
      {load_u32le(header + 80), load_u32le(header + 84)},
      {load_u32le(header + 88), load_u32le(header + 92)},
  }};
  // A texture without level 0 pixels takes no bytes, whatever the count says; such textures
  // hold nothing to draw and are not kept, so a false count cannot make a huge empty list.
  if (std::uint64_t{sizes[0].first} * sizes[0].second == 0) return {};
  for (std::uint32_t t = 0; t < texture_count; ++t) {
    ModelTexture texture;
    for (int n = 0; n < 4; ++n) {
      ModelTextureLevel& level = texture.levels[n];
      level.width = sizes[n].first;
      level.height = sizes[n].second;
      // Levels 1 to 3 with zero area take no bytes: they keep their sizes but no pixels and a zero
      // palette.
      if (n > 0 && std::uint64_t{level.width} * level.height == 0) continue;
      if (IoStatus status = read_level(in, level); !status) return status;
    }
    model.textures.push_back(std::move(texture));
  }
  return {};
}

void drop_stray_triangles(ModelFile& model) {
  std::size_t stray = 0;
  for (ModelTriangle& triangle : model.triangles) {
    for (std::uint32_t corner : triangle.corners) {
      // The corner number is the reference shifted right by one, so reference 9 is corner 4, which
      // is stray when corner_count is 4 or less. Zeroing is valid because read_model_file refuses
      // a corner_count of 0.
      if ((corner >> 1) >= model.corner_count) {
        triangle.corners = {};
        ++stray;
        break;
      }
    }
  }
  if (stray > 0) {
    write_standard_error("Model triangles with corners outside the corner list: " + std::to_string(stray) +
                         "; they are dropped.\n");
  }
}

}  // namespace

IoResult<ModelFile> read_model_file(GameFileSource source) {
  detail::StreamReader in(source);
  std::array<std::uint8_t, 16> first{};
  if (IoStatus status = detail::read_signed_header(in, first, "TQRN", false); !status) return status.error();
  const bool long_header = load_u32le(first.data() + 8) == kLongHeaderVersion;
  std::array<std::uint8_t, 104> header{};
  // With the short header, only 96 bytes are read and the last 8 stay zero.
  if (IoStatus status = in.read(std::span(header).first(long_header ? 104 : 96)); !status) return status.error();

  const std::uint32_t a = load_u32le(header.data() + 12);
  const std::uint32_t b = load_u32le(header.data() + 16);
  ModelFile model;
  model.corner_count = load_u32le(header.data() + 32);
  model.triangle_count = load_u32le(header.data() + 36);
  // No corners (a division by zero) or an end before its start: not a model.
  if (model.corner_count == 0 || b < a) return IoErrorKind::other;
  // For example, a = 100, b = 900 and 50 corners give (800 / 50) / 4 = 4 frames; any remainder is
  // dropped.
  model.frame_count = ((b - a) / model.corner_count) / 4;
  // 64-bit counts keep frame_count × corner_count and similar products from wrapping in 32 bits.
  const std::uint64_t corners = model.corner_count;
  const std::uint64_t triangles = model.triangle_count;

  // Each array is read only if every earlier read succeeded, and the first failure is returned.
  IoStatus status = detail::read_records<decode_triangle, 12>(in, triangles, model.triangles);
  if (status) status = detail::read_records<decode_tex_coord, 8>(in, corners, model.tex_coords);
  if (status) status = detail::read_records<decode_vertex, 16>(in, model.frame_count * corners, model.frame_vertices);
  if (status) status = detail::read_little_endian(in, model.frame_count * triangles, model.frame_triangle_words);
  if (status && long_header) {
    status = detail::read_little_endian(in, triangles, model.triangle_words);
    if (status) status = detail::read_little_endian(in, corners, model.corner_words);
    // Index 0 exists because corner_count is at least 1. triangle_count is lowered only, never
    // raised, while the triangles array keeps every stored triangle.
    if (status && model.corner_words[0] <= model.triangle_count) model.triangle_count = model.corner_words[0];
  }
  if (status) status = read_textures(in, header.data(), model);
  if (!status) return status.error();
  // This runs only on a fully read model, so every triangle is checked against the final
  // corner_count.
  drop_stray_triangles(model);
  return model;
}

}  // namespace vb
