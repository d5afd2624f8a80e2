#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "data/billboards_description.h"
#include "data/console_log.h"
#include "data/game_data_loader.h"
#include "data/game_params.h"
#include "data/map_geometry.h"
#include "data/map_list.h"
#include "data/map_lit_mesh.h"
#include "data/material_table.h"
#include "level/bbox_tree.h"
#include "level/bbox_tree_builders.h"
#include "opengl/gl_handles.h"
#include "scene/cluster_visibility.h"
#include "scene/level_lights.h"
#include "scene/rain_impact_tree.h"
#include "scene/room_cluster_bsp.h"
#include "scene/scene_vertex.h"
#include "scene/texture_flag_bits.h"
#include "session/settings.h"
#include "software/software_map_data.h"

namespace vb {

// A run of the map's indices drawn with a base vertex: its indices count from first_vertex.
struct GlDrawPiece {
  std::uint32_t first_vertex = 0;
  std::uint32_t first_index = 0;
  std::uint32_t index_count = 0;
  friend bool operator==(const GlDrawPiece&, const GlDrawPiece&) = default;
};

// The pieces [first_piece, first_piece + piece_count) of GlMapData::pieces. A range is one
// piece unless its geometry passes the 65,536 vertices 16-bit indices reach from one base
// vertex: it is then split, never wrapped. index_count is the sum over its pieces.
struct GlPieceRun {
  std::uint32_t first_piece = 0;
  std::uint32_t piece_count = 0;
  std::uint32_t index_count = 0;
  friend bool operator==(const GlPieceRun&, const GlPieceRun&) = default;
};

// The static geometry of one submodel, with what its polygons hold (left-out ones included).
struct SubmodelDrawRange {
  GlPieceRun run;
  bool has_billboards = false;  // kinds 1002, 1038
  bool has_animated = false;    // kinds 1011, 1021, 1026, 1031
  bool has_breakable = false;   // kind 1025 or a flagged texture: drawn each frame, not here
  bool has_mirror = false;      // kind 1036
};

// One variant of an animation over all submodels.
using AnimatedRange = GlPieceRun;

struct GlSkyMesh {
  GLuint vao = 0;
  GlBuffer vertex_buffer;
  GlBuffer index_buffer{0, GL_ELEMENT_ARRAY_BUFFER};
  std::uint32_t index_count = 0;
};

// The GPU copy of the current map and the scene records the passes read. The map objects are
// a copy of the file's with each polygon range cut to the polygon list and each room's
// follower count cut to the object list, so every walk can index with them unchecked.
// Released by release_gl_map_resources only.
struct GlMapData {
  std::shared_ptr<const ZmapAnt> zmap_ant;
  std::shared_ptr<const ZvoxAnt> zvox_ant;
  std::shared_ptr<const ZmapLam> zmap_lam;
  std::shared_ptr<const ZmapLem> zmap_lem;  // a zero record for every map object lacking one
  std::shared_ptr<const MapBoxTree> object_tree;
  std::shared_ptr<const PolygonTree> triangle_tree;
  std::shared_ptr<const RoomClusterBsp> room_cluster_bsp;
  std::vector<MapObject> map_objects;
  std::vector<LevelLight> level_lights;
  GLuint vao = 0;
  GlBuffer vertex_buffer;
  GlBuffer index_buffer{0, GL_ELEMENT_ARRAY_BUFFER};
  GlTexture texture_array{0, GL_TEXTURE_2D_ARRAY};
  std::uint32_t sky_layer = 0;
  std::vector<GlDrawPiece> pieces;
  std::vector<SubmodelDrawRange> submodel_ranges;  // one per map object
  std::array<AnimatedRange, 4> animated_4{};
  std::array<AnimatedRange, 8> animated_8{};
  GlSkyMesh sky_dome;
  GlSkyMesh sky_decoration;
  bool two_layer_sky = false;
  bool fog_enabled = false;
  std::array<float, 3> fog_color{};  // red, green, blue in 0..1
  ParticleTree rain_snow_tree;
  TextureFlagBits flagged_surfaces;
  TextureFlagBits flagged_surface_sides;
  RainImpactTree light_tree;
  std::array<ClusterVisibility, 2> cluster_visibility;  // [0] main view, [1] mirror view
};

// The CPU half of the map geometry: every submodel's static range, then the four-frame and the
// eight-frame animation variants over all submodels.
struct GlMapGeometry {
  SceneVertexList vertices;
  SceneIndexList indices;
  std::vector<GlDrawPiece> pieces;
  std::vector<SubmodelDrawRange> submodel_ranges;
  std::array<AnimatedRange, 4> animated_4{};
  std::array<AnimatedRange, 8> animated_8{};
};


// What the geometry build reads; map_objects already cut to the lists.
struct GlMapGeometrySources {
  std::span<const MapObject> map_objects;
  std::span<const MapPolygon> polygons;
  const ZmapLam* zmap_lam = nullptr;
  std::span<const AmbientColourGrid> grids;  // one per map object
  std::span<const LevelLight> level_lights;
  const MapBoxTree* object_tree = nullptr;
  const TextureFlagBits* flagged_surfaces = nullptr;
  TextureSetNumbers layers;  // the texture set's animation, sky and mirror layers
};
GlMapGeometry build_gl_map_geometry(const GlMapGeometrySources& sources);

// The map objects with polygon ranges cut to `polygon_count` and room follower counts cut to
// the list; `cut` counts the records changed.
std::vector<MapObject> cut_map_object_ranges(std::span<const MapObject> objects, std::size_t polygon_count,
                                             std::uint32_t& cut);

// Loads a map's GPU data (GL context current; the caller holds the loader). Nothing after
// "Can't load map 0!", "Map with index N not found!", a texture set the material table lacks, or
// a per-map file that does not load.
struct GlMapLoadInputs {
  GameDataLoader& loader;
  ConsoleLog& log;
  const Settings& settings;
  bool anisotropy_supported = false;
  const GameParams& game_params;
  const MapList& map_list;
  const MaterialTable& material_table;
  std::span<const BillboardDescription> billboards;
};
std::optional<GlMapData> load_gl_map_data(const GlMapLoadInputs& inputs, std::uint32_t map_number);

// Deletes the GL objects and drops the shared records; the record is left empty.
void release_gl_map_resources(GlMapData& map_data);

}  // namespace vb
