#pragma once

#include <optional>
#include <span>

#include "scene/scene_vertex.h"

namespace vb {

// A plane a·x + b·y + c·z + d with (a, b, c) of length 1.
struct MirrorPlane {
  float a = 0;
  float b = 0;
  float c = 0;
  float d = 0;

  friend bool operator==(const MirrorPlane&, const MirrorPlane&) = default;
};

// The one plane of a frame's mirror mesh: its normal is the area-weighted sum of the
// triangles' normals (counter-clockwise seen from the front), and it touches the vertex lowest
// along it, so every vertex of the list lies on or in front of it. Nothing when the triangles
// cancel out or there are none, and nothing for an index list that names a vertex past the
// vertex list. Pure; allocates nothing.
std::optional<MirrorPlane> fit_mirror_plane(std::span<const SceneVertex> vertices,
                                            std::span<const std::uint16_t> indices);

}  // namespace vb
