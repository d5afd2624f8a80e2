#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "scene/scene_vertex.h"

namespace vb {

// Room for splitting a stream into draws; kept by the caller from frame to frame.
struct StreamBatchScratch {
  SceneVertexList vertices;
  SceneIndexList indices;
  std::vector<std::uint32_t> local_index;  // per stream vertex: its index in the open draw + 1, or 0
  std::vector<std::uint32_t> sources;      // per vertex of the open draw: its stream vertex
};

// Hands the stream's whole triangles, in list order, to `draw` in as few pieces as the GPU
// buffers allow: each piece holds at most `vertex_capacity` vertices and `index_capacity`
// indices, its indices counting from its own first vertex. A stream within both capacities is
// one piece, handed over as it is; a longer one is cut between triangles, each piece taking the
// vertices its triangles name, so no triangle is lost or cut. Triangles naming a vertex past
// the list and one or two trailing indices are left out.
template <typename Draw>
void for_each_stream_batch(std::span<const SceneVertex> vertices, std::span<const std::uint16_t> indices,
                           std::uint32_t vertex_capacity, std::uint32_t index_capacity, StreamBatchScratch& scratch,
                           Draw&& draw);

namespace detail {

bool stream_fits_whole(std::span<const SceneVertex> vertices, std::span<const std::uint16_t> indices,
                       std::uint32_t vertex_capacity, std::uint32_t index_capacity);

// Adds the triangle to the open draw when it fits both capacities; false leaves the draw as
// it was (the caller flushes and tries again).
bool add_triangle_to_batch(std::span<const SceneVertex> vertices, const std::uint16_t* triangle,
                           std::uint32_t vertex_capacity, std::uint32_t index_capacity, StreamBatchScratch& scratch);

// Empties the open draw.
void clear_batch(StreamBatchScratch& scratch);

}  // namespace detail

template <typename Draw>
void for_each_stream_batch(std::span<const SceneVertex> vertices, std::span<const std::uint16_t> indices,
                           std::uint32_t vertex_capacity, std::uint32_t index_capacity, StreamBatchScratch& scratch,
                           Draw&& draw) {
  const std::size_t whole = indices.size() - indices.size() % 3;
  if (whole == 0 || vertex_capacity < 3 || index_capacity < 3) return;
  if (detail::stream_fits_whole(vertices, indices.first(whole), vertex_capacity, index_capacity)) {
    draw(vertices, indices.first(whole));
    return;
  }
  // A piece's own indices are 16 bits wide.
  vertex_capacity = vertex_capacity < 65536 ? vertex_capacity : 65536;
  if (scratch.local_index.size() < vertices.size()) scratch.local_index.resize(vertices.size(), 0);
  detail::clear_batch(scratch);
  for (std::size_t i = 0; i < whole; i += 3) {
    const std::uint16_t* triangle = indices.data() + i;
    if (triangle[0] >= vertices.size() || triangle[1] >= vertices.size() || triangle[2] >= vertices.size()) continue;
    if (!detail::add_triangle_to_batch(vertices, triangle, vertex_capacity, index_capacity, scratch)) {
      draw(std::span<const SceneVertex>(scratch.vertices), std::span<const std::uint16_t>(scratch.indices));
      detail::clear_batch(scratch);
      detail::add_triangle_to_batch(vertices, triangle, vertex_capacity, index_capacity, scratch);
    }
  }
  if (!scratch.indices.empty()) {
    draw(std::span<const SceneVertex>(scratch.vertices), std::span<const std::uint16_t>(scratch.indices));
  }
  detail::clear_batch(scratch);
}

}  // namespace vb
