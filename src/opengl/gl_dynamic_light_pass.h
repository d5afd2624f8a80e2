#pragma once

#include <array>
#include <span>

#include "data/game_params.h"
#include "opengl/gl_world_passes.h"
#include "scene/frame_records.h"
#include "scene/light_scissor.h"

namespace vb {

// The radius at which a light's attenuation power / max(1, d^2) falls to its bias of 0.5.
float gl_light_radius(const DynamicLight& light);

// The light's colour from the light colour table (its low 5 bits), red from the entry's third
// byte and blue from its first, each / 255 times the matching colour scale.
std::array<float, 3> gl_light_colour(const GameParams& params, const DynamicLight& light,
                                     const std::array<float, 3>& colour_scale);

// The light state: additive, depth equal, culling switched in a mirror view, scissored.
GlState gl_light_state(const LightScissorRect& rect, bool mirrored);

// One scissor rectangle per light of the view.
std::vector<LightScissorRect> gl_light_rects(std::span<const DynamicLight> lights, const GlViewMatrices& matrices,
                                             PixelSize viewport);

// Lights a stream mesh whose buffers hold this frame's geometry: the whole mesh once per light
// with a non-empty rectangle.
void gl_draw_dynamic_light_pass(const GameParams& params, const GlStreamMesh& mesh, const GlProgram& program,
                                const GlTexture& texture, const GlMatrix& view_projection,
                                std::span<const DynamicLight> lights, std::span<const LightScissorRect> rects,
                                const std::array<float, 3>& colour_scale, bool mirrored);

// Pass 6 of a view: the rooms, animated ranges and moving objects near each light, then the
// breakable and decal meshes; counts the lights drawn.
void gl_draw_world_light_pass(GlWorldRenderer& renderer, const FrameDescription& frame, const GlViewPass& pass,
                              FrameStatistics& statistics);

}  // namespace vb
