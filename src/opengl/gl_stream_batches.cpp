/*
 * Helpers for for_each_stream_batch. One checks whether a whole stream fits as it is. One adds a
 * triangle to the open draw, mapping its stream indices to the draw's own vertex list through
 * local_index. The third resets only the map entries the open draw set.
 */
#include "opengl/gl_stream_batches.h"

namespace vb::detail {

bool stream_fits_whole(std::span<const SceneVertex> vertices, std::span<const std::uint16_t> indices,
                       std::uint32_t vertex_capacity, std::uint32_t index_capacity) {
  if (vertices.size() > vertex_capacity || indices.size() > index_capacity) return false;
  for (const std::uint16_t index : indices) {
    if (index >= vertices.size()) return false;
  }
  return true;
}

bool add_triangle_to_batch(std::span<const SceneVertex> vertices, const std::uint16_t* triangle,
                           std::uint32_t vertex_capacity, std::uint32_t index_capacity, StreamBatchScratch& scratch) {
  if (scratch.indices.size() + 3 > index_capacity) return false;
  std::size_t new_vertices = 0;
  for (int k = 0; k < 3; ++k) {
    // A triangle that names the same stream vertex twice counts it only once. This keeps the count
    // equal to what the push loop below appends.
    const bool repeated = (k > 0 && triangle[k] == triangle[0]) || (k > 1 && triangle[k] == triangle[1]);
    if (scratch.local_index[triangle[k]] == 0 && !repeated) ++new_vertices;
  }
  if (scratch.vertices.size() + new_vertices > vertex_capacity) return false;
  for (int k = 0; k < 3; ++k) {
    std::uint32_t& local = scratch.local_index[triangle[k]];
    if (local == 0) {
      scratch.vertices.push_back(vertices[triangle[k]]);
      scratch.sources.push_back(triangle[k]);
      // The stored value is the position plus one, so 0 still means "not in this draw". For
      // example, the first vertex pushed stores 1 and is referenced as index 0.
      local = static_cast<std::uint32_t>(scratch.vertices.size());
    }
    scratch.indices.push_back(static_cast<std::uint16_t>(local - 1));
  }
  return true;
}

void clear_batch(StreamBatchScratch& scratch) {
  // Only the entries this draw set are reset, so clearing costs the draw's size rather than the
  // stream's.
  for (const std::uint32_t source : scratch.sources) scratch.local_index[source] = 0;
  scratch.sources.clear();
  scratch.vertices.clear();
  scratch.indices.clear();
}

}  // namespace vb::detail
