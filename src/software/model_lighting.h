#pragma once

#include <array>
#include <span>

#include "common/vec3.h"
#include "data/game_params.h"
#include "raster/raster_target.h"
#include "scene/frame_records.h"
#include "scene/level_lights.h"
#include "software/model_instances.h"
#include "software/software_map_data.h"
#include "software/world_view.h"

// The vertex colours of a prepared model: one light gathered at the instance's box for the whole
// model, turned towards each vertex normal, then distance fog from the eye.
namespace vb {

// Groups red, green, blue of a direction in the model's own axes and a constant term.
using ModelLight = PointLighting;

// What the lighting reads of the frame and the map.
struct ModelLightSources {
  const SoftwareMapData& map;
  // The frame's dynamic lights; empty when they are switched off.
  std::span<const DynamicLight> dynamic_lights;
  const std::array<ColourBytes, kLightColourCount>& light_colours;
};

// The first-person model's transform for it, the models' one for every other instance.
const LightTransform& model_light_transform(const ViewLightTransforms& light, const ModelInstance& instance);

// The map's static light at the box centre within half the box diagonal, plus the dynamic
// lights (which may take a channel past the static light's limit of 2); a first-person
// model keeps a constant term of at least 1/16.
ModelLight compute_model_light(const ModelLightSources& sources, const PreparedModel& prepared);

// The first vertex_count colours: offset + scale (light · normal + constant) per channel, fog
// weight 0; an unlit instance gets offset + scale without looking at any light.
void light_model_vertices(const ModelLightSources& sources, const LightTransform& transform,
                          const PreparedModel& prepared, std::span<VertexColour> colours);

// Distance fog from the eye: one factor for the whole model when its box centre lies at least
// six box diagonals away, else one per vertex.
void fog_model_vertices(const Vec3& eye, const PreparedModel& prepared, std::span<VertexColour> colours);

// Per vertex of one key frame: d = |rows 0..2 of model_to_eye · (p, 1)|; the channels are
// multiplied by distance_fog_factor(d) and the fog weight becomes 1 minus it.
void apply_model_vertex_fog(std::span<const ModelVertexNormal> frame_vertices, std::span<VertexColour> colours,
                            const ModelMatrix& model_to_eye);

}  // namespace vb
