/*
 * Draws the world on the calling thread. load_map builds the map's software data, a pair of
 * visibility states and the level models. Each frame, draw first marks the level marks and
 * animates the caustics, and then draws the whole surface as a single subrect with the renderer's
 * one scratch and effects set. The result is marked given up when the stop check gave up.
 */
#include "software/single_thread_world_renderer.h"

#include "software/world_subrect.h"

namespace vb {

SoftwareSingleThreadWorldRenderer::SoftwareSingleThreadWorldRenderer(std::shared_ptr<SharedSettings> settings,
                                                                     std::shared_ptr<SoftwareSystemWindow> window,
                                                                     std::shared_ptr<GameDataLoader> loader,
                                                                     std::shared_ptr<ConsoleLog> log,
                                                                     RendererTables tables)
    : settings_(std::move(settings)),
      window_(std::move(window)),
      loader_(std::move(loader)),
      log_(std::move(log)),
      tables_(std::move(tables)),
      caustics_frames_(make_caustics_frames()) {
  reserve_render_thread_scratch(scratch_);
  reserve_frame_effects(effects_);
}

void SoftwareSingleThreadWorldRenderer::load_map(std::shared_ptr<const MapDrawingData> map,
                                                 std::span<const LevelModelEntry> level_models) {
  // The old map is destroyed before the new one is built, so the two are never held at once, and a
  // null map leaves none.
  map_.reset();
  if (map == nullptr) return;
  std::unique_ptr<SoftwareMapData> data = build_software_map_data(*map, *loader_->filesystem, *log_);
  VisibilityPair visibility{init_cluster_visibility(data->room_cluster_bsp),
                            init_cluster_visibility(data->room_cluster_bsp)};
  map_.emplace(MapBlock{std::move(data), std::move(visibility)});
  // The models take the map's textures without the zero substitute, so they are built after the
  // map data.
  build_software_models_and_textures(level_models, *loader_->filesystem, *log_, map_->data->textures(), model_map_);
}

FrameStatistics SoftwareSingleThreadWorldRenderer::draw(const FrameDescription& frame) {
  if (!map_) return FrameStatistics{};
  SoftwareMapData& data = *map_->data;
  mark_level_marks(data, frame.level_marks);
  // The settings are copied once, so every step of the frame reads the same values.
  const Settings settings = *settings_->borrow();
  // The marks and the caustics are updated even when no surface is drawn below.
  if (settings.r_caustics_enabled && !data.caustics.textures.empty()) {
    apply_caustics(frame.time, std::span<std::uint8_t, kCausticsAnimationBytes>(caustics_frames_), data);
  }
  const std::optional<SurfacePixels> surface = window_->surface();
  if (!surface || surface->width == 0 || surface->height == 0) return FrameStatistics{};
  const ColourView view{surface->width, surface->height, surface->stride, surface->pixels, surface->length};
  // A single placement at the origin covers the whole surface.
  const SubRectPlacement placement{0, 0, surface->width, surface->height};
  // The stop wrapper is handed to the draw only when a stop is set, so without one nothing is
  // asked during drawing.
  DrawingThreadStop stop{stop_};
  const WorldFrameInputs inputs{settings,  *tables_.game_params, tables_.billboards, caustics_frames_,
                                data.texture_set, data,          model_map_,         frame,
                                &effects_, nullptr,              stop_ ? &stop : nullptr};
  // The effects are prepared from the same inputs before the subrect draw uses them.
  prepare_frame_effects(effects_, inputs);
  FrameStatistics statistics = draw_world_subrect(scratch_, inputs, view, placement, map_->visibility);
  // given_up is read from the wrapper whether or not it was handed to the draw.
  statistics.given_up = stop.given_up;
  return statistics;
}

}  // namespace vb
