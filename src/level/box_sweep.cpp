#include "level/box_sweep.h"

#include <algorithm>
#include <utility>

#include "level/detail/polygon_tree_walk.h"
#include "common/vec3.h"
#include "level/ray_queries.h"

namespace vb {

using namespace vector_math;

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The unit normals -x, +x, -y, +y, -z, +z.
constexpr Vec3 kFaceNormals[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};

struct BoxEdge {
  int face_a;
  int face_b;
  int corner;
};
// The twelve edges of the reflected box, as two faces and a corner on the edge.
constexpr BoxEdge kBoxEdges[12] = {{4, 2, 0}, {4, 3, 2}, {5, 2, 4}, {5, 3, 6}, {0, 4, 0}, {1, 4, 1},
                                   {0, 5, 4}, {1, 5, 5}, {0, 2, 0}, {0, 3, 2}, {1, 2, 1}, {1, 3, 3}};

// The polygon edges p -> q, as vertex pairs.
constexpr int kPolygonEdges[4][2] = {{3, 0}, {0, 1}, {1, 2}, {2, 3}};

Vec3 plane_normal(const std::array<float, 4>& plane) { return Vec3{plane[0], plane[1], plane[2]}; }

float plane_value(const std::array<float, 4>& plane, const Vec3& p) {
  return dot(plane_normal(plane), p) + plane[3];
}

// The box corners mirrored through the reference point: the box is swept over the polygon by
// adding them to the polygon's points.
std::array<Vec3, 8> reflected_corners(const Box3& box) {
  std::array<Vec3, 8> corners{};
  for (std::size_t i = 0; i < 8; ++i) {
    corners[i] = Vec3{-((i & 1) != 0 ? box.min_x : box.max_x), -((i & 2) != 0 ? box.min_y : box.max_y),
                      -((i & 4) != 0 ? box.min_z : box.max_z)};
  }
  return corners;
}

// A push out of a volume the box started in, through `plane`, at the end position; kept when it
// is the first or strictly shorter than the one kept.
void offer_push(const std::array<float, 4>& plane, const Vec3& end, SweepContact& contact) {
  const float value = plane_value(plane, end);
  if (!(value < 0)) return;
  const Vec3 normal = plane_normal(plane);
  const Vec3 push = scale(normal, -value / dot(normal, normal));
  if (!contact.has_push || dot(contact.push, contact.push) > dot(push, push)) {
    contact.has_push = true;
    contact.push = push;
  }
}

void sweep_entity_box(const EntityBox& entity, std::uint16_t index, const Box3& box, const Vec3& start,
                      const Vec3& displacement, SweepContact& contact) {
  const Box3 expanded{entity.min[0] - box.max_x, entity.min[1] - box.max_y, entity.min[2] - box.max_z,
                      entity.max[0] - box.min_x, entity.max[1] - box.min_y, entity.max[2] - box.min_z};
  const RayBoxHit hit = ray_box_intersect(start, displacement, expanded);
  if (!hit.hit) return;
  if (hit.entry >= 0) {
    if (hit.entry < contact.fraction) {
      contact.fraction = hit.entry;
      contact.normal = hit.entry_normal;
      contact.polygon = kNoContactIndex;
      contact.entity_box = index;
    }
    return;
  }
  if (!(hit.exit > 0)) return;
  const Vec3 end = add(start, displacement);
  const std::array<float, 4> faces[6] = {
      {-1, 0, 0, expanded.min_x}, {1, 0, 0, -expanded.max_x}, {0, -1, 0, expanded.min_y},
      {0, 1, 0, -expanded.max_y}, {0, 0, -1, expanded.min_z}, {0, 0, 1, -expanded.max_z}};
  for (const auto& face : faces) offer_push(face, end, contact);
}

}  // namespace

