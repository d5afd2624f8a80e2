#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/io_result.h"
#include "common/short_file_name.h"
#include "data/console_log.h"
#include "data/game_filesystem.h"
#include "data/model_file.h"
#include "level/loaded_level.h"
#include "opengl/gl_handles.h"
#include "scene/smooth_vertex_normals.h"
#include "session/settings.h"

namespace vb {

// A box of one animation frame; a frame without vertices keeps min +infinity, max -infinity.
struct GlFrameBounds {
  std::array<float, 3> min{};
  std::array<float, 3> max{};
};

// The GPU copy of one model file. The vertex array reads texture coordinates at location 0,
// two frames' positions at locations 1 and 2 and their normals at 3 and 4 (all four start at
// frame 0: the model passes move their offsets to the frames they blend), and owns the index
// buffer. Released by release_gl_model only (plain record, GL names).
struct GlModel {
  std::uint32_t vertices_per_frame = 0;
  std::uint32_t triangle_count = 0;  // 3 u16 indices each in index_buffer
  std::uint32_t frame_count = 0;
  GLuint vao = 0;
  GlBuffer texcoord_buffer;                                   // 2 floats per vertex of a frame
  GlBuffer vertex_buffer;                                     // ModelVertexNormal, frame after frame
  GlBuffer index_buffer{0, GL_ELEMENT_ARRAY_BUFFER};          // u16 triangle indices
  std::vector<GlTexture> textures;                            // one per skin, in file order
  std::vector<GlFrameBounds> frame_bounds;                    // one per frame
};

// Byte stride of one model vertex in vertex_buffer, and the offset of frame f in it.
inline constexpr std::size_t kGlModelVertexBytes = sizeof(ModelVertexNormal);
inline std::size_t gl_model_frame_offset(const GlModel& model, std::uint32_t frame) {
  return std::size_t{frame} * model.vertices_per_frame * kGlModelVertexBytes;
}

// The models of the current map by file name.
using GlModelCache = std::unordered_map<ShortFileName, GlModel, ShortFileNameHash>;

// What the upload needs of a model file, checked: every index below the vertex count of a
// frame (and within the reach of 16-bit indices), frames x vertices within the vertex list
// (computed in 64 bits), one texture coordinate per vertex. Nothing for a file that fails.
struct GlModelGeometry {
  std::uint32_t vertices_per_frame = 0;
  std::uint32_t frame_count = 0;
  std::vector<std::uint16_t> indices;          // 3 per triangle
  std::vector<ModelVertexNormal> vertices;     // frames x vertices_per_frame
  std::vector<GlFrameBounds> frame_bounds;
};
IoResult<GlModelGeometry> gl_model_geometry(const ModelFile& file);

// The skin's palette indices as RGBA bytes (palette entries read blue, green, red; alpha 255).
std::vector<std::uint8_t> gl_model_skin_rgba(const ModelTextureLevel& skin);

// Filters of a mipmapped texture from the settings, the anisotropy within the driver's limit
// (gl_anisotropy_limit), applied to the bound texture of `target`.
void apply_gl_texture_filter_settings(GLenum target, const Settings& settings, std::uint32_t anisotropy_limit);

// Builds the GlModel of a checked geometry and the file's skins (GL context current).
GlModel upload_gl_model(const ModelFile& file, const GlModelGeometry& geometry, const Settings& settings,
                        std::uint32_t anisotropy_limit);
GlTexture build_gl_model_texture(const ModelTextureLevel& skin, const Settings& settings,
                                 std::uint32_t anisotropy_limit);
void release_gl_model(GlModel& model);

// After the call the cache holds a model for each listed name that it held before or whose file
// read and checked now; kept models are moved, not read again; unlisted ones are released. A
// file that cannot be read logs "Failed to load model file "NAME"! Error: <kind>"; a file that
// reads but fails the checks logs "Invalid model file "NAME"!"; either is left out.
void refresh_model_cache(GlModelCache& cache, std::span<const LevelModelEntry> level_models, GameFilesystem& files,
                         ConsoleLog& log, const Settings& settings, std::uint32_t anisotropy_limit);

// Null when the cache holds no model of that name.
const GlModel* find_gl_model(const GlModelCache& cache, const ShortFileName& name);

}  // namespace vb
