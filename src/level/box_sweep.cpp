#include "level/box_sweep.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/box_separation.h"
#include "level/detail/polygon_tree_walk.h"
#include "level/entity_box_index.h"
#include "common/vec3.h"
#include "level/ray_queries.h"
#include "level/sweep_plane_caches.h"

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

// The segment test of ray_convex_volume_test over planes already built (more than 3 of them).
// With `axis_first` (the planes start with the six axis planes, and the start and displacement
// are finite) those six are computed without the zero terms of the general dot products, which
// gives the same values; only a plane value that is exactly zero might then differ in the sign
// of that zero, so where one can arise the general product is taken.
void ray_planes_test(const Vec3& start, const Vec3& displacement, std::uint16_t polygon,
                     const std::array<float, 4>* planes, std::uint32_t count, std::uint32_t face_mask,
                     bool axis_first, SweepContact& contact) {
  float entry = -kInfinity;
  float exit = kInfinity;
  bool has_entry = false;
  bool has_exit = false;
  Vec3 entry_normal{};
  // Takes one plane; false when the segment misses the volume.
  const auto take = [&](const std::array<float, 4>& plane, float den, float dist) {
    if (den > 0) {
      has_exit = true;
      exit = std::min(exit, -dist / den);
    } else if (den < 0) {
      has_entry = true;
      const float t = -dist / den;
      if (t > entry) {
        entry = t;
        entry_normal = plane_normal(plane);
      }
    } else if (den == 0 && dist >= 0) {
      return false;  // runs along the outside of this plane
    }
    // The entry only grows and the exit only shrinks: once they cross, the segment misses.
    return !(entry > exit);
  };
  std::uint32_t first_general = 0;
  if (axis_first) {
    for (std::uint32_t i = 0; i < 6; ++i) {
      // Plane 2k faces -axis k, plane 2k + 1 faces +axis k.
      const std::size_t axis = i / 2;
      const float offset = planes[i][3];
      if (start[axis] == 0 && offset == 0) break;
      const bool plus = (i & 1) != 0;
      if (!take(planes[i], plus ? displacement[axis] : -displacement[axis], (plus ? start[axis] : -start[axis]) + offset)) {
        return;
      }
      first_general = i + 1;
    }
  }
  for (std::uint32_t i = first_general; i < count; ++i) {
    if (!take(planes[i], dot(plane_normal(planes[i]), displacement), plane_value(planes[i], start))) return;
  }
  if (!has_entry || !has_exit) return;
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
    if ((face_mask >> i & 1u) != 0) offer_push(planes[i], end, contact);
  }
}

// The quick tests of the cached queries, four entries at a time over the cache's rows of axis
// plane offsets. The axis planes' values are those of the general loop computed without its zero
// terms, which a finite point, start and displacement leave exact, so the tests decide as the
// loops would. The query's own numbers are spread over the lanes once, for all its leaves.
class AxisPlaneTests {
 public:
  AxisPlaneTests(const PolygonPlaneCache& cache, const Vec3& point, const Vec3& displacement = Vec3{})
      : cache_(cache) {
    for (std::size_t axis = 0; axis < 3; ++axis) {
      plus_[axis] = _mm_set1_ps(point[axis]);
      minus_[axis] = _mm_set1_ps(-point[axis]);
      step_[axis] = _mm_set1_ps(displacement[axis]);
      step_sign_[axis] = displacement[axis] > 0 ? 1 : (displacement[axis] < 0 ? -1 : 0);
    }
  }

  // Bit j set when entry first + j would leave the contact alone on account of its axis planes
  // (ray_planes_test, with the point as the start): a plane the segment runs outside of, entry
  // and exit crossed, or the exit behind the start. Since the entry only grows and the exit only
  // shrinks, the order in which the planes are taken does not matter.
  int sweep_misses(std::size_t first) const {
    __m128 entry = _mm_set1_ps(-kInfinity);
    __m128 exit = _mm_set1_ps(kInfinity);
    __m128 miss = _mm_setzero_ps();
    const __m128 zero = _mm_setzero_ps();
    const __m128 sign = _mm_set1_ps(-0.0f);
    for (std::size_t axis = 0; axis < 3; ++axis) {
      const __m128 below = _mm_add_ps(minus_[axis], row(first, 2 * axis));     // facing -axis
      const __m128 above = _mm_add_ps(plus_[axis], row(first, 2 * axis + 1));  // facing +axis
      if (step_sign_[axis] == 0) {
        miss = _mm_or_ps(miss, _mm_or_ps(_mm_cmpge_ps(below, zero), _mm_cmpge_ps(above, zero)));
        continue;
      }
      // The loop's -value / (n . d): (-below) / (-d) for the plane facing -axis, which has the
      // bits of below / d, and (-above) / d for the other.
      const __m128 t_below = _mm_div_ps(below, step_[axis]);
      const __m128 t_above = _mm_div_ps(_mm_xor_ps(above, sign), step_[axis]);
      if (step_sign_[axis] > 0) {
        entry = _mm_max_ps(entry, t_below);
        exit = _mm_min_ps(exit, t_above);
      } else {
        exit = _mm_min_ps(exit, t_below);
        entry = _mm_max_ps(entry, t_above);
      }
    }
    miss = _mm_or_ps(miss, _mm_or_ps(_mm_cmpgt_ps(entry, exit), _mm_cmplt_ps(exit, zero)));
    return _mm_movemask_ps(miss);
  }