void build_obstacle_planes(const PolygonVertices& v, const Box3& box, ObstaclePlanes& out) {
  out.count = 0;
  out.face_mask = 0;

  static constexpr int kNormalTriples[4][3] = {{1, 2, 3}, {0, 2, 3}, {0, 1, 3}, {0, 1, 2}};
  Vec3 normal{};
  bool found = false;
  for (const auto& triple : kNormalTriples) {
    const Vec3& a = v[triple[0]];
    const Vec3& b = v[triple[1]];
    const Vec3& c = v[triple[2]];
    if (a != b && b != c) {
      normal = cross(sub(b, a), sub(c, b));
      found = true;
      break;
    }
  }
  if (!found || is_zero(normal)) return;

  Vec3 low = v[0];
  Vec3 high = v[0];
  for (std::size_t i = 1; i < 4; ++i) {
    for (std::size_t axis = 0; axis < 3; ++axis) {
      low[axis] = std::min(low[axis], v[i][axis]);
      high[axis] = std::max(high[axis], v[i][axis]);
    }
  }
  const auto append = [&out](const Vec3& n, float offset) {
    out.planes[out.count++] = {n[0], n[1], n[2], offset};
  };
  append(kFaceNormals[0], low[0] - box.max_x);
  append(kFaceNormals[1], box.min_x - high[0]);
  append(kFaceNormals[2], low[1] - box.max_y);
  append(kFaceNormals[3], box.min_y - high[1]);
  append(kFaceNormals[4], low[2] - box.max_z);
  append(kFaceNormals[5], box.min_z - high[2]);

  const std::array<Vec3, 8> corners = reflected_corners(box);
  if (normal[0] == 0 && normal[1] == 0) {
    out.face_mask = normal[2] >= 0 ? 1u << 5 : 1u << 4;
  } else if (normal[0] == 0 && normal[2] == 0) {
    out.face_mask = normal[1] >= 0 ? 1u << 3 : 1u << 2;
  } else if (normal[1] == 0 && normal[2] == 0) {
    out.face_mask = normal[0] >= 0 ? 1u << 1 : 1u << 0;
  } else {
    // An oblique polygon: its own plane pushed out by the box, on both sides.
    float reach_front = dot(normal, corners[0]);
    float reach_back = -dot(normal, corners[0]);
    for (std::size_t i = 1; i < 8; ++i) {
      reach_front = std::max(reach_front, dot(normal, corners[i]));
      reach_back = std::max(reach_back, -dot(normal, corners[i]));
    }
    const float at_v0 = dot(normal, v[0]);
    append(normal, -reach_front - at_v0);
    append(negate(normal), -reach_back + at_v0);
    out.face_mask = 1u << 6;
  }

  // Planes through a box edge and a polygon edge, where the two meet on the volume's outline.
  for (const BoxEdge& edge : kBoxEdges) {
    Vec3 direction = cross(kFaceNormals[edge.face_a], kFaceNormals[edge.face_b]);
    const float side = dot(normal, direction);
    if (side == 0) continue;
    Vec3 first = kFaceNormals[edge.face_a];
    Vec3 second = kFaceNormals[edge.face_b];
    if (side > 0) {
      direction = negate(direction);
      std::swap(first, second);
    }
    for (const auto& polygon_edge : kPolygonEdges) {
      const Vec3& p = v[polygon_edge[0]];
      const Vec3& q = v[polygon_edge[1]];
      const Vec3 c = cross(direction, sub(q, p));
      if (is_zero(c)) continue;
      if (dot(direction, cross(c, first)) < 0 && dot(direction, cross(c, second)) > 0) {
        append(c, -dot(c, add(p, corners[edge.corner])));
        if (out.count == kMaxObstaclePlanes) return;
      }
    }
  }
}

void ray_convex_volume_test(const Vec3& start, const Vec3& displacement, std::uint16_t polygon,
                            const PolygonVertices& vertices, ObstaclePlanes& planes,
                            SweepContact& contact, const Box3& box) {
  build_obstacle_planes(vertices, box, planes);
  if (planes.count <= 3) return;
  float entry = -kInfinity;
  float exit = kInfinity;
  bool has_entry = false;
  bool has_exit = false;
  Vec3 entry_normal{};
  const std::uint32_t count = std::min(planes.count, kMaxObstaclePlanes);
  for (std::uint32_t i = 0; i < count; ++i) {
    const Vec3 normal = plane_normal(planes.planes[i]);
    const float den = dot(normal, displacement);
    const float dist = plane_value(planes.planes[i], start);
    if (den > 0) {
      has_exit = true;
      exit = std::min(exit, -dist / den);
    } else if (den < 0) {
      has_entry = true;
      const float t = -dist / den;
      if (t > entry) {
        entry = t;
        entry_normal = normal;
      }
    } else if (den == 0 && dist >= 0) {
      return;  // runs along the outside of this plane
    }
  }
  if (!has_entry || !has_exit || entry > exit) return;
  if (entry >= 0) {
    if (entry < contact.fraction) {
      contact.fraction = entry;
      contact.normal = entry_normal;
      contact.polygon = polygon;
    }
    return;
  }
  if (exit <= 0) return;  // the volume lies behind the start
  const Vec3 end = add(start, displacement);
  for (std::uint32_t i = 0; i < count; ++i) {
    if ((planes.face_mask >> i & 1u) != 0) offer_push(planes.planes[i], end, contact);
  }
}

