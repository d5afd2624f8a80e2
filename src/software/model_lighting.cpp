/*
 * Builds the vertex colours of a prepared model. compute_model_light takes the map's static light
 * at the world position of the box centre and adds each dynamic light as a direction in model axes
 * plus a constant term. light_model_vertices dots that light with every vertex normal, from one
 * frame or from a normalised blend, through the pass's LightTransform and leaves the fog weight w
 * at 0. fog_model_vertices then scales the channels and writes w, so it must run after lighting.
 * Both touch only the first min(vertex_count, colours size) entries.
 */
#include "software/model_lighting.h"

#include <algorithm>

#include "common/f32_math.h"
#include "raster/vertex_stages.h"

namespace vb {
namespace {

constexpr float kInverse255 = 1.0f / 255.0f;
constexpr float kFirstPersonLeastLight = 0.0625f;
// Floor for the length of a blended normal. For example, opposite normals blended at w = 0.5 give
// length 0, which would otherwise divide by zero.
constexpr float kShortestBlendedNormal = 1.0f / 1024.0f;
// Distance from the eye, in box diagonals, from which one fog factor serves the whole model.
constexpr float kSingleFogFactorDiagonals = 6.0f;

float length(float x, float y, float z) { return f32_sqrt(x * x + y * y + z * z); }

// Upper-left 3 x 3 of the column-major m times d, with no translation, so it is meant for
// directions.
Vec3 rotate(const ModelMatrix& m, const Vec3& d) {
  return Vec3{m[0] * d[0] + m[4] * d[1] + m[8] * d[2], m[1] * d[0] + m[5] * d[1] + m[9] * d[2],
              m[2] * d[0] + m[6] * d[1] + m[10] * d[2]};
}

Vec3 box_centre(const PreparedModel& prepared) {
  return Vec3{(prepared.box_min[0] + prepared.box_max[0]) / 2, (prepared.box_min[1] + prepared.box_max[1]) / 2,
              (prepared.box_min[2] + prepared.box_max[2]) / 2};
}

// The whole diagonal. Half of it is the lighting radius, and the whole of it is the unit of the
// fog threshold.
float box_diagonal(const PreparedModel& prepared) {
  const Vec3 d = vector_math::sub(prepared.box_max, prepared.box_min);
  return length(d[0], d[1], d[2]);
}

// Rows 0..2 of m · (p, 1).
Vec3 transform_point(const ModelMatrix& m, float x, float y, float z) {
  return Vec3{m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
              m[2] * x + m[6] * y + m[10] * z + m[14]};
}

void add_channel(ChannelLighting& channel, const Vec3& direction, float direction_scale, float constant) {
  for (int j = 0; j < 3; ++j) channel.direction[j] += direction_scale * direction[j];
  channel.constant += constant;
}

// The groups of the pixel channels blue, green, red.
std::array<const ChannelLighting*, 3> pixel_order(const ModelLight& light) {
  return {&light.blue, &light.green, &light.red};
}

// Channel k uses add[k] and scale[k] in pixel order. Example: direction (1, 0, 0), constant 0.2,
// normal (0.5, 0, 0), scale 1 and add 0 give 0.7.
VertexColour lit(const std::array<const ChannelLighting*, 3>& groups, const LightTransform& t, float nx, float ny,
                 float nz) {
  float c[3];
  for (int k = 0; k < 3; ++k) {
    const ChannelLighting& g = *groups[k];
    c[k] = t.add[k] + t.scale[k] * (g.direction[0] * nx + g.direction[1] * ny + g.direction[2] * nz + g.constant);
  }
  return VertexColour{c[0], c[1], c[2], 0};
}

// Factor 1 leaves the colour as it is with fog weight 0, and factor 0 gives black with weight 1.
void apply_factor(VertexColour& colour, float factor) {
  colour.c0 = colour.c0 * factor;
  colour.c1 = colour.c1 * factor;
  colour.c2 = colour.c2 * factor;
  colour.w = 1.0f - factor;
}

}  // namespace

const LightTransform& model_light_transform(const ViewLightTransforms& light, const ModelInstance& instance) {
  // view_model == 1 marks the first-person model.
  return instance.view_model == 1 ? light.view_models : light.models;
}

ModelLight compute_model_light(const ModelLightSources& sources, const PreparedModel& prepared) {
  const Vec3 centre_model = box_centre(prepared);
  const Vec3 centre = transform_point(prepared.model_to_world, centre_model[0], centre_model[1], centre_model[2]);
  const float radius = 0.5f * box_diagonal(prepared);
  // The centre is looked up in world space, while to_model turns world directions into model axes.
  // The light can then be dotted with model-space normals without rotating each normal.
  const ModelMatrix to_model = world_to_model_rotation(*prepared.instance);
  const SoftwareMapData& map = sources.map;
  std::span<const AmbientColourGrid> grids;
  // Without a light grid, the span stays empty.
  if (map.light_grid) grids = map.light_grid->records;
  // Static, so the reference passed for a map without an object tree outlives the call.
  static const MapBoxTree kNoTree;
  ModelLight light = light_at_point(map.level_lights, map.map_objects, grids, radius,
                                    map.object_tree ? *map.object_tree : kNoTree, centre, to_model);

  ModelLight dynamic;
  for (const DynamicLight& source : sources.dynamic_lights) {
    const Vec3 d = vector_math::sub(source.position, centre);
    // Clamped to at least 1, so a light at the centre gives dist 1 rather than a division by zero.
    const float r2 = std::max(1.0f, vector_math::dot(d, d));
    const float dist = f32_sqrt(r2);
    // Example: power 100 at distance 10 gives 100 / 100 - 0.5 = 0.5. The result is capped at 3,
    // and the test below also skips NaN.
    const float intensity = std::min(3.0f, source.power / r2 - 0.5f);
    if (!(intensity > 0)) continue;
    const Vec3 towards = rotate(to_model, vector_math::divide(d, dist));
    // A light closer than the radius adds proportionally less directional light. Example: dist 5
    // with radius 10 gives reach 0.5, while the constant term keeps full intensity.
    const float reach = std::min(dist / radius, 1.0f);
    // The colour index is masked to 0..31. The entry bytes are blue, green, red, so entry[2] is
    // red.
    const ColourBytes& entry = sources.light_colours[source.colour & 31u];
    const float k_red = static_cast<float>(entry[2]) * kInverse255;
    const float k_green = static_cast<float>(entry[1]) * kInverse255;
    const float k_blue = static_cast<float>(entry[0]) * kInverse255;
    add_channel(dynamic.red, towards, reach * intensity * k_red, intensity * k_red);
    add_channel(dynamic.green, towards, reach * intensity * k_green, intensity * k_green);
    add_channel(dynamic.blue, towards, reach * intensity * k_blue, intensity * k_blue);
  }
  // Dynamic light is added after light_at_point, so any limit that function applies does not reach
  // it.
  for (auto [total, extra] : {std::pair{&light.red, &dynamic.red}, std::pair{&light.green, &dynamic.green},
                              std::pair{&light.blue, &dynamic.blue}}) {
    for (int j = 0; j < 3; ++j) total->direction[j] += extra->direction[j];
    total->constant += extra->constant;
  }
  // Only the constant term is raised to 1/16, and the directional part stays as it is.
  if (prepared.instance->view_model == 1) {
    for (ChannelLighting* channel : {&light.red, &light.green, &light.blue}) {
      channel->constant = std::max(kFirstPersonLeastLight, channel->constant);
    }
  }
  return light;
}

void light_model_vertices(const ModelLightSources& sources, const LightTransform& transform,
                          const PreparedModel& prepared, std::span<VertexColour> colours) {
  const std::size_t n = std::min<std::size_t>(prepared.model->vertex_count, colours.size());
  // Unlit instances get add + scale per channel, as if light · normal + constant were 1.
  if (prepared.instance->uniform_light == 1) {
    const VertexColour full{transform.add[0] + transform.scale[0], transform.add[1] + transform.scale[1],
                            transform.add[2] + transform.scale[2], 0};
    std::fill_n(colours.begin(), n, full);
    return;
  }
  const ModelLight light = compute_model_light(sources, prepared);
  const auto groups = pixel_order(light);
  // Signed normal bytes over 128 give about -1..1, for example 127 gives 0.992. Single-frame
  // normals are used as they are, without normalising.
  constexpr float kByteNormal = 1.0f / 128.0f;
  if (prepared.choice != KeyFrameChoice::blend) {
    const auto frame = prepared.single_frame();
    for (std::size_t i = 0; i < n; ++i) {
      colours[i] = lit(groups, transform, static_cast<float>(frame[i].normal_x) * kByteNormal,
                       static_cast<float>(frame[i].normal_y) * kByteNormal,
                       static_cast<float>(frame[i].normal_z) * kByteNormal);
    }
    return;
  }
  const KeyFrameBlend blend = prepared.blend();
  for (std::size_t i = 0; i < n; ++i) {
    const Vec3 v = blend.normal(i);
    // Blending shortens normals, so they are divided by their length before lighting.
    const float d = std::max(length(v[0], v[1], v[2]), kShortestBlendedNormal);
    colours[i] = lit(groups, transform, v[0] / d, v[1] / d, v[2] / d);
  }
}

void apply_model_vertex_fog(std::span<const ModelVertexNormal> frame_vertices, std::span<VertexColour> colours,
                            const ModelMatrix& model_to_eye) {
  const std::size_t n = std::min(frame_vertices.size(), colours.size());
  for (std::size_t i = 0; i < n; ++i) {
    const ModelVertexNormal& p = frame_vertices[i];
    const Vec3 v = transform_point(model_to_eye, p.x, p.y, p.z);
    apply_factor(colours[i], distance_fog_factor(length(v[0], v[1], v[2])));
  }
}

void fog_model_vertices(const Vec3& eye, const PreparedModel& prepared, std::span<VertexColour> colours) {
  // Subtracting the eye from the translation column (12..14) makes transform_point return
  // positions relative to the eye.
  ModelMatrix to_eye = prepared.model_to_world;
  for (int axis = 0; axis < 3; ++axis) to_eye[12 + axis] -= eye[axis];
  const Vec3 centre = box_centre(prepared);
  const Vec3 c = transform_point(to_eye, centre[0], centre[1], centre[2]);
  const float distance = length(c[0], c[1], c[2]);
  const std::size_t n = std::min<std::size_t>(prepared.model->vertex_count, colours.size());
  // Example: diagonal 2 with the centre 12 away applies one factor to all n vertices; at 11 away,
  // each vertex gets its own.
  if (distance >= kSingleFogFactorDiagonals * box_diagonal(prepared)) {
    const float factor = distance_fog_factor(distance);
    for (std::size_t i = 0; i < n; ++i) apply_factor(colours[i], factor);
    return;
  }
  if (prepared.choice != KeyFrameChoice::blend) {
    // first(n) keeps apply_model_vertex_fog within the same n entries.
    apply_model_vertex_fog(prepared.single_frame(), colours.first(n), to_eye);
    return;
  }
  // Blended positions, so fog follows the drawn pose.
  const KeyFrameBlend blend = prepared.blend();
  for (std::size_t i = 0; i < n; ++i) {
    const Vec3 p = blend.position(i);
    const Vec3 v = transform_point(to_eye, p[0], p[1], p[2]);
    apply_factor(colours[i], distance_fog_factor(length(v[0], v[1], v[2])));
  }
}

}  // namespace vb
