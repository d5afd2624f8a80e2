/*
 * Turns each surface mark, a break in a map polygon, into falling triangle debris appended to the
 * frame's vertex list. For each mark, the code finds the polygon's four world corners, their
 * texture coordinates and the unit normal. It clamps the break point into the corners' bounds and
 * looks up the floor below it in the box tree. A Shatter then fans from the break point to each
 * edge (split_edge) and cuts each fan triangle into small pieces (shatter). emit moves, tumbles
 * and colours each piece by the mark's age. The stopped flag ends one mark's recursion, the full
 * flag ends the whole build, and one index per new vertex is appended at the end.
 */
#include "scene/surface_debris.h"

#include <optional>

#include "common/f32_math.h"
#include "level/bbox_tree_builders.h"
#include "level/bbox_tree_walk.h"
#include "scene/detail/scene_vertex_fill.h"
#include "scene/polygon_texture_fields.h"
#include "scene/special_polygons.h"
#include "scene/texture_layer.h"
#include "scene/vertex_budget.h"

namespace vb {
namespace {

using namespace vector_math;

constexpr float kTextureScale = 0.0078125f;  // 1 / 128
// The floor is looked up 16 units along the normal from the break point.
constexpr float kFloorProbeOffset = 16;
// With no box under the probe the floor keeps this value, so the fall limit becomes too large to
// matter.
constexpr float kNoFloor = 9999999.0f;
// Lengths are compared squared: 64 is an 8-unit fan edge and 1024 is a 32-unit piece edge.
constexpr float kEdgeSplitSquared = 64;
constexpr float kEdgeSplitCosine = 0.75f;
constexpr float kPieceEdgeSquared = 1024;
constexpr float kWaveSpeed = 2048;
constexpr float kFall = 3072;
constexpr float kTumble = 2048;
// From age 0.8 the colour fades. 4.99 × (1 − 0.8) is just under 1, so the fade starts with no
// visible jump.
constexpr float kFadeStart = 0.8f;
constexpr float kFadeFactor = 4.99f;

struct DebrisVertex {
  Vec3 position{};
  float u = 0;
  float v = 0;
};

// This is a weighted sum of position and texture coordinates. Every caller's weights add up to 1,
// up to float rounding.
DebrisVertex blend(const DebrisVertex& a, float wa, const DebrisVertex& b, float wb) {
  DebrisVertex out;
  for (int i = 0; i < 3; ++i) out.position[i] = a.position[i] * wa + b.position[i] * wb;
  out.u = a.u * wa + b.u * wb;
  out.v = a.v * wa + b.v * wb;
  return out;
}

float squared_distance(const DebrisVertex& a, const DebrisVertex& b) {
  const Vec3 d = sub(a.position, b.position);
  return dot(d, d);
}

// One mark's shattering: what every piece of it shares, and the room left for its pieces.
class Shatter {
 public:
  Shatter(const Vec3& break_point, float age, detail::LightBytes colour, float layer, const Vec3& normal, float floor,
          SceneVertexList& vertices)
      : break_point_(break_point), age_(age), colour_(colour), layer_(layer), normal_(normal), floor_(floor),
        vertices_(vertices) {}

  // The fan split: halves the far edge while it is at least 8 units long and the angle at the
  // apex is wider than about 41.4°.
  void split_edge(const DebrisVertex& apex, const DebrisVertex& a, const DebrisVertex& b, int depth) {
    if (stopped_) return;
    // Past kMaxDebrisSplitDepth, or with a far edge under 8 units, the fan triangle goes to the
    // piece split unchanged.
    if (depth < kMaxDebrisSplitDepth && squared_distance(a, b) >= kEdgeSplitSquared) {
      const Vec3 h = sub(a.position, apex.position);
      const Vec3 l = sub(b.position, apex.position);
      // For example, a right angle at the apex gives h·l = 0, which passes, so the edge is halved.
      // Two nearly parallel sides fail the test and end the split.
      if (kEdgeSplitCosine * f32_sqrt(dot(h, h) * dot(l, l)) >= dot(h, l)) {
        const DebrisVertex middle = blend(a, 0.5f, b, 0.5f);
        split_edge(apex, a, middle, depth + 1);
        split_edge(apex, middle, b, depth + 1);
        return;
      }
    }
    shatter(apex, a, b, 0);
  }

  bool vertex_list_full() const { return list_full_; }