  // Bit j set when the point lies outside the box of entry first + j (some axis plane's value is
  // not below 0), so that it cannot be inside the volume.
  int point_outside(std::size_t first) const {
    __m128 outside = _mm_setzero_ps();
    const __m128 zero = _mm_setzero_ps();
    for (std::size_t axis = 0; axis < 3; ++axis) {
      const __m128 below = _mm_add_ps(minus_[axis], row(first, 2 * axis));
      const __m128 above = _mm_add_ps(plus_[axis], row(first, 2 * axis + 1));
      outside = _mm_or_ps(outside, _mm_or_ps(_mm_cmpnlt_ps(below, zero), _mm_cmpnlt_ps(above, zero)));
    }
    return _mm_movemask_ps(outside);
  }

 private:
  __m128 row(std::size_t first, std::size_t plane) const {
    return _mm_loadu_ps(cache_.axis_offsets.data() + plane * cache_.axis_row + first);
  }

  const PolygonPlaneCache& cache_;
  __m128 plus_[3];
  __m128 minus_[3];
  __m128 step_[3];
  int step_sign_[3];
};

bool finite_vector(const Vec3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// Whether the point lies inside the volume of these planes (at least 4 of them).
bool inside_planes(const std::array<float, 4>* planes, std::uint32_t count, const Vec3& point) {
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!(plane_value(planes[i], point) < 0)) return false;
  }
  return true;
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
  ray_planes_test(start, displacement, polygon, planes.planes.data(), std::min(planes.count, kMaxObstaclePlanes),
                  planes.face_mask, false, contact);
}

void box_overlaps_level(const PolygonTree& tree, std::uint32_t node, const Box3& query_bounds,
                        const Box3& box, const Vec3& point, const LevelPolygons& map,
                        ObstaclePlanes& planes, bool& overlaps) {
  const SeparatedFrom separated(query_bounds);
  const auto enter = [&](const Box3& node_box) { return !separated(node_box); };
  const auto visit = [&](std::uint32_t object, std::uint32_t polygon) {
    build_obstacle_planes(map_polygon_vertices(map.map_objects[object], map.polygons[polygon]), box, planes);
    if (planes.count < 4) return;
    if (inside_planes(planes.planes.data(), std::min(planes.count, kMaxObstaclePlanes), point)) overlaps = true;
  };
  detail::walk_polygon_tree(tree, node, map, enter, visit);
}

void box_tree_box_test(const PolygonTree& tree, std::uint32_t node, const Box3& sweep_bounds,
                       const Box3& box, const Vec3& start, const Vec3& displacement,
                       const LevelPolygons& map, const DisabledPolygonMask& disabled,
                       ObstaclePlanes& planes, SweepContact& contact) {
  const SeparatedFrom separated(sweep_bounds);
  const auto enter = [&](const Box3& node_box) { return !separated(node_box); };
  const auto visit = [&](std::uint32_t object, std::uint32_t polygon) {
    const MapPolygon& record = map.polygons[polygon];
    if (record.texture == kPaneTexture && polygon_disabled(disabled, polygon)) return;
    ray_convex_volume_test(start, displacement, static_cast<std::uint16_t>(polygon),
                           map_polygon_vertices(map.map_objects[object], record), planes, contact, box);
  };
  detail::walk_polygon_tree(tree, node, map, enter, visit);
}

