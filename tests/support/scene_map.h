#pragma once

// Header only: it builds the level's trees, so only programs that link the level library use it.

#include <cstdint>
#include <vector>

#include "data/map_geometry.h"
#include "data/map_lit_mesh.h"
#include "game_files/level_builder.h"
#include "game_files/lit_mesh_builder.h"
#include "level/bbox_tree_builders.h"
#include "support/generated_level.h"

namespace vb::test {

// The drawing data of a built map as the renderers hold it: the box and polygon arrays, the lit
// meshes and the two trees.
struct SceneMap {
  std::vector<MapObject> boxes;
  std::vector<MapPolygon> polygons;
  ZmapLam lam;
  PolygonTree polygon_tree;
  MapBoxTree box_tree;
};

// A map's drawing data with a mesh of its own four corners on every polygon, lit with `light`
// (none when `light` is 0). The polygon tree takes the polygons of room boxes, the box tree
// every box.
inline SceneMap scene_map(const LevelBuilder& level, std::uint32_t light = 0x406080) {
  SceneMap map;
  map.boxes = level.objects();
  map.polygons = level.polygons();
  map.lam = level.lam();
  if (light != 0) {
    for (std::uint32_t p = 0; p < map.polygons.size(); ++p) add_polygon_lit_mesh(map.lam, map.polygons, p, light);
  }
  std::vector<std::uint32_t> ids = polygon_tree_ids(level);
  build_polygon_tree(map.polygon_tree, ids, map.boxes, map.polygons);
  std::vector<std::uint16_t> box_ids;
  for (std::size_t i = 0; i < map.boxes.size(); ++i) box_ids.push_back(static_cast<std::uint16_t>(i));
  build_map_box_tree(map.box_tree, box_ids, map.boxes);
  return map;
}

}  // namespace vb::test
