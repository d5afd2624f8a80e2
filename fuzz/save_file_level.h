#pragma once

#include <memory>

#include "level/loaded_level.h"

namespace vb::fuzz {

// A small level for the save file's checks: 4 actor descriptions of 2 operations and 100 full
// health (a saved actor may hold no more), 3 tools,
// 6 map objects, 3 trigger boxes and 2 actor placements.
inline LoadedLevel save_file_level() {
  auto entities = std::make_shared<EntitiesDescription>();
  entities->actors.resize(4);
  for (ActorDescription& actor : entities->actors) {
    actor.operations.resize(2);
    actor.health = 100;
  }
  entities->tools.resize(3);
  auto objects = std::make_shared<ZvoxAnt>();
  objects->objects.resize(6);
  objects->trigger_boxes.resize(3);
  auto placements = std::make_shared<ZpozAnt>();
  placements->placements.resize(2);
  LoadedLevel level;
  level.level_index = 1;
  level.entities = entities;
  level.map_objects = objects;
  level.placements = placements;
  return level;
}

}  // namespace vb::fuzz
