#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "data/billboards_description.h"
#include "data/console_log.h"
#include "data/game_data_loader.h"
#include "opengl/gl_handles.h"
#include "opengl/gl_map_data.h"
#include "opengl/gl_model.h"
#include "opengl/gl_model_draw_item.h"
#include "opengl/gl_stream_batches.h"
#include "opengl/gl_world_programs.h"
#include "scene/scene_vertex.h"
#include "scene/translucent_order.h"
#include "session/settings.h"
#include "video_api/pixel_size.h"
#include "video_api/world_renderer.h"

namespace vb {

// Per-frame geometry streamed to the GPU: CPU lists filled each frame and two buffers of fixed
// capacity (GL_DYNAMIC_DRAW) described by one vertex array. A frame uploads and draws at most
// the capacities.
struct GlStreamMesh {
  SceneVertexList vertices;
  GlBuffer vertex_buffer;
  std::uint32_t vertex_capacity = 0;
  SceneIndexList indices;
  GlBuffer index_buffer{0, GL_ELEMENT_ARRAY_BUFFER};
  std::uint32_t index_capacity = 0;
  GLuint vao = 0;
  // Indices in index_buffer after the last upload: whole triangles naming uploaded vertices.
  std::uint32_t uploaded_index_count = 0;
};

// One end of a debug line.
struct LineVertex {
  float x = 0;
  float y = 0;
  float z = 0;
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t pad = 0;
};
static_assert(sizeof(LineVertex) == 16);

inline constexpr std::uint32_t kLinesBufferBytes = 65536;

// Attributes 0..3 of the bound vertex array over the bound array buffer of SceneVertex
// records: position (3 floats at 0), texture coordinates and layer (3 floats at 16), light
// (4 normalised bytes at 12), fog densities (4 normalised bytes at 28).
void describe_scene_vertex_attributes();

// The OpenGL view of the level. Owns the world programs, the textures and streams every frame
// reuses, and the shared records it reads. Draws into whatever framebuffer is bound, with the
// viewport of its target. Needs the window's GL context current; main thread only.
class GlWorldRenderer final : public WorldRenderer {
 public:
  // `viewport_size`: the size of the render target (twice the window's for supersampling).
  GlWorldRenderer(std::shared_ptr<SharedSettings> settings, std::shared_ptr<GameDataLoader> game_data,
                  std::shared_ptr<ConsoleLog> console_log, std::uint32_t anisotropy_limit, PixelSize viewport_size);
  GlWorldRenderer(const GlWorldRenderer&) = delete;
  GlWorldRenderer& operator=(const GlWorldRenderer&) = delete;
  ~GlWorldRenderer() override;

  void load_map(std::shared_ptr<const MapDrawingData> map, std::span<const LevelModelEntry> level_models) override;
  FrameStatistics draw(const FrameDescription& frame) override;
  // Asked between the models of a frame: a crowd in view makes them most of its time.
  void set_draw_stop(DrawStop stop) override { draw_stop = std::move(stop); }

  PixelSize viewport_size;
  std::shared_ptr<SharedSettings> settings;
  std::shared_ptr<GameDataLoader> game_data;
  std::shared_ptr<ConsoleLog> console_log;
  std::shared_ptr<const GameParams> game_params;
  std::shared_ptr<const MapList> map_list;
  std::shared_ptr<const MaterialTable> material_table;
  std::vector<BillboardDescription> billboards;  // empty when BLIKI.STD cannot be read
  std::uint32_t anisotropy_limit = 1;  // gl_anisotropy_limit of the driver
  DrawStop draw_stop;                  // set_draw_stop's check; empty: frames are drawn whole
  GlTexture white_texture;
  GlTexture depth_texture;  // no storage until a pass copies the depth buffer into it
  GlTexture caustics_texture{0, GL_TEXTURE_3D};
  GLuint lines_vao = 0;
  GlWorldPrograms programs;
  GlStreamMesh mirror_mesh;
  GlStreamMesh breakable_mesh;
  GlStreamMesh translucent_mesh;
  GlStreamMesh decals_mesh;
  GlBuffer lines_buffer;
  std::uint32_t current_map_number = 0;
  std::optional<GlMapData> map_data;  // absent until a map loads, and after a failed load
  // Box of a local fog volume kept for this view: min x, y, z, then max x, y, z.
  std::vector<std::array<float, 6>> fog_volume_boxes;
  std::vector<ModelDrawItem> model_draw_items;
  std::vector<ModelDrawItem> view_model_draw_items;
  std::vector<TriangleSortKey> translucent_sort_scratch;
  StreamBatchScratch translucent_batches;  // the translucent stream's draws past its buffers
  GlModelCache model_cache;  // the models the current map's frames name
};

// Uploads a prepared map (null: none) in place of the current one and loads the models the
// level names.
void gl_world_load_map(GlWorldRenderer& renderer, const MapDrawingData* map,
                       std::span<const LevelModelEntry> level_models);

// The world view of one frame into the bound framebuffer, with its statistics.
FrameStatistics gl_world_draw(GlWorldRenderer& renderer, const FrameDescription& frame);

}  // namespace vb