void box_overlaps_level(const PolygonTree& tree, std::uint32_t node, const Box3& query_bounds,
                        const Box3& box, const Vec3& point, const LevelPolygons& map,
                        ObstaclePlanes& planes, bool& overlaps) {
  const auto enter = [&](const Box3& node_box) { return !boxes_separated(node_box, query_bounds); };
  const auto visit = [&](std::uint32_t object, std::uint32_t polygon) {
    build_obstacle_planes(map_polygon_vertices(map.map_objects[object], map.polygons[polygon]), box, planes);
    if (planes.count < 4) return;
    const std::uint32_t count = std::min(planes.count, kMaxObstaclePlanes);
    for (std::uint32_t i = 0; i < count; ++i) {
      if (!(plane_value(planes.planes[i], point) < 0)) return;
    }
    overlaps = true;
  };
  detail::walk_polygon_tree(tree, node, map, enter, visit);
}

void box_tree_box_test(const PolygonTree& tree, std::uint32_t node, const Box3& sweep_bounds,
                       const Box3& box, const Vec3& start, const Vec3& displacement,
                       const LevelPolygons& map, const DisabledPolygonMask& disabled,
                       ObstaclePlanes& planes, SweepContact& contact) {
  const auto enter = [&](const Box3& node_box) { return !boxes_separated(node_box, sweep_bounds); };
  const auto visit = [&](std::uint32_t object, std::uint32_t polygon) {
    const MapPolygon& record = map.polygons[polygon];
    if (record.texture == kPaneTexture && polygon_disabled(disabled, polygon)) return;
    ray_convex_volume_test(start, displacement, static_cast<std::uint16_t>(polygon),
                           map_polygon_vertices(map.map_objects[object], record), planes, contact, box);
  };
  detail::walk_polygon_tree(tree, node, map, enter, visit);
}

SweepContact sweep_box_contacts(const PolygonTree& polygon_tree, const LevelPolygons& map,
                                const DisabledPolygonMask& disabled,
                                std::span<const MovingObjectBox> moving_objects,
                                std::span<const EntityBox> entity_boxes, const Box3& box,
                                const Vec3& start, const Vec3& displacement) {
  SweepContact contact;
  if (dot(displacement, displacement) == 0) return contact;

  const Vec3 end = add(start, displacement);
  const Box3 sweep_bounds{std::min(start[0], end[0]) + box.min_x, std::min(start[1], end[1]) + box.min_y,
                          std::min(start[2], end[2]) + box.min_z, std::max(start[0], end[0]) + box.max_x,
                          std::max(start[1], end[1]) + box.max_y, std::max(start[2], end[2]) + box.max_z};
  ObstaclePlanes planes;
  box_tree_box_test(polygon_tree, 0, sweep_bounds, box, start, displacement, map, disabled, planes, contact);

  for (const MovingObjectBox& moving : moving_objects) {
    const Box3 moving_box = make_box(moving.min, moving.max);
    if (boxes_separated(moving_box, sweep_bounds) || moving.map_object >= map.map_objects.size()) continue;
    const Vec3 centre = box_centre(moving_box);
    const ObjectPolygons range = object_polygons(map.map_objects[moving.map_object], map.polygons.size());
    for (std::uint32_t polygon = range.first; polygon < range.end; ++polygon) {
      ray_convex_volume_test(start, displacement, static_cast<std::uint16_t>(polygon),
                             polygon_vertices_around(centre, map.polygons[polygon]), planes, contact, box);
    }
  }

  for (std::size_t i = 0; i < entity_boxes.size(); ++i) {
    const EntityBox& entity = entity_boxes[i];
    if (boxes_separated(make_box(entity.min, entity.max), sweep_bounds)) continue;
    sweep_entity_box(entity, static_cast<std::uint16_t>(i), box, start, displacement, contact);
  }
  return contact;
}

SweepContact sweep_box_contacts(const LoadedLevel& level, const DisabledPolygonMask& disabled,
                                std::span<const MovingObjectBox> moving_objects,
                                std::span<const EntityBox> entity_boxes, const Box3& box,
                                const Vec3& start, const Vec3& displacement) {
  return sweep_box_contacts(level_polygon_tree(level), level_polygons(level), disabled, moving_objects, entity_boxes,
                            box, start, displacement);
}

}  // namespace vb
