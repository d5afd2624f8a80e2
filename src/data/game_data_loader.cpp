/*
 * Builds the loader and gives each shared table its fetch. Every fetch passes fetch_shared_table
 * the loader's slot for that table, the table's file name, the opening of its failure message, its
 * parser and a maker of an empty default table. The first call for a table reads and parses the
 * resource, or logs the failure and keeps the default. Later calls return that same object from
 * the slot without touching the filesystem or the log again.
 */
#include "data/game_data_loader.h"

#include "data/detail/table_fetch.h"

namespace vb {

std::shared_ptr<GameDataLoader> create_game_data_loader(std::shared_ptr<GameFilesystem> filesystem,
                                                        std::shared_ptr<ConsoleLog> log) {
  // The loader starts with every table slot null and every per-map cache empty; it shares
  // ownership of the filesystem and the log with the caller.
  auto loader = std::make_shared<GameDataLoader>();
  loader->filesystem = std::move(filesystem);
  loader->log = std::move(log);
  return loader;
}

std::shared_ptr<const GameParams> load_game_params(GameDataLoader& loader) {
  // A failed read keeps a default-constructed GameParams, so callers see its member defaults
  // rather than the file's values.
  return detail::fetch_shared_table(loader, loader.game_params, "IC.STD", "Failed to read game params file! Error: ",
                                    parse_game_params, [] { return GameParams{}; });
}

std::shared_ptr<const MapList> load_map_list(GameDataLoader& loader) {
  return detail::fetch_shared_table(loader, loader.map_list, "ICE.STD",
                                    "Failed to read maps description file! Error: ", parse_map_list,
                                    [] { return MapList{}; });
}

std::shared_ptr<const MaterialTable> load_material_table(GameDataLoader& loader) {
  // An unreadable table file leaves an empty MaterialTable in the slot for the rest of the run;
  // the file is not retried on later calls.
  return detail::fetch_shared_table(loader, loader.material_table, "TXTAB.STD",
                                    "Failed to read materials file! Error: ", parse_material_table,
                                    [] { return MaterialTable{}; });
}

std::shared_ptr<const MaterialProperties> load_material_properties(GameDataLoader& loader) {
  return detail::fetch_shared_table(loader, loader.material_properties, "TXMAT.STD",
                                    "Failed to read material properties file! Error: ", parse_material_properties,
                                    [] { return MaterialProperties{}; });
}

// The default has 128 empty sound files and every role -1.
std::shared_ptr<const SoundDescriptions> load_sound_descriptions(GameDataLoader& loader) {
  return detail::fetch_shared_table(loader, loader.sound_descriptions, "GLOS.STD",
                                    "Failed to read sounds description file! Error: ", parse_sound_descriptions,
                                    [] { return SoundDescriptions{}; });
}

std::shared_ptr<const StringTable> load_string_table(GameDataLoader& loader) {
  return detail::fetch_shared_table(loader, loader.string_table, "TEXT.STD",
                                    "Failed to read string table file! Error: ", parse_string_table,
                                    [] { return StringTable{}; });
}

std::shared_ptr<const std::vector<BillboardDescription>> load_billboards(GameDataLoader& loader) {
  // The billboards fetch is the only one here that passes "!" as message_end, so only its failure
  // line ends after the error name with an exclamation mark.
  return detail::fetch_shared_table(loader, loader.billboards, "BLIKI.STD",
                                    "Failed to read billboards description file! Error: ",
                                    parse_billboards_description, [] { return std::vector<BillboardDescription>{}; },
                                    "!");
}

}  // namespace vb
