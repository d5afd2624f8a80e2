#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "common/box3.h"
#include "common/vec3.h"
#include "data/billboards_description.h"
#include "data/map_geometry.h"
#include "data/material_table.h"
#include "level/bbox_tree.h"
#include "level/bbox_tree_builders.h"
#include "opengl/gl_handles.h"
#include "opengl/gl_map_data.h"
#include "opengl/gl_stream_batches.h"
#include "opengl/gl_view.h"
#include "opengl/gl_world_passes.h"
#include "opengl/gl_world_programs.h"
#include "opengl/gl_world_renderer.h"
#include "scene/cluster_visibility.h"
#include "scene/frame_description.h"
#include "scene/object_mesh.h"
#include "scene/rain_impact_tree.h"
#include "scene/translucent_order.h"
#include "video_api/frame_statistics.h"

// The translucent stream of one view: everything drawn blended without depth write (apart
// from the sky and the fog passes) collected on the CPU, fogged per vertex, sorted back to
// front and drawn with the fog program.
namespace vb {

// Beyond this distance the per-vertex distance fog thins out again and then vanishes.
inline constexpr float kTranslucentFogReach = 98304.0f;

// The fog density byte of a vertex `distance` units from the camera: 255 × (1 − f) with
// f = (1 − distance / 98304)^32, truncated and clamped to 0..255. Close to the depth-fog pass's
// 1 − exp(−distance / 3072) within the sizes of the maps.
std::uint8_t distance_fog_byte(float distance);

// The share of the camera-to-vertex ray that lies inside a fog box, as the local-fog byte
// grows by it: box space (box centre at 0, half sizes 1), a flat box (min(size x, size y) >
// 2 × size z) as the box, otherwise the ellipsoid it holds. 0 for a vertex at the camera.
float local_fog_density(const Box3& box, const Vec3& camera, const Vec3& position);

// A kept fog volume: min x, y, z, then max x, y, z.
using FogVolumeBox = std::array<float, 6>;

// Distance fog (when `distance_fog`) and local fog (when any box is given) written into the
// vertices' fog bytes; the additive byte starts at 0 once any box is given.
void apply_translucent_fog(std::span<SceneVertex> vertices, const Vec3& camera, bool distance_fog,
                           std::span<const FogVolumeBox> fog_boxes);

// What the collection of one view reads. Spans of map data are empty without map data.
struct TranslucentSources {
  float time = 0;
  Vec3 camera{};
  float field_of_view = 0;
  const GlFrustumPlanes* clip_planes = nullptr;  // none: no sprites
  ClusterVisibility* visibility = nullptr;  // none: every grid box passes, no sprite bounds
  std::span<const BillboardDescription> billboards;

  // Rain or snow: kind 1 snow, 2 rain, others nothing; only when enabled and the tree has nodes.
  bool rain_snow_enabled = false;
  std::uint8_t precipitation_kind = 0;
  const ParticleTree* rain_snow_tree = nullptr;

  // The map's share (map number below the map list's length, with its texture set).
  const MaterialBlock* texture_set = nullptr;  // none: no room objects, grid quads or overlays
  // The submodels of kind 'R' or 0 of the visible rooms, in room order.
  std::span<const std::uint32_t> visible_submodels;
  // Per map object, when given: which of the appenders can find anything in it.
  std::span<const SubmodelDrawRange> submodel_ranges;
  std::span<const MapObject> map_objects;
  std::span<const MapPolygon> polygons;
  std::span<const RecordBytes<128>> grid_records;
  ObjectMeshTable meshes;
  const MapBoxTree* object_tree = nullptr;
  std::span<const std::uint32_t> hidden_objects;
  std::span<const MapObjectOffset> object_offsets;
  std::span<const SurfaceMark> surface_marks;

  // Water circles, when enabled.
  bool water_circles_enabled = false;
  const RainImpactTree* rain_impact_tree = nullptr;
  const PolygonTree* triangle_tree = nullptr;
  std::span<const std::uint32_t> water_circle_textures;

  std::span<const SpriteInstance> sprites;
  std::span<const ParticleSprite> particles;
};

// Appends the view's translucent geometry to the lists, in the order the stream draws it
// before sorting; adds the sprites drawn to "visible billboards".
void collect_translucent_geometry(const TranslucentSources& sources, SceneVertexList& vertices,
                                  SceneIndexList& indices, FrameStatistics& statistics);

// The fog and colours of the stream's draw.
struct TranslucentDrawSettings {
  bool fog_enabled = false;      // this view has fog (the main view with fog on)
  bool map_distance_fog = false;  // the map's own fog switch
  std::span<const FogVolumeBox> fog_boxes;
  std::array<float, 3> light_scale{1, 1, 1};  // the world pair's scale
  std::array<float, 3> lit_fog_colour{};
  std::array<float, 3> unlit_fog_colour{};
};

// Fogs, sorts and draws the stream mesh's lists with `world_fog` over the map texture array,
// in as many draws as its buffers need (nothing is dropped), and empties the lists. Counts
// every triangle as semitransparent.
void gl_draw_translucent_stream(GlStreamMesh& mesh, const GlProgram& world_fog, GlTexture texture_array,
                                const GlMatrix& view_projection, const Vec3& camera,
                                const TranslucentDrawSettings& settings, std::vector<TriangleSortKey>& sort_scratch,
                                StreamBatchScratch& batch_scratch, FrameStatistics& statistics);

// The submodels of kind 'R' or 0 of the rooms the visibility record marks visible, in order:
// a map object whose group count is 0 or more heads a room of itself and that many followers.
void visible_room_submodels(std::span<const MapObject> map_objects, const ClusterVisibility& visibility,
                            std::vector<std::uint32_t>& out);

// Pass 15 of a view of the renderer's map: collects, fogs (when `fog_enabled`), sorts and
// draws the translucent stream. Nothing without map data.
void gl_translucent_pass(GlWorldRenderer& renderer, const FrameDescription& frame, const GlViewPass& pass,
                         FrameStatistics& statistics);

}  // namespace vb
