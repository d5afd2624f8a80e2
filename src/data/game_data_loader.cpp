#include "data/game_data_loader.h"

#include "data/detail/table_fetch.h"

namespace vb {

std::shared_ptr<GameDataLoader> create_game_data_loader(std::shared_ptr<GameFilesystem> filesystem,
                                                        std::shared_ptr<ConsoleLog> log) {
  auto loader = std::make_shared<GameDataLoader>();
  loader->filesystem = std::move(filesystem);
  loader->log = std::move(log);
  return loader;
}

std::shared_ptr<const MapList> load_map_list(GameDataLoader& loader) {
  return detail::fetch_shared_table(loader, loader.map_list, "ICE.STD",
                                    "Failed to read maps description file! Error: ", parse_map_list,
                                    [] { return MapList{}; });
}

}  // namespace vb
