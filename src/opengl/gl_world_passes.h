#pragma once

#include <cstdint>
#include <span>

#include "opengl/gl_state.h"
#include "opengl/gl_view.h"
#include "opengl/gl_world_renderer.h"
#include "scene/debug_line.h"
#include "scene/frame_description.h"
#include "scene/map_rooms.h"
#include "video_api/frame_statistics.h"
#include "video_api/pixel_size.h"

namespace vb {

// One view of a frame as the passes see it.
struct GlViewPass {
  std::uint32_t view_index = 0;  // 0 main view, 1 mirror reflection
  PixelSize viewport{};
  Vec3 camera_position{};
  GlViewMatrices matrices;
  GlFrustumPlanes clip_planes{};
  bool draw_view_models = false;
  bool fog_enabled = false;
  ViewLightTransforms light{kPlainLightTransform, kPlainLightTransform, kPlainLightTransform};
  bool mirrored = false;
};

// The state with the culled face switched when the view is mirrored.
GlState gl_cull_switched(GlState state, bool mirrored);

// Draws one view of the loaded map into the bound framebuffer and adds to the statistics.
// Nothing without map data.
void gl_draw_world_passes(GlWorldRenderer& renderer, const FrameDescription& frame, const GlViewPass& pass,
                          FrameStatistics& statistics);

// The debug primitives through color_lines; each draws at most the 4096 vertices of the lines
// buffer and nothing for an empty list.
void gl_draw_debug_points(std::span<const DebugPoint> points, GlWorldRenderer& renderer, const GlMatrix& matrix);
void gl_draw_debug_triangles(std::span<const DebugTriangle> triangles, GlWorldRenderer& renderer,
                             const GlMatrix& matrix);
void gl_draw_debug_lines(std::span<const DebugLine> lines, GlWorldRenderer& renderer, const GlMatrix& matrix);

// The box of a map object (centre - half, centre + half), moved by d.
void gl_map_object_box(const MapObject& object, const Vec3& d, Vec3& min, Vec3& max);

// Whether a room headed by `head` is marked visible in a view's visibility record.
bool gl_room_visible(const ClusterVisibility& visibility, std::uint32_t head);
// Whether the box can be seen through the view's visible room clusters.
bool gl_box_visible(ClusterVisibility& visibility, const Vec3& min, const Vec3& max);

// Draws a piece run of the map's vertex array (bound) with base vertices.
void gl_draw_piece_run(const GlMapData& map, const GlPieceRun& run);

// The whole triangles among the first `index_capacity` indices whose three vertices are among
// the first `uploaded_vertices`: what a capped stream can draw without reading past its upload.
SceneIndexList gl_whole_uploaded_triangles(std::span<const std::uint16_t> indices, std::size_t index_capacity,
                                           std::size_t uploaded_vertices);
// Uploads the stream mesh's vertices (at most its capacity) and the indices of
// gl_whole_uploaded_triangles at offset 0, and records how many indices that leaves.
void gl_upload_stream_mesh(GlStreamMesh& mesh);
// Draws the uploaded indices of a stream mesh (at most its index capacity).
void gl_draw_stream_mesh(const GlStreamMesh& mesh);

void gl_set_matrix(const GlProgram& program, const char* name, const GlMatrix& matrix);
void gl_set_vec3(const GlProgram& program, const char* name, const std::array<float, 3>& value);

}  // namespace vb
