#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game_files/run_command.h"
#include "game_files/temp_dir.h"
#include "session/settings.h"
#include "software/renderer_frame_steps.h"
#include "software/software_model.h"
#include "software/world_subrect.h"
#include "support/software_fixture.h"

// Drawing a frame of a synthetic game without a window: the renderers' steps over a buffer.
namespace vb::test {

// A loaded map of a game and what the renderers keep beside it.
struct LoadedSoftwareMap {
  RendererTables tables;
  std::unique_ptr<SoftwareMapData> data;
  const MaterialBlock* texture_set = nullptr;
  SoftwareModelMap models;
  std::vector<std::uint8_t> caustics = make_caustics_frames();
};

inline LoadedSoftwareMap load_software_map(GameDataLoader& loader, ConsoleLog& log, const FrameDescription& frame) {
  LoadedSoftwareMap map;
  map.tables = load_renderer_tables(loader);
  map.data = load_software_map_data(
      {loader, log, *map.tables.game_params, *map.tables.map_list, *map.tables.material_table}, frame.map_number);
  if (map.data) {
    map.texture_set = &map.data->texture_set;
    build_software_models_and_textures(frame.level_models, *loader.filesystem, log, map.data->textures(), map.models);
  }
  return map;
}

inline LoadedSoftwareMap load_software_map(SoftwareGame& game, const FrameDescription& frame) {
  return load_software_map(*game.loader, *game.log, frame);
}

// A buffer of pixels drawn as the single-thread renderer draws one frame (marks and caustics
// applied first), over the screen or over one rectangle of it.
struct DrawnPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint32_t> pixels;
  FrameStatistics statistics;
};

inline DrawnPicture draw_picture(LoadedSoftwareMap& map, const FrameDescription& frame, const Settings& settings,
                                 std::uint32_t width, std::uint32_t height, std::uint32_t fill = 0) {
  DrawnPicture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.assign(std::size_t{width} * height, fill);
  mark_level_marks(*map.data, frame.level_marks);
  if (settings.r_caustics_enabled && !map.data->caustics.textures.empty()) {
    apply_caustics(frame.time, std::span<std::uint8_t, kCausticsAnimationBytes>(map.caustics), *map.data);
  }
  RenderThreadScratch scratch;
  VisibilityPair visibility{init_cluster_visibility(map.data->room_cluster_bsp),
                            init_cluster_visibility(map.data->room_cluster_bsp)};
  const WorldFrameInputs inputs{settings,  *map.tables.game_params, map.tables.billboards, map.caustics,
                                *map.texture_set, *map.data,        map.models,           frame};
  const ColourView view{width, height, width, picture.pixels.data(), picture.pixels.size()};
  picture.statistics = draw_world_subrect(scratch, inputs, view, SubRectPlacement{0, 0, width, height}, visibility);
  return picture;
}

// The picture as a binary PPM (red, green, blue).
inline std::string ppm_text(std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t>& pixels) {
  std::string text = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  for (const std::uint32_t p : pixels) {
    text += static_cast<char>(p >> 16);
    text += static_cast<char>(p >> 8);
    text += static_cast<char>(p);
  }
  return text;
}

}  // namespace vb::test
