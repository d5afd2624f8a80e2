/*
 * Tests turn model data into software-renderer form and manage the set of models a level keeps.
 * The skin helpers pick a size class, sample an indexed image through its palette into a square
 * base level, and shift texture coordinates into texels. convert_model_file builds a SoftwareModel
 * from a ModelFile or fails with IoErrorKind::other. build_software_models_and_textures keeps only
 * the models a listing names, taking them from the archive or from the map itself. It also builds
 * skin variants from map textures 134 and 135. The helpers skin_image and skin_texel_of_index give
 * each texel a value that can be predicted, so the expected colour can be computed beside the code
 * under test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game_files/model_writer.h"
#include "software/model_skin.h"
#include "software/software_model.h"
#include "support/software_fixture.h"

namespace vb {
namespace {

// A skin image whose pixel (x, y) holds palette index (x + 7 y) mod 256 and whose palette entry i
// is (i, 255 - i, i / 2) in the order stored (blue, green, red).
ModelTextureLevel skin_image(std::uint32_t width, std::uint32_t height) {
  // The uint8 cast keeps the index modulo 256, so pixel (3, 2) holds 17. Each palette entry fills
  // three bytes.
  ModelTextureLevel image;
  image.width = width;
  image.height = height;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) image.pixels.push_back(static_cast<std::uint8_t>(x + 7 * y));
  }
  for (std::uint32_t i = 0; i < 256; ++i) {
    image.palette[3 * i] = static_cast<std::uint8_t>(i);
    image.palette[3 * i + 1] = static_cast<std::uint8_t>(255 - i);
    image.palette[3 * i + 2] = static_cast<std::uint8_t>(i / 2);
  }
  return image;
}

// Packs the texel expected for palette index i: alpha 0xFF, red i / 2, green 255 - i, blue i. For
// i = 10 this gives 0xFF05F50A.
std::uint32_t skin_texel_of_index(std::uint32_t i) { return 0xFF000000u | (i / 2) << 16 | (255 - i) << 8 | i; }

TEST(ModelSkin, SizeClassFollowsTheImageSize) {
  struct Case {
    std::uint32_t width, height;
    MipTextureSize size;
  };
  // A side of up to 64 gives Size64, a side of 65 moves to Size128, and a side of 129 moves to
  // Size256. The class stops at Size256, so 512 x 512 still gives Size256.
  const Case cases[] = {{64, 64, MipTextureSize::Size64},    {1, 1, MipTextureSize::Size64},
                        {65, 64, MipTextureSize::Size128},   {128, 128, MipTextureSize::Size128},
                        {128, 129, MipTextureSize::Size256}, {512, 512, MipTextureSize::Size256}};
  for (const Case& c : cases) EXPECT_EQ(skin_size_class(c.width, c.height), c.size) << c.width << "x" << c.height;
}

TEST(ModelSkin, BaseLevelIsNearestSampledFromThePaletteBlueFirst) {
  struct Case {
    std::uint32_t width, height;
    std::uint32_t n;  // base size
    // The image pixel that texel (x, y) shows.
    std::uint32_t (*column)(std::uint32_t);
    std::uint32_t (*row)(std::uint32_t);
  };
  // A 32-pixel side is stretched to 64 by repeating each pixel, and a 512-pixel side is halved by
  // taking every second one. A 65-wide image gets a 128 base with column x * 65 / 128, so texel
  // 127 shows column 64, while its 64 rows each fill two texel rows.
  const Case cases[] = {
      {64, 64, 64, [](std::uint32_t x) { return x; }, [](std::uint32_t y) { return y; }},
      {32, 32, 64, [](std::uint32_t x) { return x >> 1; }, [](std::uint32_t y) { return y >> 1; }},
      {512, 512, 256, [](std::uint32_t x) { return 2 * x; }, [](std::uint32_t y) { return 2 * y; }},
      {128, 64, 128, [](std::uint32_t x) { return x; }, [](std::uint32_t y) { return y >> 1; }},
      {65, 64, 128, [](std::uint32_t x) { return x * 65 / 128; }, [](std::uint32_t y) { return y / 2; }},
  };
  for (const Case& c : cases) {
    const ModelTextureLevel image = skin_image(c.width, c.height);
    const SizedMipTexture skin = build_model_skin(image);
    ASSERT_EQ(skin.base_size(), c.n);
    // Steps of 5 and 3 check a spread grid of texels rather than every one.
    for (std::uint32_t y = 0; y < c.n; y += 5) {
      for (std::uint32_t x = 0; x < c.n; x += 3) {
        const std::uint32_t index = image.pixels[c.row(y) * c.width + c.column(x)];
        ASSERT_EQ(skin.texels()[y * c.n + x], skin_texel_of_index(index)) << c.width << "x" << c.height << " at " << x
                                                                           << "," << y;
      }
    }
  }
}

TEST(ModelSkin, TextureCoordinatesMoveByWholeTexturesIntoTexels) {
  struct Case {
    float min_u;
    float shift;  // whole textures taken off
  };
  // The shift is the whole number of textures below min_u; for -0.25 it is -1, giving u = 0.75 x
  // 64 = 48. Only u is shifted: v = 1.25 keeps its value past one texture.
  for (const Case c : {Case{-0.25f, -1.0f}, Case{0.5f, 0.0f}, Case{2.0f, 2.0f}}) {
    const ModelTexCoord coords[] = {{c.min_u, 0.75f}, {c.min_u + 0.5f, 1.25f}};
    const std::vector<ModelTexCoord> result = skin_texture_coords(coords, 64);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_FLOAT_EQ(result[0].u, (c.min_u - c.shift) * 64);
    EXPECT_FLOAT_EQ(result[1].u, (c.min_u + 0.5f - c.shift) * 64);
    EXPECT_FLOAT_EQ(result[0].v, 0.75f * 64);
    EXPECT_FLOAT_EQ(result[1].v, 1.25f * 64);
  }
  // An empty coordinate list gives an empty result for any size.
  EXPECT_TRUE(skin_texture_coords({}, 128).empty());
}

// The default texture placed first shows that conversion takes the last skin. Its 16 x 16 image at
// level 1 falls in Size64.
ModelFile skinned_model(std::uint32_t corners, std::uint32_t frames) {
  ModelFile model = test::make_model(corners, frames);
  ModelTexture skin;
  skin.levels[1] = skin_image(16, 16);
  model.textures.push_back(ModelTexture{});  // an earlier skin, not used
  model.textures.push_back(skin);
  return model;
}

// The expected vertex count of 12 is 6 corners times 2 frames. The u of 1.5 x 64 shows coordinates
// scaled to the 64-texel base.
TEST(SoftwareModel, ConvertsTrianglesTexturesVerticesAndFrameBoxes) {
  ModelFile file = skinned_model(6, 2);
  const IoResult<SoftwareModel> model = convert_model_file(file);
  ASSERT_TRUE(model);
  EXPECT_EQ(model->vertex_count, 6u);
  EXPECT_EQ(model->frame_count, 2u);
  EXPECT_EQ(model->triangle_count, 2u);
  ASSERT_EQ(model->triangles.size(), 2u);
  EXPECT_EQ(model->triangles[1], (std::array<std::uint16_t, 3>{3, 4, 5}));
  EXPECT_EQ(model->skin.size(), MipTextureSize::Size64);  // image 1 of the last skin
  EXPECT_EQ(model->skin.texels()[0], skin_texel_of_index(0));
  ASSERT_EQ(model->texture_coords.size(), 6u);
  EXPECT_FLOAT_EQ(model->texture_coords[3].u, 1.5f * 64);
  ASSERT_EQ(model->vertices.size(), 12u);
  ASSERT_EQ(model->frame_boxes.size(), 2u);
  // Frame f holds vertices (f, c, -1) for c = 0..5.
  EXPECT_EQ(model->frame_boxes[1].min, (Vec3{1, 0, -1}));
  EXPECT_EQ(model->frame_boxes[1].max, (Vec3{1, 5, -1}));
  EXPECT_FALSE(model->has_skin_variants);
}

TEST(SoftwareModel, UnusableFilesFailAsOther) {
  struct Case {
    const char* what;
    void (*spoil)(ModelFile&);
  };
  // Each case breaks one requirement of the file. In the last, 0x80000001 frames times 6 vertices
  // is 0x300000006, which does not fit in 32 bits.
  const Case cases[] = {
      {"no skin", [](ModelFile& m) { m.textures.clear(); }},
      {"an empty skin image", [](ModelFile& m) { m.textures.back().levels[1].width = 0; }},
      {"skin pixels short of its size", [](ModelFile& m) { m.textures.back().levels[1].pixels.resize(10); }},
      {"no frames", [](ModelFile& m) { m.frame_count = 0; }},
      {"no vertices", [](ModelFile& m) { m.corner_count = 0; }},
      {"frames x vertices not in the file", [](ModelFile& m) { m.frame_vertices.pop_back(); }},
      {"a frame count whose product passes 32 bits", [](ModelFile& m) { m.frame_count = 0x80000001u; }},
  };
  for (const Case& c : cases) {
    ModelFile file = skinned_model(6, 2);
    c.spoil(file);
    const IoResult<SoftwareModel> model = convert_model_file(file);
    ASSERT_FALSE(model) << c.what;
    EXPECT_EQ(model.error(), IoErrorKind::other) << c.what;
  }
}

TEST(SoftwareModel, TrianglesNamingAVertexPastTheFrameAreLeftOut) {
  ModelFile file = skinned_model(6, 1);
  // Stored corners are twice the vertex number, so 12 names vertex 6, past the frame's 0..5, and
  // triangle 1 is dropped. Only triangle 0 remains.
  file.triangles[1].corners[2] = 2 * 6;  // vertex 6 of a 6-vertex frame
  file.triangles.push_back({{0, 2, 4}});  // stored beyond the header's count: ignored
  const IoResult<SoftwareModel> model = convert_model_file(file);
  ASSERT_TRUE(model);
  ASSERT_EQ(model->triangles.size(), 1u);
  EXPECT_EQ(model->triangles[0], (std::array<std::uint16_t, 3>{0, 1, 2}));
}

TEST(SoftwareModel, FrameWithoutVerticesKeepsAnInvertedBox) {
  // One vertex whose position is NaN in every axis adds nothing to its frame's box.
  ModelFile file = skinned_model(3, 1);
  // Every comparison with NaN is false, so min and max keep their starting values of +infinity and
  // -infinity.
  for (ModelVertex& v : file.frame_vertices) v.position = {NAN, NAN, NAN};
  const IoResult<SoftwareModel> model = convert_model_file(file);
  ASSERT_TRUE(model);
  EXPECT_EQ(model->frame_boxes[0].min[0], std::numeric_limits<float>::infinity());
  EXPECT_EQ(model->frame_boxes[0].max[0], -std::numeric_limits<float>::infinity());
}

// A game whose archive holds the listed model files.
struct ModelGame {
  test::SoftwareGame game;
  // Every listed name gets the same bytes: a 6-corner, 2-frame model with skin levels of 32, 16, 8
  // and 4.
  explicit ModelGame(const std::vector<std::string>& names) {
    ModelFile model = test::make_model(6, 2);
    model.textures.push_back(test::make_model_texture({{{32, 32}, {16, 16}, {8, 8}, {4, 4}}}));
    for (const std::string& name : names) game.add_file(name, test::write_model_file(model));
    game.finish();
  }
};

// Names are upper-cased through copy_upper_file_name, as the map's lookups are. A flag of 1 asks
// for skin variants.
LevelModelEntry entry(const char* name, std::uint8_t flag = 0) { return LevelModelEntry{copy_upper_file_name(name), flag}; }

// Every other texture stays all zero. 16384 texels is the 128 x 128 base level, so mip levels are
// left zero too.
std::vector<MipTexture128> map_textures(std::size_t count) {
  std::vector<MipTexture128> textures(count);
  // Texture 134 opaque red, 135 half-transparent green.
  if (count > 135) {
    std::fill_n(textures[134].texels.begin(), 16384, 0xFFFF0000u);
    std::fill_n(textures[135].texels.begin(), 16384, 0x8000FF00u);
  }
  return textures;
}

TEST(SoftwareModelMap, KeepsNamedModelsFreesTheRestAndReportsMissingFiles) {
  ModelGame game({"A.MDL", "B.MDL"});
  SoftwareModelMap map;
  const std::vector<MipTexture128> textures = map_textures(24);
  const LevelModelEntry first[] = {entry("A.MDL"), entry("B.MDL"), entry("GONE.MDL")};
  // The listing loads A and B, and GONE.MDL only adds a log line.
  build_software_models_and_textures(first, *game.game.loader->filesystem, *game.game.log, textures, map);
  EXPECT_EQ(map.size(), 2u);
  EXPECT_EQ(game.game.count("Failed to load model file \"GONE.MDL\"! Error: not_found"), 1u);
  const SoftwareModel* a = find_software_model(map, copy_upper_file_name("A.MDL"));
  ASSERT_NE(a, nullptr);
  const std::uint32_t* skin = a->skin.texels().data();

  // The archive no longer holds A: a kept model is not read again.
  game.game.loader->filesystem->archive.reset();
  // Naming A twice still leads to a single lookup in the archive, as the count below shows.
  const LevelModelEntry second[] = {entry("A.MDL"), entry("A.MDL")};
  build_software_models_and_textures(second, *game.game.loader->filesystem, *game.game.log, textures, map);
  ASSERT_EQ(map.size(), 1u);
  const SoftwareModel* kept = find_software_model(map, copy_upper_file_name("A.MDL"));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->skin.texels().data(), skin);  // the same model, moved
  EXPECT_EQ(find_software_model(map, copy_upper_file_name("B.MDL")), nullptr);
  // The second listing looked for the file again, once.
  EXPECT_EQ(game.game.count("Failed to load model file \"A.MDL\"! Error: not_found"), 1u);

  // An empty listing frees every model the map held.
  build_software_models_and_textures({}, *game.game.loader->filesystem, *game.game.log, textures, map);
  EXPECT_TRUE(map.empty());
}

TEST(SoftwareModelMap, InsertKeepsTheFirstModelOfAName) {
  SoftwareModelMap map;
  SoftwareModel first;
  first.vertex_count = 1;
  SoftwareModel second;
  second.vertex_count = 2;
  insert_software_model(map, copy_upper_file_name("X"), std::move(first));
  // The second model under the same name is dropped, so vertex_count stays 1.
  insert_software_model(map, copy_upper_file_name("X"), std::move(second));
  EXPECT_EQ(find_software_model(map, copy_upper_file_name("X"))->vertex_count, 1u);
}

TEST(SoftwareModelMap, SkinVariantsNeed136MapTextures) {
  ModelGame game({"A.MDL", "B.MDL"});
  SoftwareModelMap map;
  const LevelModelEntry flagged[] = {entry("A.MDL", 1), entry("B.MDL", 0)};
  // With 135 textures the highest index is 134, so texture 135 is absent and flag 1 gives no
  // variants.
  build_software_models_and_textures(flagged, *game.game.loader->filesystem, *game.game.log, map_textures(135), map);
  EXPECT_FALSE(find_software_model(map, copy_upper_file_name("A.MDL"))->has_skin_variants);

  const std::vector<MipTexture128> textures = map_textures(136);
  build_software_models_and_textures(flagged, *game.game.loader->filesystem, *game.game.log, textures, map);
  const SoftwareModel* a = find_software_model(map, copy_upper_file_name("A.MDL"));
  ASSERT_TRUE(a->has_skin_variants);
  // Variant a takes its texels from texture 134, and variant b keeps the skin's size class.
  EXPECT_EQ(a->skin_variant_a.texels()[0], 0xFFFF0000u);  // opaque red replaces the skin
  EXPECT_EQ(a->skin_variant_b.size(), a->skin.size());
  EXPECT_FALSE(find_software_model(map, copy_upper_file_name("B.MDL"))->has_skin_variants);

  // At 135 textures the variants a model has are kept; at 136 a flag of 0 drops them.
  build_skin_variants(std::vector<LevelModelEntry>{entry("A.MDL", 0)}, map_textures(135), map);
  // With too few textures, build_skin_variants leaves existing variants alone whatever the flag.
  EXPECT_TRUE(find_software_model(map, copy_upper_file_name("A.MDL"))->has_skin_variants);
  build_skin_variants(std::vector<LevelModelEntry>{entry("A.MDL", 0)}, textures, map);
  EXPECT_FALSE(find_software_model(map, copy_upper_file_name("A.MDL"))->has_skin_variants);
}

}  // namespace
}  // namespace vb
