/*
 * Builds models with test::make_model, writes them with write_model_file, reads them back from a
 * memory file through read_model_file and compares. Header fields are reached at kHeader plus an
 * offset. The tests trace how the frame count follows from two header words, the version-five
 * triangle count, and textures of four levels, each with its own palette. They also cover the
 * checks that turn bad headers into errors and the dropping of triangles whose corners lie outside
 * the list, reported in one message.
 */
#include "data/model_file.h"

#include <gtest/gtest.h>

#include "common/little_endian.h"
#include "game_files/model_writer.h"
#include "support/capture_output.h"
#include "support/memory_file.h"

namespace vb {
namespace {

IoResult<ModelFile> read_model(const Bytes& bytes) {
  FileHandle file = test::memory_file(bytes);
  return read_model_file({file.fd()});
}

constexpr std::size_t kHeader = 16;  // the second header starts here

// Texture coordinates are compared by u only; the counts are checked first so that the loops stay
// inside both lists.
void expect_same_arrays(const ModelFile& read, const ModelFile& written) {
  EXPECT_EQ(read.corner_count, written.corner_count);
  EXPECT_EQ(read.frame_count, written.frame_count);
  ASSERT_EQ(read.triangles.size(), written.triangles.size());
  for (std::size_t i = 0; i < read.triangles.size(); ++i) EXPECT_EQ(read.triangles[i].corners, written.triangles[i].corners);
  ASSERT_EQ(read.tex_coords.size(), written.tex_coords.size());
  for (std::size_t i = 0; i < read.tex_coords.size(); ++i) EXPECT_EQ(read.tex_coords[i].u, written.tex_coords[i].u);
  ASSERT_EQ(read.frame_vertices.size(), written.frame_vertices.size());
  for (std::size_t i = 0; i < read.frame_vertices.size(); ++i) {
    EXPECT_EQ(read.frame_vertices[i].position, written.frame_vertices[i].position);
    EXPECT_EQ(read.frame_vertices[i].extra, written.frame_vertices[i].extra);
  }
  EXPECT_EQ(read.frame_triangle_words, written.frame_triangle_words);
}

TEST(ModelFile, SmallestModel) {
  // One corner and no frames give one texture coordinate, no triangle and no texture.
  ModelFile written = test::make_model(1, 0);
  IoResult<ModelFile> model = read_model(test::write_model_file(written));
  ASSERT_TRUE(model.ok());
  EXPECT_EQ(model->frame_count, 0u);
  EXPECT_EQ(model->triangle_count, 0u);
  EXPECT_TRUE(model->triangles.empty() && model->frame_vertices.empty() && model->frame_triangle_words.empty());
  EXPECT_EQ(model->tex_coords.size(), 1u);
  EXPECT_TRUE(model->textures.empty());
}

TEST(ModelFile, FramesAndTexturesRoundTrip) {
  ModelFile written = test::make_model(6, 3);
  // Level 2 is empty: level 3 follows level 1's palette directly.
  written.textures = {test::make_model_texture({{{4, 2}, {2, 1}, {0, 0}, {1, 1}}}),
                      test::make_model_texture({{{4, 2}, {2, 1}, {0, 0}, {1, 1}}})};
  written.textures[1].levels[0].pixels[7] = 0xAB;
  const Bytes bytes = test::write_model_file(written);
  // Each non-empty level is width × height pixel bytes followed by 768 palette bytes: 8, 2 and 1
  // pixels for levels 0, 1 and 3, with level 2 adding nothing.
  const std::size_t texture_bytes = 8 + 768 + 2 + 768 + 1 + 768;
  // After the 16 + 96 header bytes come 2 triangles of 12 bytes, 6 texture coordinates of 8, 6 × 3
  // frame vertices of 16 and 6 words of 4, then both textures.
  EXPECT_EQ(bytes.size(), kHeader + 96 + 2 * 12 + 6 * 8 + 18 * 16 + 6 * 4 + 2 * texture_bytes);
  IoResult<ModelFile> model = read_model(bytes);
  ASSERT_TRUE(model.ok());
  expect_same_arrays(*model, written);
  EXPECT_EQ(model->triangle_count, 2u);
  ASSERT_EQ(model->textures.size(), 2u);
  for (int l = 0; l < 4; ++l) {
    const ModelTextureLevel& level = model->textures[1].levels[l];
    EXPECT_EQ(level.width, written.textures[1].levels[l].width);
    EXPECT_EQ(level.pixels, written.textures[1].levels[l].pixels) << l;
    EXPECT_EQ(level.palette, written.textures[1].levels[l].palette) << l;
  }
  EXPECT_EQ(model->textures[1].levels[0].pixels[7], 0xAB);
  EXPECT_TRUE(model->textures[0].levels[2].pixels.empty());
}

TEST(ModelFile, FrameCountTruncates) {
  ModelFile written = test::make_model(3, 2);
  Bytes bytes = test::write_model_file(written);
  // The written a is 0, so the count was ((24 − 0) / 3) / 4 = 2 before this change; afterwards 3
  // corners × 1 frame give 3 vertices.
  store_u32le(bytes.data() + kHeader + 12, 5);  // a = 5, b = 24: ((24 - 5) / 3) / 4 = 1
  IoResult<ModelFile> model = read_model(bytes);  // the later bytes are read as other arrays
  ASSERT_TRUE(model.ok());
  EXPECT_EQ(model->frame_count, 1u);
  ASSERT_EQ(model->frame_vertices.size(), 3u);
  EXPECT_EQ(model->frame_vertices[2].extra, 2u);
  EXPECT_EQ(model->frame_triangle_words.size(), 1u);
}

// The triangle count is the first corner word capped at the two triangles: 0, 1 and 2 are kept,
// and 3 gives 2.
TEST(ModelFile, VersionFiveTriangleCount) {
  for (std::uint32_t first_word : {0u, 1u, 2u, 3u}) {
    ModelFile written = test::make_model(6, 1);
    written.triangle_words = {7, 8};
    written.corner_words = {first_word, 1, 2, 3, 4, 5};
    IoResult<ModelFile> model = read_model(test::write_model_file(written, 5));
    ASSERT_TRUE(model.ok());
    EXPECT_EQ(model->triangle_count, first_word <= 2 ? first_word : 2u);
    EXPECT_EQ(model->triangles.size(), 2u);
    EXPECT_EQ(model->triangle_words, written.triangle_words);
    EXPECT_EQ(model->corner_words, written.corner_words);
  }
}

TEST(ModelFile, EmptyLevelZeroConsumesNoTextureBytes) {
  ModelFile written = test::make_model(3, 1);
  Bytes bytes = test::write_model_file(written);
  // With level 0 at 0 by 64, the texture list is empty despite this count, and the read does not
  // run short.
  store_u32le(bytes.data() + kHeader + 68, 0xFFFFFFFF);  // texture count
  store_u32le(bytes.data() + kHeader + 56, 0);
  store_u32le(bytes.data() + kHeader + 60, 64);
  store_u32le(bytes.data() + kHeader + 72, 8);  // level 1 is never looked at
  store_u32le(bytes.data() + kHeader + 76, 8);
  IoResult<ModelFile> model = read_model(bytes);
  ASSERT_TRUE(model.ok());
  EXPECT_TRUE(model->textures.empty());
}

// A zero corner count, or a start word a above the end word b, is malformed rather than short.
TEST(ModelFile, MalformedHeaders) {
  Bytes bytes = test::write_model_file(test::make_model(3, 1));
  Bytes no_corners = bytes;
  store_u32le(no_corners.data() + kHeader + 32, 0);
  EXPECT_EQ(read_model(no_corners).error(), IoErrorKind::other);
  Bytes end_before_start = bytes;
  store_u32le(end_before_start.data() + kHeader + 12, 13);  // a > b = 12
  EXPECT_EQ(read_model(end_before_start).error(), IoErrorKind::other);
  Bytes signature = bytes;
  signature[0] = 'X';
  test::CapturedStderr err;
  EXPECT_EQ(read_model(signature).error(), IoErrorKind::other);
  EXPECT_EQ(err.take(), "Unexpected file signature \"XQRN\"!");
}

TEST(ModelFile, ShortFilesAndFalseSizes) {
  ModelFile written = test::make_model(3, 2);
  written.textures = {test::make_model_texture({{{2, 2}, {1, 1}, {0, 0}, {0, 0}}})};
  const Bytes bytes = test::write_model_file(written);
  // A cut every 11 bytes, and one byte short of the end, must each read as a short file.
  for (std::size_t cut = 0; cut < bytes.size(); cut += 11) {
    EXPECT_EQ(read_model(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut))).error(),
              IoErrorKind::unexpected_end_of_file) << cut;
  }
  EXPECT_EQ(read_model(Bytes(bytes.begin(), bytes.end() - 1)).error(), IoErrorKind::unexpected_end_of_file);
  struct Lie {
    std::size_t offset;
    std::uint32_t value;
  };
  // Each false size needs more bytes than the file has, so each must end as a short file.
  for (const Lie& lie : {Lie{36, 0xFFFFFFFF},            // triangles
                         Lie{16, 0xFFFFFFFF},            // frames: ~2^30 / 3 × 3 corners
                         Lie{32, 0x7FFFFFFF},            // corners
                         Lie{68, 0xFFFFFFFF},            // texture count
                         Lie{56, 0xFFFFFFFF}, Lie{60, 0xFFFFFFFF},  // level 0 size wraps in 32 bits
                         Lie{72, 0x10000}, Lie{76, 0x10000}}) {
    Bytes lying = bytes;
    store_u32le(lying.data() + kHeader + lie.offset, lie.value);
    EXPECT_EQ(read_model(lying).error(), IoErrorKind::unexpected_end_of_file) << lie.offset;
  }
}

// The dropped triangle comes back as corners 0, 0, 0 and is counted once in the message, while the
// first triangle keeps its low bit.
TEST(ModelFile, TrianglesWithStrayCornersAreDropped) {
  ModelFile written = test::make_model(6, 1);
  written.triangles[1].corners[2] = 2 * 6;  // corner 6 of 6
  written.triangles[0].corners[0] = 2 * 5 + 1;  // the low bit is not part of the number
  test::CapturedStderr err;
  IoResult<ModelFile> model = read_model(test::write_model_file(written));
  ASSERT_TRUE(model.ok());
  EXPECT_EQ(model->triangles[0].corners, written.triangles[0].corners);
  EXPECT_EQ(model->triangles[1].corners, (std::array<std::uint32_t, 3>{0, 0, 0}));
  EXPECT_EQ(err.take(), "Model triangles with corners outside the corner list: 1; they are dropped.\n");
}

}  // namespace
}  // namespace vb
