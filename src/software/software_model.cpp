/*
 * Turns a parsed model file into the software renderer's model, and keeps a name-keyed map of such
 * models in step with the models a level lists. convert_model_file checks the file's counts and
 * builds the skin. It keeps the triangles whose corners fit a 16-bit index, then derives texture
 * coordinates, smooth normals and per-frame bounding boxes. build_software_models_and_textures
 * moves models the map already holds into a fresh map and loads the rest through
 * load_software_model. It then replaces the old map, so models no longer listed are freed.
 * build_skin_variants runs last and touches only models found in the map.
 */
#include "software/software_model.h"

#include <limits>
#include <string>

#include "common/quoted_name.h"
#include "software/model_skin.h"

namespace vb {
namespace {

// Resets both variant textures to empty so their storage is released, and clears the flag that
// says they are set.
void drop_skin_variants(SoftwareModel& model) {
  model.skin_variant_a = SizedMipTexture{};
  model.skin_variant_b = SizedMipTexture{};
  model.has_skin_variants = false;
}

// The array must already hold frame_count × vertex_count records. Each box starts inverted at
// +infinity/-infinity so that the first vertex sets both corners.
std::vector<ModelFrameBox> frame_boxes(const SoftwareModel& model) {
  std::vector<ModelFrameBox> boxes(model.frame_count);
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  for (std::uint32_t frame = 0; frame < model.frame_count; ++frame) {
    ModelFrameBox box{{kInfinity, kInfinity, kInfinity}, {-kInfinity, -kInfinity, -kInfinity}};
    // Frames are stored one after another: with vertex_count 100, frame 2 covers vertices 200 to
    // 299.
    const std::size_t first = std::size_t{frame} * model.vertex_count;
    for (std::size_t i = first; i < first + model.vertex_count; ++i) {
      const float position[3] = {model.vertices[i].x, model.vertices[i].y, model.vertices[i].z};
      for (int axis = 0; axis < 3; ++axis) {
        if (position[axis] < box.min[axis]) box.min[axis] = position[axis];
        if (position[axis] > box.max[axis]) box.max[axis] = position[axis];
      }
    }
    boxes[frame] = box;
  }
  return boxes;
}

}  // namespace

IoResult<SoftwareModel> convert_model_file(const ModelFile& file) {
  const ModelTextureLevel* image = model_skin_image(file);
  if (image == nullptr || file.frame_count == 0 || file.corner_count == 0) return IoErrorKind::other;
  // The product is taken in 64 bits so frame_count × corner_count cannot wrap before the
  // comparison.
  if (file.frame_vertices.size() != std::uint64_t{file.frame_count} * file.corner_count) return IoErrorKind::other;
  if (file.tex_coords.size() != file.corner_count) return IoErrorKind::other;

  SoftwareModel model;
  model.vertex_count = file.corner_count;
  model.triangle_count = file.triangle_count;
  model.frame_count = file.frame_count;
  model.skin = build_model_skin(*image);

  // 16-bit indices reach the first 65536 vertices only.
  const std::uint64_t index_limit = std::min<std::uint64_t>(file.corner_count, 65536);
  // The header's triangle count and the triangles actually stored can differ; only triangles
  // present in both are read.
  const std::size_t stored = std::min<std::size_t>(file.triangle_count, file.triangles.size());
  model.triangles.reserve(stored);
  for (std::size_t t = 0; t < stored; ++t) {
    std::array<std::uint16_t, 3> triangle{};
    bool inside = true;
    for (int k = 0; k < 3; ++k) {
      // Each stored corner value holds the vertex index doubled; the shift recovers it and drops
      // the low bit. Example: with 70000 corners the limit is 65536, so a corner value of 140000
      // gives index 70000 and its triangle is left out.
      const std::uint32_t index = file.triangles[t].corners[k] >> 1;
      if (index >= index_limit) inside = false;
      triangle[k] = static_cast<std::uint16_t>(index);
    }
    if (inside) model.triangles.push_back(triangle);
  }

  model.texture_coords = skin_texture_coords(file.tex_coords, model.skin.base_size());
  // The normals see only the triangles kept.
  ModelFile shape;
  shape.corner_count = file.corner_count;
  shape.frame_count = file.frame_count;
  // The kept triangles are written back in the file's doubled form, so
  // compute_smooth_vertex_normals reads them as it would a file's and dropped triangles add
  // nothing to any normal.
  shape.triangle_count = static_cast<std::uint32_t>(model.triangles.size());
  shape.triangles.reserve(model.triangles.size());
  for (const std::array<std::uint16_t, 3>& t : model.triangles) {
    shape.triangles.push_back(ModelTriangle{{2u * t[0], 2u * t[1], 2u * t[2]}});
  }
  shape.frame_vertices = file.frame_vertices;
  std::optional<std::vector<ModelVertexNormal>> vertices = compute_smooth_vertex_normals(shape);
  // The size check guarantees frame_count × vertex_count records, which frame_boxes indexes
  // without bounds checks.
  if (!vertices || vertices->size() != file.frame_vertices.size()) return IoErrorKind::other;
  model.vertices = std::move(*vertices);
  model.frame_boxes = frame_boxes(model);
  return model;
}

IoResult<SoftwareModel> load_software_model(GameFilesystem& files, const ShortFileName& name) {
  IoResult<GameFileStream> stream = open_game_file_stream(files, name);
  if (!stream) return stream.error();
  IoResult<ModelFile> file = read_model_file(stream->source());
  if (!file) return file.error();
  return convert_model_file(*file);
}

const SoftwareModel* find_software_model(const SoftwareModelMap& map, const ShortFileName& name) {
  const auto found = map.find(name);
  return found == map.end() ? nullptr : &found->second;
}

void insert_software_model(SoftwareModelMap& map, const ShortFileName& name, SoftwareModel&& model) {
  map.try_emplace(name, std::move(model));
}

void build_software_models_and_textures(std::span<const LevelModelEntry> level_models, GameFilesystem& files,
                                        ConsoleLog& log, std::span<const MipTexture128> map_textures,
                                        SoftwareModelMap& model_map) {
  SoftwareModelMap next;
  for (const LevelModelEntry& entry : level_models) {
    // extract moves the node out of the old map without copying the model. A second entry with the
    // same name finds nothing left to extract, so it loads the file again, and
    // insert_software_model then drops that copy because the first stored model wins.
    if (auto node = model_map.extract(entry.file)) {
      if (!next.contains(node.key())) next.insert(std::move(node));
      continue;
    }
    IoResult<SoftwareModel> model = load_software_model(files, entry.file);
    if (!model) {
      std::string line = "Failed to load model file " + quoted_name(entry.file.text()) + "! Error: ";
      line.append(io_error_name(model.error()));
      console_log_line(log, std::move(line));
      continue;
    }
    insert_software_model(next, entry.file, std::move(*model));
  }
  // Move-assigning destroys whatever is left in the old map, that is, the models this level does
  // not list.
  model_map = std::move(next);
  build_skin_variants(level_models, map_textures, model_map);
}

void build_skin_variants(std::span<const LevelModelEntry> level_models, std::span<const MipTexture128> map_textures,
                         SoftwareModelMap& model_map) {
  if (map_textures.size() < kSkinVariantTextureCount || level_models.empty()) return;
  // Views the first 16384 texels of a map texture as the fixed-size layer that compose_mip_texture
  // takes.
  const auto layer = [&](std::uint32_t texture) {
    return std::span<const std::uint32_t, 16384>(map_textures[texture].texels.data(), 16384);
  };
  for (const LevelModelEntry& entry : level_models) {
    const auto found = model_map.find(entry.file);
    if (found == model_map.end()) continue;
    SoftwareModel& model = found->second;
    // Variants are dropped before the flag test, so a model whose entry no longer has flag 1 does
    // not keep skins composed for an earlier map.
    if (model.has_skin_variants) drop_skin_variants(model);
    if (entry.flag != 1) continue;
    model.skin_variant_a = compose_mip_texture(model.skin, layer(kSkinVariantTextureA));
    model.skin_variant_b = compose_mip_texture(model.skin, layer(kSkinVariantTextureB));
    model.has_skin_variants = true;
  }
}

}  // namespace vb
