#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "common/io_result.h"
#include "common/short_file_name.h"
#include "common/vec3.h"
#include "data/console_log.h"
#include "data/game_filesystem.h"
#include "data/model_file.h"
#include "level/loaded_level.h"
#include "raster/mip_texture.h"
#include "scene/smooth_vertex_normals.h"
#include "software/mip_textures.h"

// The software renderer's own copies of the models a map can show, converted once per model
// file and kept across map changes while the maps keep naming them.
namespace vb {

struct ModelFrameBox {
  Vec3 min{};
  Vec3 max{};
};

struct SoftwareModel {
  std::uint32_t vertex_count = 0;    // vertices of one frame
  std::uint32_t triangle_count = 0;  // as the file's header gives it
  std::uint32_t frame_count = 0;
  // Vertex indices within one frame; every index is below vertex_count.
  std::vector<std::array<std::uint16_t, 3>> triangles;
  std::vector<ModelTexCoord> texture_coords;  // one per vertex, texels of the skin's base level
  std::vector<ModelVertexNormal> vertices;    // frame_count x vertex_count, frame by frame
  std::vector<ModelFrameBox> frame_boxes;     // one per frame; a frame without vertices is inverted
  SizedMipTexture skin;
  bool has_skin_variants = false;
  SizedMipTexture skin_variant_a;  // the skin under map texture 134
  SizedMipTexture skin_variant_b;  // the skin under map texture 135
};

// Models by model file name, one per renderer. Entries move between maps without being copied.
using SoftwareModelMap = std::unordered_map<ShortFileName, SoftwareModel, ShortFileNameHash>;

// A model file converted. Fails with `other` when the file has no usable skin image, no frames,
// no vertices, or a vertex array that does not hold frames x vertices records. Triangles that
// name a vertex past the frame (or past what a 16-bit index reaches) are left out.
IoResult<SoftwareModel> convert_model_file(const ModelFile& file);

// Reads and converts one model file: the loose file when it is listed and opens, else the
// archive's entry.
IoResult<SoftwareModel> load_software_model(GameFilesystem& files, const ShortFileName& name);

// Null when the map holds no model of that name.
const SoftwareModel* find_software_model(const SoftwareModelMap& map, const ShortFileName& name);

// Stores the model under the name unless the name is taken: the first model stored wins and a
// later one is dropped.
void insert_software_model(SoftwareModelMap& map, const ShortFileName& name, SoftwareModel&& model);

// After the call the map holds exactly one model for each listed name that it held before or
// whose file loaded now; kept models are moved, not read again, and unlisted ones are freed. A
// file that cannot be loaded logs "Failed to load model file "NAME"! Error: <kind>" once per
// entry naming it. Then the skin variants are rebuilt from `map_textures` (the map's textures
// without the renderer's substitute) when it holds at least 136 textures.
void build_software_models_and_textures(std::span<const LevelModelEntry> level_models, GameFilesystem& files,
                                        ConsoleLog& log, std::span<const MipTexture128> map_textures,
                                        SoftwareModelMap& model_map);

// The skin-variant step alone: nothing with 135 map textures or fewer or an empty list;
// otherwise every listed model loses its variants and a model listed with flag 1 gets the two
// skins composed with map textures 134 and 135.
void build_skin_variants(std::span<const LevelModelEntry> level_models, std::span<const MipTexture128> map_textures,
                         SoftwareModelMap& model_map);

}  // namespace vb
