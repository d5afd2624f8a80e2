#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "level/bbox_tree.h"
#include "level/bbox_tree_build.h"
#include "level/bbox_tree_builders.h"
#include "level/level_polygons.h"

namespace vb::test {

using Corners = std::array<std::array<int, 3>, 4>;

// A small map for the query tests: each polygon is its own map object (centred at `centre`),
// and the tree is one leaf holding the polygons in the order they were added, unless a test
// builds its own.
struct QueryMap {
  std::vector<MapObject> objects;
  std::vector<MapPolygon> polygons;
  PolygonTree tree;

  std::uint32_t add(const Corners& corners, std::uint16_t texture = 1,
                    std::array<int, 3> centre = {0, 0, 0}) {
    MapObject object;
    object.box.centre = centre;
    object.first_polygon = static_cast<std::uint32_t>(polygons.size());
    object.polygon_count = 1;
    MapPolygon polygon;
    polygon.texture = texture;
    for (std::size_t v = 0; v < 4; ++v) {
      for (std::size_t axis = 0; axis < 3; ++axis) {
        polygon.vertices[v][axis] = static_cast<std::int16_t>(corners[v][axis] - centre[axis]);
      }
    }
    objects.push_back(object);
    polygons.push_back(polygon);
    return static_cast<std::uint32_t>(polygons.size() - 1);
  }

  static std::uint32_t id(std::uint32_t polygon) { return make_polygon_id(polygon, polygon); }

  // A leaf over the given polygons, appended to the tree; returns its node index.
  std::uint32_t leaf(const std::vector<std::uint32_t>& polygon_indices) {
    BBoxTreeNode node;
    node.leaf = 1;
    node.a = static_cast<std::uint32_t>(tree.items.size());
    node.b = static_cast<std::uint32_t>(polygon_indices.size());
    for (std::uint32_t p : polygon_indices) {
      tree.items.push_back(id(p));
      grow_box(node.box, bounds(p));
    }
    tree.nodes.push_back(node);
    return static_cast<std::uint32_t>(tree.nodes.size() - 1);
  }

  // One leaf over every polygon, in the order added.
  void single_leaf_tree() {
    tree = PolygonTree{};
    std::vector<std::uint32_t> all;
    for (std::uint32_t p = 0; p < polygons.size(); ++p) all.push_back(p);
    leaf(all);
  }

  // A root with one leaf per group, the groups in tree order (a chain of inner nodes).
  void grouped_tree(const std::vector<std::vector<std::uint32_t>>& groups) {
    tree = PolygonTree{};
    grouped(groups, 0);
  }

  LevelPolygons view() const { return LevelPolygons{objects, polygons}; }

  Box3 bounds(std::uint32_t p) const { return polygon_bounds(objects, polygons, id(p)); }

 private:
  std::uint32_t grouped(const std::vector<std::vector<std::uint32_t>>& groups, std::size_t first) {
    if (first + 1 == groups.size()) return leaf(groups[first]);
    const std::uint32_t node = static_cast<std::uint32_t>(tree.nodes.size());
    tree.nodes.push_back(BBoxTreeNode{});
    const std::uint32_t left = leaf(groups[first]);
    const std::uint32_t right = grouped(groups, first + 1);
    BBoxTreeNode& inner = tree.nodes[node];
    inner.a = left;
    inner.b = right;
    inner.box = tree.nodes[left].box;
    grow_box(inner.box, tree.nodes[right].box);
    return node;
  }
};

// An axis-aligned floor rectangle at height z whose normal points up (-z).
inline Corners floor_up(int x0, int y0, int x1, int y1, int z) {
  return Corners{{{x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}}};
}

// A wall at x across y0..y1 and z0..z1.
inline Corners wall_x(int x, int y0, int y1, int z0, int z1) {
  return Corners{{{x, y0, z0}, {x, y1, z0}, {x, y1, z1}, {x, y0, z1}}};
}

}  // namespace vb::test
