#pragma once

#include <cstdint>
#include <vector>

#include "raster/polygon_batch.h"
#include "raster/polygon_clip.h"
#include "raster/vertex_stages.h"
#include "software/pass_lists.h"

namespace vb {

// The growable arrays of one drawing thread, reused by every pass of every frame: they only grow
// (a first allocation takes what is needed, later ones double), so a steady scene allocates
// nothing. Each worker owns one for its life, the single-thread renderer one for its own.
struct RenderThreadScratch {
  // Clip positions and lit colours of a batch's vertices, and the clip buffers.
  BatchScratch batch;
  PointClipScratch point_clip;
  // 1/z per pixel of the drawing area; 0 is empty.
  std::vector<float> depth_buffer;
  // The view positions and clip outcodes of the frame's shared decals or effects in the pass
  // being drawn.
  std::vector<ViewPoint> frame_points;
  std::vector<std::uint16_t> frame_outcodes;
  // The pass's lights that touch the map object being drawn.
  std::vector<PointLight> object_lights;
  // The lists of the special polygons, effects, fog volumes, translucent batch and mirror.
  PassLists lists;
};

// Reserves the arrays whose size follows what the frame shows up to the vertex limit, so that
// a thread allocates nothing when its rectangle first meets a crowded part of a level.
inline void reserve_render_thread_scratch(RenderThreadScratch& scratch) {
  scratch.batch.points.reserve(kSceneVertexLimit);
  scratch.batch.colours.reserve(kSceneVertexLimit);
  scratch.frame_points.reserve(kSceneVertexLimit);
  scratch.frame_outcodes.reserve(kSceneVertexLimit);
  reserve_to_vertex_limit(scratch.lists.detail_lists);
  reserve_to_vertex_limit(scratch.lists.translucent_lists);
  reserve_to_vertex_limit(scratch.lists.mirror_lists);
  scratch.lists.sort_keys.reserve(kSceneVertexLimit);
}

// Grows an array to `count` entries (new ones zero): the capacity only grows, starting at
// max(4, count) and doubling until it suffices.
template <class T>
void grow_scratch(std::vector<T>& array, std::size_t count) {
  if (array.capacity() < count) {
    std::size_t capacity = array.capacity() == 0 ? std::max<std::size_t>(4, count) : array.capacity();
    while (capacity < count) capacity *= 2;
    array.reserve(capacity);
  }
  if (array.size() < count) array.resize(count);
}

}  // namespace vb