 private:
  // The piece split: cuts the longest edge off-centre until no edge is longer than 32 units.
  void shatter(const DebrisVertex& p0, const DebrisVertex& p1, const DebrisVertex& p2, int depth) {
    if (stopped_) return;
    // e0 is the edge opposite p0, e1 the one opposite p1 and e2 the one opposite p2. On ties e0
    // wins, then e1.
    const float e0 = squared_distance(p1, p2);
    const float e1 = squared_distance(p0, p2);
    const float e2 = squared_distance(p0, p1);
    const bool deeper = depth < kMaxDebrisSplitDepth;
    if (e0 >= e1 && e0 >= e2) {
      if (deeper && e0 > kPieceEdgeSquared) {
        // The new vertex sits off the middle of the edge: 0.6 / 0.4 here, and 0.55 / 0.45 and 0.35
        // / 0.65 below.
        const DebrisVertex s = blend(p1, 0.6f, p2, 0.39999998f);
        shatter(p0, p1, s, depth + 1);
        shatter(p0, s, p2, depth + 1);
        return;
      }
    } else if (e1 >= e0 && e1 >= e2) {
      if (deeper && e1 > kPieceEdgeSquared) {
        const DebrisVertex s = blend(p0, 0.55f, p2, 0.45f);
        shatter(p1, p0, s, depth + 1);
        shatter(p1, s, p2, depth + 1);
        return;
      }
    } else if (deeper && e2 > kPieceEdgeSquared) {
      const DebrisVertex s = blend(p0, 0.35f, p1, 0.65f);
      shatter(p2, p0, s, depth + 1);
      shatter(p2, s, p1, depth + 1);
      return;
    }
    // This is reached when the longest edge is short enough or the depth limit has been hit.
    emit(p0, p1, p2);
  }

  void emit(const DebrisVertex& p0, const DebrisVertex& p1, const DebrisVertex& p2) {
    // A mark that reaches its piece limit just stops. Only a full vertex list also sets
    // list_full_, which ends all marks.
    if (pieces_ == kMaxDebrisPiecesPerMark) {
      stopped_ = true;
      return;
    }
    if (!vertex_budget_allows(vertices_, 3)) {
      stopped_ = list_full_ = true;
      return;
    }
    ++pieces_;
    // The piece moves as one rigid triangle: its centre is displaced and its corners are turned
    // about that centre.
    const Vec3 c = scale(add(add(p1.position, p0.position), p2.position), 0.33333334f);
    const Vec3 d = sub(c, break_point_);
    const float distance = f32_sqrt(dot(d, d));
    // A piece starts moving only once a wave from the break point reaches it. For example,
    // distance 1024 at age 0.7 gives t = 0.7 − 0.5 = 0.2, and a younger age clamps t to 0.
    float t = age_ - distance / kWaveSpeed;
    // This bounds t so that c_z + 3072 t² does not pass the floor. A floor 3072 units beyond the
    // centre allows t up to 1.
    const float limit = f32_sqrt((floor_ - c[2]) / kFall);
    t = t < limit ? t : limit;  // a limit that is not a number (floor above the centre) wins
    t = t > 0.0f ? t : 0.0f;    // and then gives 0

    float r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // The tumble axis is perpendicular to both the outward direction and the normal. The angle
    // grows with t and shrinks with distance. A piece centred on the break point, or lying
    // straight along the normal, has no axis and keeps the identity.
    const Vec3 w = cross(d, normal_);
    const float w_length = f32_sqrt(dot(w, w));
    if (w_length != 0.0f) {
      const Vec3 a{w[0] / w_length, w[1] / w_length, w[2] / w_length};
      const float angle = kTumble * t / (distance + 16.0f);
      const float s = f32_sin(angle);
      const float k = f32_cos(angle);
      const float j = 1.0f - k;
      // This fills the rotation matrix about the unit axis a by the angle, using Rodrigues'
      // formula.
      r[0][0] = k + a[0] * a[0] * j;
      r[0][1] = a[0] * a[1] * j - a[2] * s;
      r[0][2] = a[0] * a[2] * j + a[1] * s;
      r[1][0] = a[1] * a[0] * j + a[2] * s;
      r[1][1] = k + a[1] * a[1] * j;
      r[1][2] = a[1] * a[2] * j - a[0] * s;
      r[2][0] = a[2] * a[0] * j - a[1] * s;
      r[2][1] = a[2] * a[1] * j + a[0] * s;
      r[2][2] = k + a[2] * a[2] * j;
    }
    // The push off the surface is stronger near the break point: 384 t at distance 0 and 256 t at
    // distance 32.
    const float push = (8192.0f / (distance + 32.0f) + 128.0f) * t;
    // Besides the normal push, the centre moves outward by d t in x and y only. Its z ignores d
    // and the normal and grows only by 3072 t².
    const Vec3 moved{c[0] + d[0] * t + normal_[0] * push, c[1] + d[1] * t + normal_[1] * push,
                     c[2] + kFall * (t * t)};
    for (const DebrisVertex* p : {&p0, &p1, &p2}) {
      const Vec3 q = sub(p->position, c);
      Vec3 position;
      for (int row = 0; row < 3; ++row) {
        position[row] = r[row][0] * q[0] + r[row][1] * q[1] + r[row][2] * q[2] + moved[row];
      }
      // Each corner keeps its own texture coordinates, and all three share the mark's colour and
      // layer.
      vertices_.push_back(detail::scene_vertex(position, colour_, p->u, p->v, layer_));
    }
  }

