/*
 * Gives a world renderer a new map only when the frame's map number changes, preparing it from the
 * loader's game params, map list and material table.
 */
#include "video_api/world_map_handover.h"

#include <memory>
#include <optional>
#include <utility>

#include "scene/map_drawing_data.h"

namespace vb {

void hand_over_frame_map(WorldRenderer& renderer, std::uint32_t& held, GameDataLoader& loader, ConsoleLog& log,
                         const FrameDescription& frame) {
  // Before any map is handed over, held is 0, so a frame naming map 0 changes nothing.
  if (frame.map_number == held) return;
  held = frame.map_number;
  const std::shared_ptr<const GameParams> params = load_game_params(loader);
  const std::shared_ptr<const MapList> maps = load_map_list(loader);
  const std::shared_ptr<const MaterialTable> materials = load_material_table(loader);
  std::shared_ptr<const MapDrawingData> map;
  if (std::optional<MapDrawingData> prepared =
          prepare_map_drawing({loader, log, *params, *maps, *materials}, frame.map_number)) {
    map = std::make_shared<const MapDrawingData>(std::move(*prepared));
  }
  // When preparation fails, the null pointer still goes over and replaces the previously loaded
  // map.
  renderer.load_map(std::move(map), frame.level_models);
}

}  // namespace vb
