#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "data/billboards_description.h"
#include "data/bmp_picture.h"
#include "data/console_log.h"
#include "data/game_data_loader.h"
#include "data/game_params.h"
#include "data/map_geometry.h"
#include "data/map_list.h"
#include "data/map_lit_mesh.h"
#include "data/material_table.h"
#include "level/bbox_tree.h"
#include "level/bbox_tree_builders.h"
#include "raster/mip_texture.h"
#include "scene/level_lights.h"
#include "scene/map_drawing_data.h"
#include "scene/rain_impact_tree.h"
#include "scene/room_cluster_bsp.h"
#include "scene/scene_vertex.h"
#include "scene/texture_flag_bits.h"
#include "software/pass_lists.h"

// The software renderer's drawing data of one map, built once per map change: ready-made vertex
// and index ranges per map object (static light baked into the vertex colours, texture
// coordinates in texels), the map's textures cut from its texture pages with their mip levels,
// and the map's sky, fog and scene structures.
namespace vb {

// A run of map_vertices and map_indices; the indices count from the range's first vertex.
struct DrawRange {
  std::uint32_t first_vertex = 0;
  std::uint32_t vertex_count = 0;
  std::uint32_t first_index = 0;
  std::uint32_t index_count = 0;

  friend bool operator==(const DrawRange&, const DrawRange&) = default;
};

// What one map object draws: its static polygons, the four frames of the 4-frame animation,
// the eight frames of the ping-pong animation, and which special polygon kinds it has.
struct MapObjectDraw {
  DrawRange static_range;
  std::array<DrawRange, 4> four_frame;
  std::array<DrawRange, 8> ping_pong;
  bool has_billboards = false;        // kinds 1002, 1038
  bool has_animated_objects = false;  // kinds 1011, 1021, 1026, 1031
  bool has_detail_meshes = false;     // kind 1025 or a texture of the detail set
  bool has_mirror = false;            // kind 1036
  bool has_sky = false;               // kinds 1012, 1019
};

// Water lit by caustics: map objects of this area kind head such clusters.
inline constexpr std::uint32_t kCausticsAreaKind = 1;

// Private copies of the water textures into which the drawing thread blends the caustics every
// frame: for texture number t below the map's texture count, slot_of_texture[t] is its index in
// `textures`, or -1.
struct CausticsTextures {
  std::vector<std::int32_t> slot_of_texture;
  std::vector<std::uint32_t> texture_numbers;  // the map texture each copy is made from
  std::vector<MipTexture128> textures;

  const MipTexture128* find(std::uint32_t texture) const {
    if (texture >= slot_of_texture.size() || slot_of_texture[texture] < 0) return nullptr;
    return &textures[static_cast<std::size_t>(slot_of_texture[texture])];
  }
};

// The map's shared preparation and what the software renderer builds from it.
struct SoftwareMapData : MapDrawingData {
  std::vector<MapObjectDraw> object_draws;  // one per map object
  // Colour bytes in pixel channel order (blue, green, red, alpha); u, v in texels of a
  // 128 x 128 texture; every layer below texture_count or equal to it (the zero substitute).
  SceneVertexList map_vertices;
  SceneIndexList map_indices;
  // 4 x pages + 16 textures, then one all-zero substitute for texture numbers the map lacks.
  std::vector<MipTexture128> map_textures;
  std::uint32_t texture_count = 0;
  SceneVertexList sky_decoration_vertices;  // MapDrawingData::sky_decoration with u, v in texels
  SceneIndexList sky_decoration_indices;
  std::uint32_t sky_texture = 0;
  std::array<float, 6> sky_colours{};  // two triples, each stored byte / 255
  bool two_layer_sky = false;
  bool fog_enabled = false;
  std::array<float, 4> fog_colour{};  // the stored bytes as 0..255, then 0
  std::uint64_t mirror_texture_index = 0;
  std::vector<std::uint8_t> mark_mask;  // one byte per map object, set from the frame's marks
  CausticsTextures caustics;
  std::vector<FogBox> fog_volumes;  // the local fog volumes, each with positive half extents

  // The map's own textures, without the substitute.
  std::span<const MipTexture128> textures() const {
    return std::span<const MipTexture128>(map_textures.data(), texture_count);
  }
};

// Builds the software renderer's data of a prepared map (see prepare_map_drawing); the caller
// holds the loader for the call.
std::unique_ptr<SoftwareMapData> build_software_map_data(MapDrawingData prepared, GameFilesystem& files,
                                                         ConsoleLog& log);

// prepare_map_drawing, then build_software_map_data: nothing when the map cannot be prepared.
std::unique_ptr<SoftwareMapData> load_software_map_data(const MapDrawingInputs& inputs, std::uint32_t map);

// Textures 4p .. 4p + 3 become the top-left, top-right, bottom-left and bottom-right quarters of
// a 256 x 256 page (rows as stored, bottom row first), with their mip levels.
void cut_texture_page_quarters(const BmpImage& page, std::uint32_t p, std::span<MipTexture128> textures);

// The texture coordinates of vertices [first, end): u = 128 u - 128 floor(min u), and v alike.
void normalise_texture_coords(SceneVertexList& vertices, std::size_t first);

}  // namespace vb
