#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "common/box3.h"
#include "common/vec3.h"
#include "data/billboards_description.h"
#include "scene/billboard_layer.h"
#include "scene/scene_vertex.h"
#include "scene/sprite_instance.h"

namespace vb {

// A view plane (a, b, c, d): a point lies outside when a x + b y + c z + d > 0.
using SpriteViewPlane = std::array<float, 4>;

// Turns the visible sprites of one view into quads: four vertices (grey level and opacity from
// the sprite's alpha) and six indices each, appended to the caller's lists. A sprite is dropped
// when its billboard number is beyond the table, when its bounding sphere lies outside one of
// the planes, or when the sphere does not reach into the visible bounds (touching is not
// enough). Appending stops at the first quad that would pass the vertex limit of 16-bit indices
// (vertex_budget.h). Returns the number of quads appended.
std::uint32_t build_sprite_list(std::span<const SpriteInstance> sprites,
                                std::span<const BillboardDescription> billboards, const Vec3& camera,
                                std::span<const SpriteViewPlane, 5> planes, float field_of_view,
                                const Box3& visible_bounds, SceneVertexList& vertices, SceneIndexList& indices);

}  // namespace vb
