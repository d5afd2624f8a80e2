#pragma once

#include <span>

#include "common/vec3.h"
#include "raster/raster_target.h"
#include "scene/cluster_visibility.h"
#include "software/render_scratch.h"
#include "software/world_view.h"
#include "video_api/frame_statistics.h"

namespace vb {

// One pass of the world view: the main view, or the reflection in a mirror.
struct WorldViewPass {
  // This view's visible clusters: the drawing thread's own record, whose walk stack the box
  // tests of the pass use.
  ClusterVisibility& visibility;
  std::span<const PreparedLight> lights;
  Vec3 eye{};  // the camera position (the reflected one in a reflection pass)
  ViewTransform view;
  BoxPlanes box_planes{};
  ClipPlanes clip_planes{};
  ViewLightTransforms light;  // in pixel order: blue, green, red
  bool main_pass = true;
  bool mirrored = false;  // triangles are emitted with their winding reversed
};

// Draws one pass into the colour view, over what it holds, with the scratch's depth buffer
// (sized to the view and cleared by the caller), in this order: the sky and the sky decoration
// where sky polygons of visible map objects open the view, then the level geometry of the
// visible map objects with their special polygons, the moved map objects and grid boxes, the
// frame's models, the decals and effects, the debug lines and overlays, the local fog volumes,
// and last the semitransparent triangles. Adds to the statistics.
void draw_world_view_software(RenderThreadScratch& scratch, const WorldFrameInputs& inputs, const ColourView& view,
                              const WorldViewPass& pass, FrameStatistics& statistics);

}  // namespace vb
