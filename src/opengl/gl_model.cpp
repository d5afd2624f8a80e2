/*
 * Turns a parsed model file into GPU objects and keeps the current map's models in a cache keyed
 * by file name. gl_model_geometry checks the file's counts and indices, then computes smoothed
 * per-vertex normals and per-frame bounding boxes. upload_gl_model copies that geometry into one
 * vertex array with texture-coordinate, vertex and 16-bit index buffers, and turns each skin's
 * palette image into a mipmapped RGBA texture. refresh_model_cache runs read, check and upload for
 * each listed name not already cached, moves cached ones across, and frees what is no longer
 * listed through release_gl_model.
 */
#include "opengl/gl_model.h"

#include <algorithm>
#include <limits>

#include "common/io_error.h"
#include "common/quoted_name.h"
#include "opengl/gl_anisotropy.h"

namespace vb {
namespace {

// 16-bit indices reach this many vertices from one base.
constexpr std::uint64_t kU16VertexLimit = 65536;

// Frame f's vertices are the range [f·per_frame, (f+1)·per_frame) of `vertices`, so the caller
// must supply at least frames × per_frame of them.
std::vector<GlFrameBounds> frame_bounds(const std::vector<ModelVertexNormal>& vertices, std::uint32_t per_frame,
                                        std::uint32_t frames) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // Each box starts at min +infinity and max -infinity, so the first vertex sets both; with
  // per_frame 0 a frame keeps these values.
  std::vector<GlFrameBounds> bounds(frames, GlFrameBounds{{kInfinity, kInfinity, kInfinity},
                                                          {-kInfinity, -kInfinity, -kInfinity}});
  for (std::uint32_t f = 0; f < frames; ++f) {
    GlFrameBounds& box = bounds[f];
    // With per_frame 50, frame 2 scans vertices 100 to 149.
    for (std::size_t i = std::size_t{f} * per_frame; i < std::size_t{f + 1} * per_frame; ++i) {
      const float p[3] = {vertices[i].x, vertices[i].y, vertices[i].z};
      for (int axis = 0; axis < 3; ++axis) {
        box.min[axis] = std::min(box.min[axis], p[axis]);
        box.max[axis] = std::max(box.max[axis], p[axis]);
      }
    }
  }
  return bounds;
}

}  // namespace

// Any failed check returns IoErrorKind::other and builds nothing, so a caller either gets complete
// geometry or none.
IoResult<GlModelGeometry> gl_model_geometry(const ModelFile& file) {
  const std::uint64_t per_frame = file.corner_count;
  // Exactly 65536 vertices still passes, because the indices 0..65535 fit in 16 bits.
  if (per_frame > kU16VertexLimit) return IoErrorKind::other;
  // The product is formed in 64 bits, so a large frame count cannot wrap around and slip past the
  // size check.
  if (std::uint64_t{file.frame_count} * per_frame > file.frame_vertices.size()) return IoErrorKind::other;
  if (file.tex_coords.size() < per_frame) return IoErrorKind::other;
  // The lists may hold more entries than the counts; only the counted prefix is used.
  if (file.triangle_count > file.triangles.size()) return IoErrorKind::other;
  GlModelGeometry geometry;
  geometry.vertices_per_frame = file.corner_count;
  geometry.frame_count = file.frame_count;
  geometry.indices.reserve(std::size_t{file.triangle_count} * 3);
  for (std::size_t t = 0; t < file.triangle_count; ++t) {
    for (const std::uint32_t corner : file.triangles[t].corners) {
      // The vertex index is the corner value shifted right by one; for example, corner 7 gives
      // vertex 3.
      const std::uint32_t index = corner >> 1;
      // A single out-of-range corner rejects the whole file, which makes every stored index valid
      // for each frame.
      if (index >= per_frame) return IoErrorKind::other;
      geometry.indices.push_back(static_cast<std::uint16_t>(index));
    }
  }
  // The normals read exactly the frames x vertices the checks allowed.
  ModelFile shape;
  shape.corner_count = file.corner_count;
  shape.frame_count = file.frame_count;
  shape.triangle_count = file.triangle_count;
  // The copy holds only the counts, the first triangle_count triangles and the first frame_count ×
  // per_frame vertices.
  shape.triangles.assign(file.triangles.begin(), file.triangles.begin() + file.triangle_count);
  shape.frame_vertices.assign(file.frame_vertices.begin(),
                              file.frame_vertices.begin() + static_cast<std::ptrdiff_t>(per_frame * file.frame_count));
  std::optional<std::vector<ModelVertexNormal>> vertices = compute_smooth_vertex_normals(shape);
  // A missing result, or one whose length is not one vertex per input vertex, rejects the file.
  if (!vertices || vertices->size() != shape.frame_vertices.size()) return IoErrorKind::other;
  geometry.vertices = std::move(*vertices);
  geometry.frame_bounds = frame_bounds(geometry.vertices, geometry.vertices_per_frame, geometry.frame_count);
  return geometry;
}

