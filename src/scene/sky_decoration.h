#pragma once

#include <span>

#include "data/billboards_description.h"
#include "data/map_list.h"
#include "scene/scene_vertex.h"

namespace vb {

inline constexpr float kStarLayer = 124;
inline constexpr float kSkyPictureLayer = 125;
inline constexpr std::size_t kStarBillboard = 214;

// The stars or the one sky picture of a map, as quads of directions around the origin
// (distances 0.775 to 1, all with z ≤ 0, up): the renderers draw them around the camera.
struct SkyDecorationMesh {
  SceneVertexList vertices;
  SceneIndexList indices;  // q, q+1, q+2, q+3, q+2, q+1 per quad
};

// Sky kind 0 or 1: the star field (the same for every map); 2 or 3: the picture quad; any
// other kind: nothing. The stars show the texture rectangle of billboard 214, or the whole
// layer when there is no such billboard.
SkyDecorationMesh build_sky_decoration_mesh(const MapRecord& map, std::span<const BillboardDescription> billboards);

}  // namespace vb