PolygonPlaneCache build_polygon_plane_cache(const PolygonTree& tree, const LevelPolygons& map, const Box3& box) {
  PolygonPlaneCache cache;
  cache.box = box;
  const std::size_t count = tree.items.size();
  cache.entries.resize(count);
  cache.axis_row = count + kAxisRowSpare;
  cache.axis_offsets.assign(6 * cache.axis_row, kInfinity);
  cache.nested_boxes = polygon_tree_boxes_nested(tree);
  ObstaclePlanes scratch;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t object = tree.items[i] >> 16;
    const std::uint32_t polygon = tree.items[i] & 0xffffu;
    if (object >= map.map_objects.size() || polygon >= map.polygons.size()) continue;
    CachedPolygonPlanes& entry = cache.entries[i];
    build_obstacle_planes(map_polygon_vertices(map.map_objects[object], map.polygons[polygon]), box, scratch);
    // Fewer than 6 planes means none (the six box planes come first), as the queries treat it.
    if (scratch.count < 6) continue;
    entry.first_plane = static_cast<std::uint32_t>(cache.planes.size());
    entry.count = static_cast<std::uint8_t>(std::min(scratch.count, kMaxObstaclePlanes));
    entry.pane = map.polygons[polygon].texture == kPaneTexture ? 1 : 0;
    entry.polygon = static_cast<std::uint16_t>(polygon);
    entry.face_mask = scratch.face_mask;
    cache.planes.insert(cache.planes.end(), scratch.planes.begin(), scratch.planes.begin() + entry.count);
    for (std::size_t k = 0; k < 6; ++k) cache.axis_offsets[k * cache.axis_row + i] = scratch.planes[k][3];
  }
  return cache;
}

namespace {

// Runs `test(entry index)` for each entry of [first, end) that `quick_misses(group)` (a bit per
// entry of the group of four from `group`) leaves, in order; without quick tests, for each entry
// that has planes.
template <class QuickMisses, class Test>
void test_leaf_entries(const PolygonPlaneCache& cache, std::size_t first, std::size_t end, bool quick,
                       QuickMisses&& quick_misses, Test&& test) {
  end = std::min(end, cache.entries.size());
  if (!quick) {
    for (std::size_t i = first; i < end; ++i) {
      if (cache.entries[i].count != 0) test(i);
    }
    return;
  }
  for (std::size_t group = first; group < end; group += 4) {
    const unsigned lanes = end - group >= 4 ? 0xfu : (1u << (end - group)) - 1;
    // Entries without planes have rows of +infinity, which every quick test misses.
    unsigned left = ~static_cast<unsigned>(quick_misses(group)) & lanes;
    while (left != 0) {
      test(group + static_cast<std::size_t>(__builtin_ctz(left)));
      left &= left - 1;
    }
  }
}

}  // namespace

// Walks the tree for the query, through the caller's nearby leaves when it has them.
template <class VisitLeaf>
void walk_cached_leaves(const PolygonTree& tree, const PolygonPlaneCache& cache, NearbyPolygonLeaves* nearby,
                        const Box3& query, VisitLeaf&& visit_leaf) {
  if (nearby != nullptr && cache.nested_boxes && &nearby->tree() == &tree) {
    nearby->walk(query, visit_leaf);
    return;
  }
  const SeparatedFrom separated(query);
  const auto enter = [&](const Box3& node_box) { return !separated(node_box); };
  detail::walk_polygon_tree_leaves(tree, 0, enter, visit_leaf);
}

void box_overlaps_level(const PolygonTree& tree, const PolygonPlaneCache& cache, const Box3& query_bounds,
                        const Vec3& point, bool& overlaps, NearbyPolygonLeaves* nearby) {
  const bool quick = finite_vector(point);
  const AxisPlaneTests tests(cache, point);
  const auto visit_leaf = [&](const Box3&, std::size_t first, std::size_t end) {
    test_leaf_entries(
        cache, first, end, quick, [&](std::size_t group) { return tests.point_outside(group); },
        [&](std::size_t i) {
          const CachedPolygonPlanes& entry = cache.entries[i];
          if (inside_planes(cache.planes.data() + entry.first_plane, entry.count, point)) overlaps = true;
        });
  };
  walk_cached_leaves(tree, cache, nearby, query_bounds, visit_leaf);
}

void box_tree_box_test(const PolygonTree& tree, const PolygonPlaneCache& cache, const Box3& sweep_bounds,
                       const Vec3& start, const Vec3& displacement, const DisabledPolygonMask& disabled,
                       SweepContact& contact, NearbyPolygonLeaves* nearby) {
  const bool quick = finite_vector(start) && finite_vector(displacement);
  const AxisPlaneTests tests(cache, start, displacement);
  const auto visit_leaf = [&](const Box3&, std::size_t first, std::size_t end) {
    test_leaf_entries(
        cache, first, end, quick,
        [&](std::size_t group) { return tests.sweep_misses(group); },
        [&](std::size_t i) {
          const CachedPolygonPlanes& entry = cache.entries[i];
          if (entry.pane != 0 && polygon_disabled(disabled, entry.polygon)) return;
          ray_planes_test(start, displacement, entry.polygon, cache.planes.data() + entry.first_plane, entry.count,
                          entry.face_mask, quick, contact);
        });
  };
  walk_cached_leaves(tree, cache, nearby, sweep_bounds, visit_leaf);
}

