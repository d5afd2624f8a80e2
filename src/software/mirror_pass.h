#pragma once

#include <cstdint>

#include "raster/mip_texture.h"
#include "scene/mirror_plane.h"
#include "scene/screen_octagon.h"
#include "software/render_scratch.h"
#include "software/world_view.h"
#include "software/world_view_pass.h"
#include "video_api/frame_statistics.h"

// Mirrors (map polygons of kind 1036): one plane is fitted to the mirror geometry of the
// visible clusters; the world reflected in it is drawn first, then the mirror surface over it,
// writing its depth without a test, so that the main pass cannot draw behind the mirror.
namespace vb {

// The eye must lie farther than this in front of the mirror plane for a reflection.
inline constexpr float kMirrorNearDistance = 4.5f;

// Between the main visibility search and the main pass of a sub-rectangle: collects the mirror
// geometry, draws the reflection pass when the eye is in front of the plane and mirrors are on,
// clears the depth buffer after it, and draws the mirror surface (blended over the reflection,
// or opaque with mirrors off). Sets visible_mirror_triangles.
void draw_mirrors(RenderThreadScratch& scratch, const WorldFrameInputs& inputs, const ColourView& view,
                  VisibilityPair& visibility, const WorldViewPass& main_pass, FrameStatistics& statistics);

// The camera of the reflection in a plane: the main view's matrices, rays and planes carried
// through the reflection, the near planes replaced by the mirror plane.
struct ReflectedView {
  Vec3 eye{};
  ViewTransform view;
  BoxPlanes box_planes{};
  ClipPlanes clip_planes{};
};
ReflectedView reflect_view(const WorldViewPass& main_pass, const MirrorPlane& plane);

// The alpha byte of the premultiplied mirror texture: trunc(255 a) for a up to 0.95 (NaN is
// 0.95), 12 for a of 0.05 or less.
std::uint32_t mirror_alpha_byte(float mirror_alpha);

// Every base texel becomes alpha `alpha` and colour bytes floor(c alpha / 255); then the mips.
void premultiply_mirror_texture(const MipTexture128& source, std::uint32_t alpha, MipTexture128& mirror);

}  // namespace vb