std::vector<std::uint8_t> gl_model_skin_rgba(const ModelTextureLevel& skin) {
  const std::size_t count = std::size_t{skin.width} * skin.height;
  // Zero-filled, so pixels with no palette index stay transparent black.
  std::vector<std::uint8_t> rgba(4 * count, 0);
  // The loop stops at the shorter of width × height and the pixel list.
  for (std::size_t i = 0; i < count && i < skin.pixels.size(); ++i) {
    // Each palette entry is 3 bytes, read in reverse; for example, index 5 takes red from byte 17,
    // green from 16 and blue from 15.
    const std::size_t entry = 3 * std::size_t{skin.pixels[i]};
    rgba[4 * i + 0] = skin.palette[entry + 2];
    rgba[4 * i + 1] = skin.palette[entry + 1];
    rgba[4 * i + 2] = skin.palette[entry + 0];
    rgba[4 * i + 3] = 255;
  }
  return rgba;
}

void apply_gl_texture_filter_settings(GLenum target, const Settings& settings, std::uint32_t anisotropy_limit) {
  const bool trilinear = settings.r_texture_trilinear_filter;
  GLint mag = GL_LINEAR;
  // Trilinear blends between mip levels; otherwise the nearest mip level is sampled.
  GLint min = trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
  // Nearest filtering replaces the linear magnification and within-level sampling, but keeps the
  // trilinear choice between levels.
  if (settings.r_texture_nearest_filter) {
    mag = GL_NEAREST;
    min = trilinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
  }
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
  const std::uint32_t anisotropy = applied_texture_anisotropy(settings.r_texture_anisotropy, anisotropy_limit);
  // A value below 2 leaves the texture's anisotropy untouched.
  if (anisotropy >= 2) glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY, static_cast<float>(anisotropy));
}

GlTexture build_gl_model_texture(const ModelTextureLevel& skin, const Settings& settings,
                                 std::uint32_t anisotropy_limit) {
  // Only the given level is uploaded; glGenerateMipmap then derives the smaller levels, before the
  // mipmap filters are set.
  GlTexture texture = create_gl_texture(GL_TEXTURE_2D);
  const std::vector<std::uint8_t> rgba = gl_model_skin_rgba(skin);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(skin.width), static_cast<GLsizei>(skin.height), 0,
               GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  apply_gl_texture_filter_settings(GL_TEXTURE_2D, settings, anisotropy_limit);
  return texture;
}