namespace {

// The polygons of the moved map objects, placed around their boxes' centres.
void sweep_moving_objects(const LevelPolygons& map, std::span<const MovingObjectBox> moving_objects, const Box3& box,
                          const Vec3& start, const Vec3& displacement, const Box3& sweep_bounds,
                          SweepContact& contact) {
  ObstaclePlanes planes;
  const SeparatedFrom separated(sweep_bounds);
  for (const MovingObjectBox& moving : moving_objects) {
    const Box3 moving_box = make_box(moving.min, moving.max);
    if (separated(moving_box) || moving.map_object >= map.map_objects.size()) continue;
    const Vec3 centre = box_centre(moving_box);
    const ObjectPolygons range = object_polygons(map.map_objects[moving.map_object], map.polygons.size());
    for (std::uint32_t polygon = range.first; polygon < range.end; ++polygon) {
      ray_convex_volume_test(start, displacement, static_cast<std::uint16_t>(polygon),
                             polygon_vertices_around(centre, map.polygons[polygon]), planes, contact, box);
    }
  }
}

// Sweeps the box against the map polygons with `sweep_map(sweep_bounds, contact)`, then against
// the moving objects and the entity boxes.
template <class SweepMap>
SweepContact sweep_contacts(const LevelPolygons& map, std::span<const MovingObjectBox> moving_objects,
                            std::span<const EntityBox> entity_boxes, const EntityBoxIndex* entity_index,
                            const Box3& box, const Vec3& start, const Vec3& displacement, SweepMap&& sweep_map) {
  SweepContact contact;
  if (dot(displacement, displacement) == 0) return contact;

  const Vec3 end = add(start, displacement);
  const Box3 sweep_bounds{std::min(start[0], end[0]) + box.min_x, std::min(start[1], end[1]) + box.min_y,
                          std::min(start[2], end[2]) + box.min_z, std::max(start[0], end[0]) + box.max_x,
                          std::max(start[1], end[1]) + box.max_y, std::max(start[2], end[2]) + box.max_z};
  sweep_map(sweep_bounds, contact);

  if (!moving_objects.empty()) {
    sweep_moving_objects(map, moving_objects, box, start, displacement, sweep_bounds, contact);
  }

  // In ascending index order either way, so that equal fractions go to the same box.
  const SeparatedFrom separated(sweep_bounds);
  const auto test = [&](std::uint32_t i) {
    const EntityBox& entity = entity_boxes[i];
    if (separated(entity.min, entity.max)) return;
    sweep_entity_box(entity, static_cast<std::uint16_t>(i), box, start, displacement, contact);
  };
  if (entity_index != nullptr) {
    entity_index->for_each_candidate(entity_boxes, sweep_bounds, test);
  } else {
    for (std::uint32_t i = 0; i < entity_boxes.size(); ++i) test(i);
  }
  return contact;
}

}  // namespace

SweepContact sweep_box_contacts(const PolygonTree& polygon_tree, const LevelPolygons& map,
                                const DisabledPolygonMask& disabled,
                                std::span<const MovingObjectBox> moving_objects,
                                std::span<const EntityBox> entity_boxes, const Box3& box,
                                const Vec3& start, const Vec3& displacement, const EntityBoxIndex* entity_index) {
  return sweep_contacts(map, moving_objects, entity_boxes, entity_index, box, start, displacement,
                        [&](const Box3& sweep_bounds, SweepContact& contact) {
                          ObstaclePlanes planes;
                          box_tree_box_test(polygon_tree, 0, sweep_bounds, box, start, displacement, map, disabled,
                                            planes, contact);
                        });
}

SweepContact sweep_box_contacts(const PolygonTree& polygon_tree, const PolygonPlaneCache& cache,
                                const LevelPolygons& map, const DisabledPolygonMask& disabled,
                                std::span<const MovingObjectBox> moving_objects,
                                std::span<const EntityBox> entity_boxes, const Vec3& start,
                                const Vec3& displacement, NearbyPolygonLeaves* nearby,
                                const EntityBoxIndex* entity_index) {
  return sweep_contacts(map, moving_objects, entity_boxes, entity_index, cache.box, start, displacement,
                        [&](const Box3& sweep_bounds, SweepContact& contact) {
                          box_tree_box_test(polygon_tree, cache, sweep_bounds, start, displacement, disabled, contact,
                                            nearby);
                        });
}

SweepContact sweep_box_contacts(const LoadedLevel& level, const DisabledPolygonMask& disabled,
                                std::span<const MovingObjectBox> moving_objects,
                                std::span<const EntityBox> entity_boxes, const Box3& box,
                                const Vec3& start, const Vec3& displacement) {
  if (const PolygonPlaneCache* cache = level_plane_cache(level, box)) {
    return sweep_box_contacts(level_polygon_tree(level), *cache, level_polygons(level), disabled, moving_objects,
                              entity_boxes, start, displacement);
  }
  return sweep_box_contacts(level_polygon_tree(level), level_polygons(level), disabled, moving_objects, entity_boxes,
                            box, start, displacement);
}

}  // namespace vb
