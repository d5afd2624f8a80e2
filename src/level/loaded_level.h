#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/short_file_name.h"
#include "data/map_geometry.h"
#include "data/map_placements.h"
#include "entities/entities_description.h"
#include "level/bbox_tree.h"
#include "level/global_navigation_graph.h"

namespace vb {

// A room object with lights, for the frame preparation: its box with every half extent at
// least 16, the object's index and its first light (low 8 bits).
struct LitObjectBox {
  Box3 box;
  std::uint32_t object = 0;
  std::uint8_t first_light = 0;

  friend bool operator==(const LitObjectBox&, const LitObjectBox&) = default;
};

// An animation file the level's entities use; flag 1 when an actor description with flags 1
// uses it (the software renderer prepares extra texture variants for those).
struct LevelModelEntry {
  ShortFileName file;
  std::uint8_t flag = 0;

  friend bool operator==(const LevelModelEntry&, const LevelModelEntry&) = default;
};

struct SweepPlaneCaches;

// A loaded level: its entity descriptions, map files and trees shared with the loader's
// caches, and what is derived from them for this level alone.
struct LoadedLevel {
  std::uint32_t level_index = 0;
  std::shared_ptr<const EntitiesDescription> entities;
  std::shared_ptr<const ZmapAnt> polygons;
  std::shared_ptr<const ZvoxAnt> map_objects;
  std::shared_ptr<const ZpozAnt> placements;
  std::shared_ptr<const PolygonTree> polygon_tree;
  PolygonTree polygon_1011_tree;  // liquid surfaces, which the polygon tree leaves out
  std::shared_ptr<const MapBoxTree> object_tree;
  std::vector<LitObjectBox> lit_object_boxes;
  std::vector<LevelModelEntry> level_models;
  GlobalNavigationGraph navigation_graph;
  // The planes of the boxes the world sweeps (sweep_plane_caches.h); none until the level start
  // makes them.
  std::shared_ptr<const SweepPlaneCaches> sweep_planes;
};

}  // namespace vb
