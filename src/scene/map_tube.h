#pragma once

#include <array>
#include <cstdint>

#include "data/map_record_bytes.h"
#include "scene/scene_vertex.h"

namespace vb {

// A tube of the map's object file: two quadrilaterals (corners 0..3 and 4..7) around a centre,
// joined by four side quads, lit from colour A at the first to colour B at the second.
struct MapTube {
  std::int32_t state = 0;  // greater than 0: drawn
  std::array<std::int32_t, 3> centre{};
  std::array<std::int32_t, 3> half_size{};
  std::uint32_t colour_a = 0;  // 0x00RRGGBB
  std::uint32_t colour_b = 0;
  std::array<std::array<std::int16_t, 3>, 8> corners{};  // relative to the centre

  friend bool operator==(const MapTube&, const MapTube&) = default;
};

inline constexpr std::size_t kMapTubeSize = 128;
inline constexpr float kMapTubeLayer = 152;

MapTube decode_map_tube(const RecordBytes<kMapTubeSize>& record);

// Appends the tube's 8 vertices and 8 triangles (24 indices from the vertex list's length);
// nothing when the list has no room for 8 more vertices.
void append_map_tube(const MapTube& tube, SceneVertexList& vertices, SceneIndexList& indices);

}  // namespace vb