GlModel upload_gl_model(const ModelFile& file, const GlModelGeometry& geometry, const Settings& settings,
                        std::uint32_t anisotropy_limit) {
  GlModel model;
  model.vertices_per_frame = geometry.vertices_per_frame;
  model.triangle_count = static_cast<std::uint32_t>(geometry.indices.size() / 3);
  model.frame_count = geometry.frame_count;
  // The vertex array is bound first, so every attribute pointer and the element buffer binding
  // below are recorded in it.
  glGenVertexArrays(1, &model.vao);
  glBindVertexArray(model.vao);
  // Only one frame's texture coordinates are uploaded; every frame shares them.
  model.texcoord_buffer = create_gl_buffer(
      GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(geometry.vertices_per_frame * sizeof(ModelTexCoord)), GL_STATIC_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(geometry.vertices_per_frame * sizeof(ModelTexCoord)),
                  file.tex_coords.data());
  // Locations 1 and 2 both read frame 0 positions, and 3 and 4 both read frame 0 normals;
  // point_frame_attributes moves them for multi-frame models.
  set_gl_vertex_attribute(0, 2, GL_FLOAT, false, sizeof(ModelTexCoord), 0);
  const auto vertex_bytes = static_cast<GLsizeiptr>(geometry.vertices.size() * sizeof(ModelVertexNormal));
  model.vertex_buffer = create_gl_buffer(GL_ARRAY_BUFFER, vertex_bytes, GL_STATIC_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, vertex_bytes, geometry.vertices.data());
  constexpr GLsizei kStride = sizeof(ModelVertexNormal);
  set_gl_vertex_attribute(1, 3, GL_FLOAT, false, kStride, 0);
  set_gl_vertex_attribute(2, 3, GL_FLOAT, false, kStride, 0);
  set_gl_vertex_attribute(3, 3, GL_BYTE, true, kStride, offsetof(ModelVertexNormal, normal_x));
  set_gl_vertex_attribute(4, 3, GL_BYTE, true, kStride, offsetof(ModelVertexNormal, normal_x));
  const auto index_bytes = static_cast<GLsizeiptr>(geometry.indices.size() * sizeof(std::uint16_t));
  model.index_buffer = create_gl_buffer(GL_ELEMENT_ARRAY_BUFFER, index_bytes, GL_STATIC_DRAW);
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, index_bytes, geometry.indices.data());
  // Unbinding keeps later buffer binds from changing this model's vertex array.
  glBindVertexArray(0);
  for (const ModelTexture& skin : file.textures) {
    // Each skin contributes only its first level.
    model.textures.push_back(build_gl_model_texture(skin.levels[0], settings, anisotropy_limit));
  }
  model.frame_bounds = geometry.frame_bounds;
  return model;
}

void release_gl_model(GlModel& model) {
  delete_gl_vertex_array(model.vao);
  delete_gl_buffer(model.texcoord_buffer);
  delete_gl_buffer(model.vertex_buffer);
  delete_gl_buffer(model.index_buffer);
  for (GlTexture& texture : model.textures) delete_gl_texture(texture);
  // Clearing the vectors keeps a second release from deleting the same textures again; the counts
  // are left as they were.
  model.textures.clear();
  model.frame_bounds.clear();
}

void refresh_model_cache(GlModelCache& cache, std::span<const LevelModelEntry> level_models, GameFilesystem& files,
                         ConsoleLog& log, const Settings& settings, std::uint32_t anisotropy_limit) {
  GlModelCache next;
  // Builds a log line with the name escaped between the given prefix and suffix.
  const auto failed = [&](const char* prefix, const ShortFileName& name, const char* suffix) {
    std::string line = prefix;
    append_escaped_name(line, name.text());
    line += suffix;
    return line;
  };
  for (const LevelModelEntry& entry : level_models) {
    // A cached model is moved into the new cache as a map node, with no file read and no upload.
    if (auto node = cache.extract(entry.file)) {
      const auto result = next.insert(std::move(node));
      // If the name is already taken in the new cache, the node that failed to insert is freed
      // rather than leaked.
      if (!result.inserted) release_gl_model(result.node.mapped());
      continue;
    }
    IoResult<GameFileStream> stream = open_game_file_stream(files, entry.file);
    // A stream error is carried into the file result, so one check covers both the open and the
    // read.
    IoResult<ModelFile> file = stream ? read_model_file(stream->source()) : IoResult<ModelFile>(stream.error());
    if (!file) {
      std::string line = failed("Failed to load model file \"", entry.file, "\"! Error: ");
      line.append(io_error_name(file.error()));
      console_log_line(log, std::move(line));
      continue;
    }
    const IoResult<GlModelGeometry> geometry = gl_model_geometry(*file);
    if (!geometry) {
      console_log_line(log, failed("Invalid model file \"", entry.file, "\"!"));
      continue;
    }
    GlModel model = upload_gl_model(*file, *geometry, settings, anisotropy_limit);
    // A name listed twice: the later model replaces the first.
    if (auto found = next.find(entry.file); found != next.end()) {
      release_gl_model(found->second);
      found->second = std::move(model);
    } else {
      next.emplace(entry.file, std::move(model));
    }
  }
  // Whatever is still in the old cache was not listed this time, so it is freed before the cache
  // is replaced.
  for (auto& [name, model] : cache) release_gl_model(model);
  cache = std::move(next);
}

// The pointer stays valid only until the cache is next refreshed or changed.
const GlModel* find_gl_model(const GlModelCache& cache, const ShortFileName& name) {
  const auto found = cache.find(name);
  return found == cache.end() ? nullptr : &found->second;
}

}  // namespace vb
