#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/box3.h"
#include "raster/mip_texture.h"
#include "scene/scene_vertex.h"
#include "scene/translucent_order.h"
#include "scene/vertex_budget.h"

// The lists that the later phases of a world view pass fill and draw: detail meshes and decals
// drawn at once, what is blended at the end of the pass, the fog volumes and the mirror.
namespace vb {

// A vertex list and the u16 index list over it, three indices per triangle.
struct MeshLists {
  SceneVertexList vertices;
  SceneIndexList indices;

  void clear() {
    vertices.clear();
    indices.clear();
  }
};

// Room for a list filled up to the vertex limit, so that no frame grows it; three indices a
// vertex are more than the builders' quads and fans take. Pages that no frame writes stay
// unbacked by memory.
inline void reserve_to_vertex_limit(MeshLists& lists) {
  lists.vertices.reserve(kSceneVertexLimit);
  lists.indices.reserve(3 * kSceneVertexLimit);
}

// A local fog volume's box, or a merged one of the current pass.
using FogBox = Box3;

// One column of fog blocks of the row being drawn: the depth range of its pixels and the linear
// fog function of the depth value, amount = value * slope + offset.
struct FogBlock {
  float min_depth = 0;  // the farthest surface
  float max_depth = 0;  // the nearest surface
  float slope = 0;
  float offset = 0;
};

// Per drawing thread; every array only grows.
struct PassLists {
  MeshLists detail_lists;       // one map object's detail meshes, or the decals
  MeshLists translucent_lists;  // emptied by each pass, drawn at its end
  std::vector<TriangleSortKey> sort_keys;
  std::vector<FogBox> fog_boxes;
  std::vector<FogBlock> fog_blocks;
  MeshLists mirror_lists;  // indices absolute in the vertex list
  // The premultiplied mirror texture, made on the first mirror and kept.
  std::unique_ptr<MipTexture128> mirror_texture;
};

}  // namespace vb
