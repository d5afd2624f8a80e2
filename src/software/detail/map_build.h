#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "data/console_log.h"
#include "data/game_filesystem.h"
#include "data/material_table.h"
#include "scene/object_mesh.h"
#include "software/software_map_data.h"

// The steps of build_software_map_data, apart so that each can be read on its own.
namespace vb::detail {

// Faults of a map's data that the build repairs; each kind is reported once per map.
struct MapDataFaults {
  std::uint32_t textures_redirected = 0;  // vertices naming a texture the map lacks
  std::uint32_t ranges_full = 0;          // ranges that reached the 65,536 vertices of u16 indices
};

// Everything the static and animated ranges need.
struct RangeSources {
  std::span<const MapObject> objects;
  std::span<const MapPolygon> polygons;
  ObjectMeshTable meshes;
  std::span<const LevelLight> lights;
  std::span<const AmbientColourGrid> grids;
  const MapBoxTree* object_tree = nullptr;
  const TextureFlagBits* detail_textures = nullptr;
  TextureSetNumbers numbers;
};

// Fills map_vertices, map_indices and object_draws (static ranges, both animations, flags),
// swaps every vertex's colour into pixel channel order and sends layers the map lacks to the
// substitute texture (`texture_count`).
void build_map_ranges(const RangeSources& sources, std::uint32_t texture_count, SoftwareMapData& data,
                      MapDataFaults& faults);

// The zero textures, then every page of the texture set that reads, with the two derived groups
// of page 31 and the sky blocks of page 32.
void load_map_textures(GameFilesystem& files, ConsoleLog& log, const MaterialBlock& texture_set,
                       SoftwareMapData& data);

// One private texture per water texture of the clusters lit by caustics.
CausticsTextures build_caustics_textures(std::span<const MapObject> objects, std::span<const MapPolygon> polygons,
                                         std::uint32_t texture_count);

}  // namespace vb::detail
