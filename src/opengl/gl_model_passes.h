#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "common/vec3.h"
#include "data/game_params.h"
#include "level/bbox_tree.h"
#include "opengl/gl_handles.h"
#include "opengl/gl_model.h"
#include "opengl/gl_model_draw_item.h"
#include "opengl/gl_view.h"
#include "opengl/gl_world_passes.h"
#include "opengl/gl_world_programs.h"
#include "opengl/gl_world_renderer.h"
#include "scene/cluster_visibility.h"
#include "scene/frame_description.h"
#include "scene/level_lights.h"
#include "video_api/frame_statistics.h"
#include "video_api/world_renderer.h"

// The passes that draw the frame's models: collection (matrix, culling, light), the coloured
// draw sorted by model, the wound overlay, the burning effect and the view models drawn last.
namespace vb {

// Where a model stands: the model matrix (model point to world) and its rotation alone, the
// frame in which the model is lit. rotation is R = Rz(yaw) · Rx(pitch) for column vectors,
// row after row; a view model is squeezed to half its depth (model y) by the matrix only.
struct ModelPlacement {
  GlMatrix matrix{};
  std::array<float, 9> rotation{};
};

ModelPlacement model_placement(const ModelInstance& instance);

// A model point taken to the world by the placement's matrix.
Vec3 place_model_point(const ModelPlacement& placement, const Vec3& point);

// The map's light and the frame's dynamic lights as a model's light reads them.
struct GlModelLightSources {
  std::span<const LevelLight> level_lights;
  std::span<const MapObject> map_objects;
  std::span<const AmbientColourGrid> ambient_grids;
  const MapBoxTree* object_tree = nullptr;       // none: no static light at all
  std::span<const DynamicLight> dynamic_lights;  // empty when dynamic lights are off
  const std::array<ColourBytes, kLightColourCount>* light_colours = nullptr;
};

struct ModelLight {
  ShChannel red{};
  ShChannel green{};
  ShChannel blue{};
};

// The light of a model whose local box is `local_box`, before the view's colour pair: the
// static light at the box's centre and the dynamic lights, directions in the model's frame;
// a view model's constant terms are at least 1/16.
ModelLight light_model(const GlModelLightSources& sources, const ModelPlacement& placement, const GlFrameBounds& local_box,
                       bool view_model);

// The colour pair applied: direction terms scaled, constant term scaled and added to.
ModelLight apply_light_pair(const ModelLight& light, const LightTransform& pair);

// What the collection of one view reads.
struct ModelCollection {
  const GlModelCache& models;
  const GlMatrix& view_projection;
  const GlFrustumPlanes& clip_planes;
  ClusterVisibility* visibility = nullptr;  // none: every box passes the room test
  GlModelLightSources light;
  LightTransform models_pair = kPlainLightTransform;
  LightTransform view_models_pair = kPlainLightTransform;
  const DrawStop* stop = nullptr;  // asked every few instances; none: every instance is collected
};

// Queues a draw item for each instance whose model is cached and that survives culling (view
// models are never culled): ordinary ones into `items`, view models into `view_items`. False
// when the stop check said yes: the instances from there on are not collected.
bool collect_model_draw_items(const ModelCollection& collection, std::span<const ModelInstance> instances,
                              std::vector<ModelDrawItem>& items, std::vector<ModelDrawItem>& view_items);

// Ascending model names, bytes compared as unsigned values; equal names keep their order.
void sort_model_draw_items(std::vector<ModelDrawItem>::iterator first, std::vector<ModelDrawItem>::iterator end);

// What the draws of one view use besides the items.
struct ModelPassTargets {
  const GlModelCache& models;
  const GlWorldPrograms& programs;
  GlTexture white_texture;
  GlTexture caustics_texture;
  GlTexture map_texture_array;
  float time = 0;
  ViewMode view_mode = ViewMode::Normal;
  std::array<float, 3> models_scale{1, 1, 1};
  bool mirrored = false;
  const DrawStop* stop = nullptr;  // asked between the models; none: every model is drawn
};

// Draws the items with `program` (the `model` program's uniforms): each model's last skin, or
// `texture_override` when it names a texture. Counts models and their triangles. A `stop` that
// says yes between two models leaves the rest undrawn and the frame given up; with a `stop`,
// no more than two batches of models are left queued in the driver at any time (see
// kModelsPerFence), and the waits for them ask it too.
void gl_draw_model_items(const GlModelCache& models, std::span<const ModelDrawItem> items, const GlProgram& program,
                         const GlTexture* texture_override, bool mirrored, FrameStatistics& statistics,
                         const DrawStop* stop = nullptr);

// The ordinary models of a view: sorted, drawn (untextured in view mode 2, else with their
// skins, then the overlay and burning passes), and the list emptied.
void gl_draw_model_passes(const ModelPassTargets& targets, std::vector<ModelDrawItem>& items,
                          FrameStatistics& statistics);

// The view models, over everything else: their own depth first, then the coloured draw; the
// list is emptied.
void gl_draw_view_models(const ModelPassTargets& targets, std::vector<ModelDrawItem>& view_items,
                         FrameStatistics& statistics);

// Pass 7 of a view of the renderer's map: collects the frame's models (the main view's view
// models into the renderer's view-model list, drawn by gl_view_model_pass) and draws the
// ordinary ones. Nothing without map data. When the renderer's stop check gives the frame up,
// both lists are left empty.
void gl_model_pass(GlWorldRenderer& renderer, const FrameDescription& frame, const GlViewPass& pass,
                   FrameStatistics& statistics);

// Pass 16, main view only: the view models queued by gl_model_pass.
void gl_view_model_pass(GlWorldRenderer& renderer, const FrameDescription& frame, const GlViewPass& pass,
                        FrameStatistics& statistics);

}  // namespace vb
