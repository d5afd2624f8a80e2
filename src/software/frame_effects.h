#pragma once

#include <cstddef>
#include <vector>

#include "common/vec3.h"
#include "raster/raster_target.h"
#include "scene/decal_projection.h"
#include "scene/translucent_order.h"
#include "software/pass_lists.h"
#include "software/world_view.h"

// The decals and the effect geometry of a frame as its camera sees them: surface overlays,
// snow or rain, water circles and particles. None of it depends on the rectangle drawn, so the
// renderers build it once per frame, before the rectangles are drawn, and every drawing thread
// only reads it: the geometry, its lit and fogged vertex colours and the back-to-front order of
// its triangles. Each rectangle still projects and clips what it draws. The main pass of a
// rectangle draws from it; a mirror's reflection, seen from another eye, builds its own.
namespace vb {

struct FrameEffects {
  bool ready = false;  // built for the frame being drawn
  Vec3 eye{};          // the camera it was built for
  // Built only with decals on: texels, light bytes in pixel channel order.
  MeshLists decal_lists;
  std::vector<VertexColour> decal_colours;
  // Texels, triangles facing the eye, light bytes in pixel channel order; indices as built.
  MeshLists translucent_lists;
  std::vector<VertexColour> translucent_colours;
  // The triangles of translucent_lists, farthest first.
  std::vector<TriangleSortKey> translucent_order;
  // The frame's dynamic lights as the passes prepare them (kept to choose the decal light).
  std::vector<PreparedLight> lights;
};

// The most vertices one effect builder appends at once: the clipped polygons of the water
// circles (the others append three or four).
inline constexpr std::size_t kLargestEffectAppend = kDecalClipCapacity;
static_assert(kLargestEffectAppend >= 4);

// Reserves the effect arrays up to the vertex limit, so that no frame grows them.
void reserve_frame_effects(FrameEffects& effects);

// Builds the frame's effects for its camera; inputs.effects is not read. Every array only grows.
void prepare_frame_effects(FrameEffects& effects, const WorldFrameInputs& inputs);

// The frame's decals seen from the eye into the emptied lists: texels, light bytes in pixel
// channel order.
void build_decal_lists(MeshLists& decals, const WorldFrameInputs& inputs, const Vec3& eye);

// Appends the surface overlays, snow or rain, water circles and particles seen from the eye, as
// far as the settings and the map have them, each run in texels and the overlays and particles
// facing the eye.
void append_translucent_effects(MeshLists& lists, const WorldFrameInputs& inputs, const Vec3& eye);

// Whether the frame's triangles stand for the ones the builders would append after a pass's own
// `lists`: every one of them fits under the vertex limit there, and the pass's triangles are
// whole.
bool frame_effects_fit_after(const MeshLists& lists, const FrameEffects& effects);

}  // namespace vb