  Vec3 break_point_;
  float age_;
  detail::LightBytes colour_;
  float layer_;
  Vec3 normal_;
  float floor_;
  SceneVertexList& vertices_;
  std::size_t pieces_ = 0;
  bool stopped_ = false;
  bool list_full_ = false;
};

std::optional<float> debris_layer(std::uint16_t kind, const MaterialBlock& texture_set) {
  // Panes and windows take their layer from the texture set. Every other kind, armoured panes
  // included, takes its own texture layer.
  if (kind == kPaneKind) return texture_set_layer(texture_set, kSlotSzyba);
  if (kind == kWindowKind) return texture_set_layer(texture_set, kSlotOkno);
  return texture_layer(kind);
}

// The mean light of the polygon's mesh vertices, white without a mesh, premultiplied by the
// fading alpha over the last fifth of the mark's life.
detail::LightBytes debris_colour(const ObjectMeshTable& meshes, std::uint32_t polygon, float age) {
  detail::LightBytes colour{255, 255, 255, 255};
  if (const std::optional<ObjectMesh> mesh = find_object_mesh(meshes, polygon)) {
    // Each channel of the packed lights is averaged and the result truncated: red sits in bits
    // 16..23, green in 8..15 and blue in 0..7.
    std::uint64_t sum[3] = {0, 0, 0};
    for (std::uint32_t i = 0; i < mesh->vertex_count(); ++i) {
      const std::uint32_t light = mesh->light(i);
      sum[0] += (light >> 16) & 255u;
      sum[1] += (light >> 8) & 255u;
      sum[2] += light & 255u;
    }
    colour.red = static_cast<std::uint8_t>(sum[0] / mesh->vertex_count());
    colour.green = static_cast<std::uint8_t>(sum[1] / mesh->vertex_count());
    colour.blue = static_cast<std::uint8_t>(sum[2] / mesh->vertex_count());
  }
  if (age < kFadeStart) return colour;
  // For example, age 0.9 gives f = 0.499, so red 200 becomes about 100 and alpha about 127. Age 1
  // gives all zero.
  const float f = (1.0f - age) * kFadeFactor;
  return detail::LightBytes{detail::light_byte(f * colour.red), detail::light_byte(f * colour.green),
                            detail::light_byte(f * colour.blue), detail::light_byte(f * 255.0f)};
}

// A break point outside the polygon's bounds (a mark that does not belong to its polygon)
// is moved to the nearest point of the bounds; a coordinate that is not a number to the low one.
Vec3 clamp_into(const Vec3& point, const std::array<Vec3, 4>& corners) {
  Vec3 clamped = point;
  for (int axis = 0; axis < 3; ++axis) {
    float low = corners[0][axis], high = corners[0][axis];
    for (const Vec3& corner : corners) {
      low = corner[axis] < low ? corner[axis] : low;
      high = corner[axis] > high ? corner[axis] : high;
    }
    // The test is written as !(x >= low) so that a coordinate that is not a number also takes the
    // low end.
    if (!(clamped[axis] >= low)) clamped[axis] = low;
    if (clamped[axis] > high) clamped[axis] = high;
  }
  return clamped;
}

}  // namespace

void find_floor_under_point(const MapBoxTree& tree, std::uint32_t node, const Vec3& point,
                            std::span<const MapObject> boxes, float& floor) {
  // The zero-size box around the point lets the tree walk visit the boxes that may contain the
  // point. An index beyond the box list is ignored.
  walk_box_tree(tree, node, box_around(point, 0.0f), [&](std::uint16_t index) {
    if (index >= boxes.size()) return false;
    const Box3 box = map_object_bounds(boxes[index]);
    // Of the boxes holding the point, edges included, the smallest max_z becomes the floor, and
    // only when it lies below the floor passed in.
    if (box.min_x <= point[0] && point[0] <= box.max_x && box.min_y <= point[1] && point[1] <= box.max_y &&
        box.min_z <= point[2] && point[2] <= box.max_z && box.max_z < floor) {
      floor = box.max_z;
    }
    return false;
  });
}

void build_surface_debris(std::span<const MapObject> boxes, std::span<const MapPolygon> polygons,
                          const MapBoxTree& box_tree, const ObjectMeshTable& meshes, const MaterialBlock& texture_set,
                          std::span<const SurfaceMark> marks, SceneVertexList& vertices, SceneIndexList& indices) {
  // This marks where this call's vertices start, for the index loop at the end.
  const std::size_t first_vertex = vertices.size();
  for (const SurfaceMark& mark : marks) {
    // A mark naming a polygon or box past the end of its list is skipped.
    if (mark.polygon >= polygons.size() || mark.map_box >= boxes.size()) continue;
    const MapPolygon& polygon = polygons[mark.polygon];
    const MapObject& box = boxes[mark.map_box];
    const std::optional<float> layer = debris_layer(polygon.texture, texture_set);
    if (!layer) continue;

    const TextureAxes axes = object_texture_axes(polygon, true);
    const PolygonTextureFields fields = polygon_texture_fields(polygon);
    const auto texture_u = [&](const Vec3& d) {
      return (axes.u[0] * d[0] + axes.u[1] * d[1] + axes.u[2] * d[2] + static_cast<float>(fields.offset_u)) *
             kTextureScale;
    };
    const auto texture_v = [&](const Vec3& d) {
      return (axes.v[0] * d[0] + axes.v[1] * d[1] + axes.v[2] * d[2] + static_cast<float>(fields.offset_v)) *
             kTextureScale;
    };
    std::array<Vec3, 4> positions{};
    DebrisVertex corners[4];
    // positions holds the world corners. Each entry in corners adds texture coordinates taken from
    // that corner's model offset from the first corner.
    for (std::size_t k = 0; k < 4; ++k) {
      positions[k] = polygon_world_vertex(box, polygon, k);
      Vec3 d;
      for (int axis = 0; axis < 3; ++axis) {
        d[axis] = static_cast<float>(polygon.vertices[k][axis] - polygon.vertices[0][axis]);
      }
      corners[k] = DebrisVertex{positions[k], texture_u(d), texture_v(d)};
    }

    Vec3 normal{};
    for (std::size_t k = 0; k < 4; ++k) {
      // Summing the cross products of the four consecutive corner triples gives one normal even
      // for a slightly bent quad. A zero sum marks a degenerate polygon, and that mark is skipped.
      normal = add(normal, cross(sub(positions[k], positions[(k + 1) % 4]),
                                 sub(positions[(k + 1) % 4], positions[(k + 2) % 4])));
    }
    const float length = f32_sqrt(dot(normal, normal));
    if (length == 0.0f) continue;
    normal = Vec3{normal[0] / length, normal[1] / length, normal[2] / length};

    const Vec3 break_point = clamp_into(mark.position, positions);
    Vec3 d;
    // The apex's texture coordinates come from the break point's offset from the box centre and
    // the polygon's first vertex, the same kind of offset the corners use.
    for (int axis = 0; axis < 3; ++axis) {
      d[axis] = break_point[axis] - static_cast<float>(box.box.centre[axis]) -
                static_cast<float>(polygon.vertices[0][axis]);
    }
    const DebrisVertex apex{break_point, texture_u(d), texture_v(d)};

    float floor = kNoFloor;
    find_floor_under_point(box_tree, 0, add(break_point, scale(normal, kFloorProbeOffset)), boxes, floor);

    // Shatter holds a reference to vertices and appends to it directly.
    Shatter shatter(break_point, mark.age, debris_colour(meshes, mark.polygon, mark.age), *layer, normal, floor,
                    vertices);
    // These are four fan triangles, each from the apex to the edge from corner k to corner k + 1.
    for (std::size_t k = 0; k < 4; ++k) shatter.split_edge(apex, corners[k], corners[(k + 1) % 4], 0);
    // A full list ends all marks. A mark that only hit its piece limit lets the next mark go on.
    if (shatter.vertex_list_full()) break;
  }
  // Debris vertices are not shared: each vertex gets its own index, in order, so every three
  // indices form one piece. The 16-bit cast relies on the vertex budget checks in emit.
  for (std::size_t i = first_vertex; i < vertices.size(); ++i) indices.push_back(static_cast<std::uint16_t>(i));
}

}  // namespace vb
