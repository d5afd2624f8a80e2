/*
 * Builds the shared resource block by fetching each of the six tables from the loader, in the
 * order the fields are declared.
 */
#include "data/game_resources.h"

namespace vb {

GameResources load_game_resources(GameDataLoader& loader) {
  return GameResources{
      .game_params = load_game_params(loader),
      .map_list = load_map_list(loader),
      .material_table = load_material_table(loader),
      .material_properties = load_material_properties(loader),
      .sound_descriptions = load_sound_descriptions(loader),
      .string_table = load_string_table(loader),
  };
}

}  // namespace vb
