/*
 * Reads the pre-lit per-polygon meshes packed into a word array and turns them into scene geometry
 * and texture axes. find_object_mesh checks an entry's vertex block, fan count and every fan
 * against the words before it returns an ObjectMesh of two spans. append_object_mesh then reads
 * those spans without further checks, offsetting each vertex by the box centre and fanning each
 * polygon into triangles. object_texture_axes derives u and v from the polygon's pitch, yaw and
 * mapping byte.
 */
#include "scene/object_mesh.h"

#include <bit>

#include "common/f32_math.h"
#include "scene/detail/map_box_centre.h"
#include "scene/detail/scene_vertex_fill.h"
#include "scene/polygon_texture_fields.h"

namespace vb {
namespace {

constexpr float kTurn1024 = 0.0061359233f;  // 2π / 1024
constexpr float kTurn256 = 0.024543693f;    // 2π / 256

float word_float(std::uint32_t word) { return std::bit_cast<float>(word); }

// Only the corner count word and the corner words from fan[2] on are examined; a corner equal to
// or above vertex_count fails the fan.
bool fan_keeps_to_layout(const std::uint32_t* fan, std::uint32_t vertex_count) {
  const std::uint32_t corners = fan[0];
  if (corners < 2 || corners > kLitFanMaxCorners) return false;
  for (std::uint32_t k = 0; k < corners; ++k) {
    if (fan[2 + k] >= vertex_count) return false;
  }
  return true;
}

// Codes 1..7 shrink in eighths (4 gives 0.5, 7 gives 0.125); codes 8..15 grow in quarters from
// 1.25 (15 gives 3.0).
float scale_factor(std::uint32_t code) {
  if (code == 0) return 1.0f;
  if (code < 8) return 1.0f - 0.125f * static_cast<float>(code);
  return 0.25f * static_cast<float>(code - 3);
}

}  // namespace

// Vertex i starts at word 6·i, and x, y, z are its first three words; the caller keeps vertex
// below vertex_count().
Vec3 ObjectMesh::position(std::uint32_t vertex) const {
  const std::uint32_t* w = vertex_words.data() + 6 * vertex;
  return Vec3{word_float(w[0]), word_float(w[1]), word_float(w[2])};
}
float ObjectMesh::u(std::uint32_t vertex) const { return word_float(vertex_words[6 * vertex + 3]); }
float ObjectMesh::v(std::uint32_t vertex) const { return word_float(vertex_words[6 * vertex + 4]); }

std::optional<ObjectMesh> find_object_mesh(const ObjectMeshTable& meshes, std::uint32_t polygon) {
  if (polygon >= meshes.entries.size()) return std::nullopt;
  const LitMeshEntry entry = meshes.entries[polygon];
  if (entry.vertex_count == 0) return std::nullopt;
  const std::uint64_t word_count = meshes.words.size();
  // The fan count word follows the vertex block, and the fans start two words after it; the 64-bit
  // sums keep a large start_word or vertex_count from wrapping.
  const std::uint64_t fan_count_at = std::uint64_t{entry.start_word} + std::uint64_t{kLitVertexWords} * entry.vertex_count;
  const std::uint64_t fans_at = fan_count_at + 2;
  if (fans_at > word_count) return std::nullopt;
  const std::uint64_t fan_count = meshes.words[fan_count_at];
  // Comparing with the words left, rather than adding to fans_at, keeps a huge fan count from
  // overflowing the test.
  if (std::uint64_t{kLitFanWords} * fan_count > word_count - fans_at) return std::nullopt;
  for (std::uint64_t f = 0; f < fan_count; ++f) {
    if (!fan_keeps_to_layout(meshes.words.data() + fans_at + kLitFanWords * f, entry.vertex_count)) {
      return std::nullopt;
    }
  }
  return ObjectMesh{meshes.words.subspan(entry.start_word, std::size_t{kLitVertexWords} * entry.vertex_count),
                    meshes.words.subspan(fans_at, kLitFanWords * fan_count)};
}

void append_object_mesh(const ObjectMesh& mesh, const MapObject& box, std::uint32_t base, SceneVertexList& vertices,
                        SceneIndexList& indices, float layer) {
  const Vec3 centre = detail::map_box_centre(box);
  for (std::uint32_t i = 0; i < mesh.vertex_count(); ++i) {
    SceneVertex vertex = detail::scene_vertex(vector_math::add(centre, mesh.position(i)), {}, mesh.u(i), mesh.v(i), layer);
    set_packed_light(vertex, mesh.light(i));
    vertices.push_back(vertex);
  }
  for (std::uint32_t f = 0; f < mesh.fan_count(); ++f) {
    const std::uint32_t corners = mesh.fan_corner_count(f);
    const std::uint32_t first = mesh.fan_corner(f, 0);
    // A fan of n corners gives n − 2 triangles sharing its first corner, so corners (a, b, c, d)
    // give (a, b, c) and (a, c, d); a 2-corner fan gives none.
    for (std::uint32_t t = 0; t + 2 < corners; ++t) {
      indices.push_back(static_cast<std::uint16_t>(base + first));
      indices.push_back(static_cast<std::uint16_t>(base + mesh.fan_corner(f, t + 1)));
      indices.push_back(static_cast<std::uint16_t>(base + mesh.fan_corner(f, t + 2)));
    }
  }
}

void append_object_mesh(const ObjectMeshTable& meshes, const MapObject& box, std::uint32_t polygon_index,
                        std::uint32_t base, SceneVertexList& vertices, SceneIndexList& indices, float layer) {
  if (const std::optional<ObjectMesh> mesh = find_object_mesh(meshes, polygon_index)) {
    append_object_mesh(*mesh, box, base, vertices, indices, layer);
  }
}

TextureAxes object_texture_axes(const MapPolygon& polygon, bool rotate) {
  const PolygonTextureFields fields = polygon_texture_fields(polygon);
  float a0 = 0, a1 = 1, a2 = 1, a3 = 0;
  if (rotate) {
    // mapping & 0xF0 is 16 × the nibble, so each step is 16/256 of a turn: nibble 4 gives −π/2, s
    // = −1 and c = 0, so u becomes d1 and v becomes −d2.
    const float angle = -static_cast<float>(fields.mapping & 0xF0) * kTurn256;
    const float s = f32_sin(angle);
    const float c = f32_cos(angle);
    a0 = -s;
    a1 = c;
    a2 = c;
    a3 = s;
  }
  // d1 and d2 are perpendicular unit vectors; pitch 0 makes theta1 a quarter turn, so d1 = (0, 0,
  // 1).
  const float theta1 = static_cast<float>(std::int32_t{fields.pitch} + 256) * kTurn1024;
  const float theta2 = static_cast<float>(768 - std::int32_t{fields.yaw}) * kTurn1024;
  const float c1 = f32_cos(theta1), s1 = f32_sin(theta1);
  const float c2 = f32_cos(theta2), s2 = f32_sin(theta2);
  const Vec3 d1{c1 * c2, c1 * s2, s1};
  const Vec3 d2{-s2, c2, 0.0f};
  TextureAxes axes;
  axes.u = vector_math::add(vector_math::scale(d1, a0), vector_math::scale(d2, a2));
  axes.v = vector_math::add(vector_math::scale(d1, a1), vector_math::scale(d2, a3));
  const float factor = scale_factor(fields.mapping & 0x0Fu);
  if (factor != 1.0f) {
    axes.u = vector_math::scale(axes.u, factor);
    axes.v = vector_math::scale(axes.v, factor);
  }
  return axes;
}

}  // namespace vb
