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
#include "scene/map_drawing_data.h"
#include "scene/rain_impact_tree.h"
#include "scene/room_cluster_bsp.h"
#include "scene/scene_vertex.h"
#include "scene/texture_flag_bits.h"
#include "session/settings.h"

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

// The map's shared preparation and its GPU copy. Released by release_gl_map_resources only.
struct GlMapData : MapDrawingData {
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
  GlSkyMesh sky_decoration_buffers;  // of MapDrawingData::sky_decoration
  bool two_layer_sky = false;
  bool fog_enabled = false;
  std::array<float, 3> fog_color{};  // red, green, blue in 0..1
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
  const ZmapLam* lit_meshes = nullptr;
  std::span<const AmbientColourGrid> grids;  // one per map object
  std::span<const LevelLight> level_lights;
  const MapBoxTree* object_tree = nullptr;
  const TextureFlagBits* detail_textures = nullptr;
  TextureSetNumbers layers;  // the texture set's animation, sky and mirror layers
};
GlMapGeometry build_gl_map_geometry(const GlMapGeometrySources& sources);

// Uploads a prepared map (see prepare_map_drawing) and builds what the OpenGL passes read of it;
// the GL context is current.
struct GlMapUploadInputs {
  GameFilesystem& files;
  ConsoleLog& log;
  const Settings& settings;
  std::uint32_t anisotropy_limit = 1;  // gl_anisotropy_limit
};
GlMapData upload_gl_map_data(const GlMapUploadInputs& inputs, MapDrawingData prepared);

// Deletes the GL objects and drops the shared records; the record is left empty.
void release_gl_map_resources(GlMapData& map_data);

}  // namespace vb
