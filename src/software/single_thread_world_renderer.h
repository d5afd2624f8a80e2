#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "data/console_log.h"
#include "data/game_data_loader.h"
#include "session/settings.h"
#include "software/frame_effects.h"
#include "software/render_scratch.h"
#include "software/renderer_frame_steps.h"
#include "software/software_map_data.h"
#include "software/software_model.h"
#include "software/software_window.h"
#include "software/world_view.h"
#include "video_api/world_renderer.h"

namespace vb {

// The world drawn on the calling thread straight into the window surface, at the surface's size
// of each frame.
class SoftwareSingleThreadWorldRenderer final : public WorldRenderer {
 public:
  SoftwareSingleThreadWorldRenderer(std::shared_ptr<SharedSettings> settings,
                                    std::shared_ptr<SoftwareSystemWindow> window,
                                    std::shared_ptr<GameDataLoader> loader, std::shared_ptr<ConsoleLog> log,
                                    RendererTables tables);

  // Builds the textures, ranges and models of a prepared map; null leaves no map data.
  void load_map(std::shared_ptr<const MapDrawingData> map, std::span<const LevelModelEntry> level_models) override;
  // Without map data nothing is drawn and the statistics are zero. A frame the stop check gives
  // up (asked between models) is left half-drawn in the surface, unshown, and comes back marked
  // given up.
  FrameStatistics draw(const FrameDescription& frame) override;
  // Asked on the calling thread before each model, as the threaded renderer's workers read
  // their give-up flag.
  void set_draw_stop(DrawStop stop) override { stop_ = std::move(stop); }

  const SoftwareMapData* map_data() const { return map_ ? map_->data.get() : nullptr; }
  const SoftwareModelMap& model_map() const { return model_map_; }

 private:
  struct MapBlock {
    std::unique_ptr<SoftwareMapData> data;
    VisibilityPair visibility;
  };

  std::shared_ptr<SharedSettings> settings_;
  std::shared_ptr<SoftwareSystemWindow> window_;
  std::shared_ptr<GameDataLoader> loader_;
  std::shared_ptr<ConsoleLog> log_;
  RendererTables tables_;
  RenderThreadScratch scratch_;
  FrameEffects effects_;
  std::vector<std::uint8_t> caustics_frames_;
  std::optional<MapBlock> map_;
  SoftwareModelMap model_map_;
  DrawStop stop_;
};

}  // namespace vb
