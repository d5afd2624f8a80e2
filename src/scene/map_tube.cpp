/*
 * Decodes a 128-byte tube record and appends it to the scene lists. decode_map_tube reads
 * little-endian fields at fixed offsets. append_map_tube places each corner at the centre plus its
 * 16-bit offset, lights corners 0..3 with colour A and 4..7 with colour B, and keeps texture
 * coordinates inside one quarter of the layer. The mesh has four side quads of two triangles each,
 * and both end quadrilaterals are left open.
 */
#include "scene/map_tube.h"

#include "common/little_endian.h"
#include "scene/detail/scene_vertex_fill.h"
#include "scene/vertex_budget.h"

namespace vb {
namespace {

// kNear and kFar keep u and v between 1/128 and 63/128, so sampling stays inside the layer's first
// quarter.
constexpr float kNear = 0.0078125f;   // 1/128: one texel in from the quarter's edge
constexpr float kFar = 0.4921875f;    // 63/128

// Each pair of rows is one side quad, joining an edge of corners 0..3 to the matching edge of
// corners 4..7. No triangle covers either end.
constexpr std::uint8_t kTriangles[8][3] = {{1, 0, 4}, {5, 1, 4}, {3, 2, 6}, {7, 3, 6},
                                           {2, 1, 5}, {2, 5, 6}, {0, 3, 7}, {0, 7, 4}};

// Integer sums wrap as 32-bit words do, so a hostile centre cannot overflow.
float wrapped_sum(std::int32_t centre, std::int16_t offset) {
  return static_cast<float>(static_cast<std::int32_t>(static_cast<std::uint32_t>(centre) +
                                                      static_cast<std::uint32_t>(std::int32_t{offset})));
}

}  // namespace

MapTube decode_map_tube(const RecordBytes<kMapTubeSize>& record) {
  const std::uint8_t* p = record.data();
  MapTube tube;
  // Bytes 36..63 and 112..127 of the record are not read.
  tube.state = load_i32le(p);
  for (int axis = 0; axis < 3; ++axis) {
    tube.centre[axis] = load_i32le(p + 4 + 4 * axis);
    tube.half_size[axis] = load_i32le(p + 16 + 4 * axis);
  }
  tube.colour_a = load_u32le(p + 28);
  tube.colour_b = load_u32le(p + 32);
  for (std::size_t corner = 0; corner < 8; ++corner) {
    for (std::size_t axis = 0; axis < 3; ++axis) tube.corners[corner][axis] = load_i16le(p + 64 + 6 * corner + 2 * axis);
  }
  return tube;
}

void append_map_tube(const MapTube& tube, SceneVertexList& vertices, SceneIndexList& indices) {
  // The check comes before any push, so a full list gets neither vertices nor indices, and no
  // index names a missing vertex.
  if (!vertex_budget_allows(vertices, 8)) return;
  // Indices are offsets from the list's current length, so tubes can be appended one after another
  // into the same lists.
  const auto base = static_cast<std::uint32_t>(vertices.size());
  for (std::size_t k = 0; k < 8; ++k) {
    const Vec3 position{wrapped_sum(tube.centre[0], tube.corners[k][0]), wrapped_sum(tube.centre[1], tube.corners[k][1]),
                        wrapped_sum(tube.centre[2], tube.corners[k][2])};
    // u picks the quadrilateral (kNear for 0..3, kFar for 4..7), and v alternates by corner
    // parity: corner 5 gets u = 63/128 and v = 1/128.
    SceneVertex vertex = detail::scene_vertex(position, {}, k < 4 ? kNear : kFar, (k % 2 == 0) ? kNear : kFar,
                                              kMapTubeLayer);
    set_packed_light(vertex, k < 4 ? tube.colour_a : tube.colour_b);
    vertices.push_back(vertex);
  }
  for (const auto& triangle : kTriangles) {
    for (const std::uint8_t corner : triangle) indices.push_back(static_cast<std::uint16_t>(base + corner));
  }
}

}  // namespace vb
