/*
 * Draws a prepared model's triangles into the pass target. draw_model_triangles picks the mode: a
 * first-person model is always clipped, depth-scaled and drawn with its base skin; infrared vision
 * draws flat colour; any other model uses its instance skin, plus an additive fire pass while
 * burning. for_each_model_triangle builds raster vertices from positions, colours and texture
 * coordinates, then either passes whole triangles or clips them against five planes and fans the
 * result. positions and colours must belong to the same prepared model.
 */
#include "software/model_triangles.h"

#include <algorithm>

#include "common/f32_convert.h"
#include "common/f32_math.h"
#include "raster/triangle_setup.h"
#include "scene/caustics_texture.h"

namespace vb {
namespace {

// Screen positions stay, depth grows 64-fold: the held model lies before nearly all the level.
constexpr float kFirstPersonDepthScale = 0.015625f;

// Fire colour at one power. Colours between stops are linear.
struct FireStop {
  float power;
  std::array<float, 3> colour;  // red, green, blue
};
constexpr std::array<FireStop, 5> kFireStops{{{0.0f, {0, 0, 0}},
                                              {0.1f, {0, 0, 0.4f}},
                                              {0.6f, {0.5f, 0.3f, 0.1f}},
                                              {1.1f, {0.8f, 0.8f, 0.2f}},
                                              {2.0f, {0, 0, 0}}}};

enum class Clipping : std::uint8_t { none, clip, clip_first_person };

// Calls draw(v0, v1, v2) for every triangle of the model, or for every fan triangle of what
// clipping leaves of it. Triangles naming a vertex past the frame are passed over.
template <class Draw>
void for_each_model_triangle(const ModelTrianglePass& pass, const PreparedModel& prepared,
                             std::span<const ViewPoint> positions, std::span<const VertexColour> colours,
                             ClipScratch& clip, Clipping clipping, Draw&& draw) {
  const SoftwareModel& model = *prepared.model;
  // n bounds every per-vertex list, so any index at or past it is skipped, not read.
  const std::size_t n = std::min({std::size_t{model.vertex_count}, positions.size(), colours.size(),
                                  model.texture_coords.size()});
  const auto vertex = [&](std::uint16_t i) {
    const ViewPoint& p = positions[i];
    const VertexColour& c = colours[i];
    const ModelTexCoord& t = model.texture_coords[i];
    return RasterVertex{p.x, p.y, p.z, t.u, t.v, c.c0, c.c1, c.c2, c.w};
  };
  for (const std::array<std::uint16_t, 3>& triangle : model.triangles) {
    std::uint16_t order[3] = {triangle[0], triangle[1], triangle[2]};
    // Swapping two vertices reverses the winding, which a mirrored pass flips.
    if (pass.mirrored) std::swap(order[0], order[1]);
    if (order[0] >= n || order[1] >= n || order[2] >= n) continue;
    if (clipping == Clipping::none) {
      draw(vertex(order[0]), vertex(order[1]), vertex(order[2]));
      continue;
    }
    // Clipping reads the triangle from clip.first and leaves the clipped polygon in clip.second.
    for (int k = 0; k < 3; ++k) clip.first[k] = vertex(order[k]);
    const std::uint64_t count = clip_polygon_5_planes(pass.clip_planes, clip);
    if (count < 3) continue;
    // Scaled after clipping, so the planes test true positions. Scaling x, y and z alike keeps x /
    // z and y / z.
    if (clipping == Clipping::clip_first_person) {
      for (std::uint64_t k = 0; k < count; ++k) {
        clip.second[k].x *= kFirstPersonDepthScale;
        clip.second[k].y *= kFirstPersonDepthScale;
        clip.second[k].z *= kFirstPersonDepthScale;
      }
    }
    // Fan: a clipped polygon with 5 vertices gives (0, 1, 2), (0, 2, 3), (0, 3, 4).
    for (std::uint64_t k = 2; k < count; ++k) draw(clip.second[0], clip.second[k - 1], clip.second[k]);
  }
}

void draw_textured(const ModelTrianglePass& pass, const PreparedModel& prepared, std::span<const ViewPoint> positions,
                   std::span<const VertexColour> colours, ClipScratch& clip, Clipping clipping,
                   const SizedMipTexture& skin) {
  std::visit(
      [&](const auto& texture) {
        // A skin without a texture draws nothing.
        if (texture == nullptr) return;
        for_each_model_triangle(pass, prepared, positions, colours, clip, clipping,
                                [&](const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
                                  using Texture = std::decay_t<decltype(*texture)>;
                                  // if constexpr picks the rasteriser for the texture size at
                                  // compile time.
                                  if constexpr (std::is_same_v<Texture, MipTexture64>) {
                                    draw_triangle_tex64_opaque(pass.target, a, b, c, *texture);
                                  } else if constexpr (std::is_same_v<Texture, MipTexture128>) {
                                    draw_triangle_tex128_opaque(pass.target, a, b, c, *texture);
                                  } else {
                                    draw_triangle_tex256_opaque(pass.target, a, b, c, *texture);
                                  }
                                });
      },
      skin.texture);
}

std::uint32_t masked_index(float value, std::uint32_t mask) {
  // The mask wraps negatives too: -1 becomes all ones, so with mask 63 it gives 63, and 70 gives
  // 6.
  return static_cast<std::uint32_t>(saturating_f32_to_i32(value)) & mask;
}

}  // namespace

const SizedMipTexture& model_instance_skin(const SoftwareModel& model, const ModelInstance& instance) {
  // wound_level 0, or a model without variants, keeps the base skin. Level 1 uses variant a, and
  // any other level variant b.
  if (instance.wound_level == 0 || !model.has_skin_variants) return model.skin;
  return instance.wound_level == 1 ? model.skin_variant_a : model.skin_variant_b;
}

std::array<float, 3> fire_colour(float power) {
  // Interpolates between the first stop above power and the stop before it. Example: 0.35 lies
  // halfway from 0.1 to 0.6, giving (0.25, 0.15, 0.25). Power 2 or more, or NaN, gives black.
  // Power below 0 extrapolates past the first stop.
  for (std::size_t s = 1; s < kFireStops.size(); ++s) {
    const FireStop& from = kFireStops[s - 1];
    const FireStop& to = kFireStops[s];
    if (!(power < to.power)) continue;
    const float t = (power - from.power) / (to.power - from.power);
    return {from.colour[0] + (to.colour[0] - from.colour[0]) * t, from.colour[1] + (to.colour[1] - from.colour[1]) * t,
            from.colour[2] + (to.colour[2] - from.colour[2]) * t};
  }
  return {0, 0, 0};
}

void apply_burning_colours(const PreparedModel& prepared, float time, std::span<const std::uint8_t> caustics_frames,
                           const std::array<float, 3>& scale, std::span<VertexColour> colours) {
  if (caustics_frames.size() < kCausticsTextureBytes) return;
  // Always the blend, also when one frame alone is drawn.
  const KeyFrameBlend blend = prepared.blend();
  const std::size_t n = std::min({blend.a.size(), blend.b.size(), colours.size()});
  const std::uint8_t* frame =
      caustics_frames.data() + std::size_t{masked_index(time * 24.0f, 31)} * kCausticsSize * kCausticsSize;
  // Drift shifts the sampled column along p.z as time passes.
  const float drift = time * 42.666668f;
  for (std::size_t i = 0; i < n; ++i) {
    const Vec3 p = blend.position(i);
    const Vec3 normal = blend.normal(i);
    const float nx = normal[0];
    const float ny = normal[1];
    const float nz = normal[2];
    const float s = nx * nx + ny * ny;
    // Dividing by 255 × (nx² + ny²) makes the sum a weighted mean of two bytes scaled to 0..1. The
    // floor keeps a vertical normal from dividing by zero.
    const float q = 255.0f * std::max(s, 0.00001f);
    const std::uint32_t column = masked_index(p[2] + drift, 63);
    const std::uint32_t row_y = masked_index(2.0f * p[1], 63);
    const std::uint32_t row_x = masked_index(2.0f * p[0], 63);
    const float texture = (nx * nx * static_cast<float>(frame[row_y * kCausticsSize + column]) +
                           ny * ny * static_cast<float>(frame[row_x * kCausticsSize + column])) /
                          q;
    // z grows downward: normals pointing down get no fire, those pointing up the most.
    const float facing = std::max(0.4f - 0.6f * nz / std::max(f32_sqrt(s + nz * nz), 0.0009765625f), 0.0f);
    const float power = texture * facing * 2.0f * prepared.instance->burning;
    const std::array<float, 3> fire = fire_colour(power);  // red, green, blue
    // keep is 1 minus the fog weight, so fogged vertices glow less. fire[2] (blue) goes into c0 to
    // follow the pixel order, as scale does.
    const float keep = 1.0f - colours[i].w;
    colours[i].c0 = std::max(fire[2], 0.0f) * scale[0] * keep;
    colours[i].c1 = std::max(fire[1], 0.0f) * scale[1] * keep;
    colours[i].c2 = std::max(fire[0], 0.0f) * scale[2] * keep;
  }
}

void draw_model_triangles(const ModelTrianglePass& pass, const PreparedModel& prepared,
                          std::span<const ViewPoint> positions, std::span<VertexColour> colours, ClipScratch& clip,
                          FrameStatistics& statistics) {
  const ModelInstance& instance = *prepared.instance;
  const SoftwareModel& model = *prepared.model;
  // Clipping is skipped only when the box lies inside every plane.
  const Clipping clipping = prepared.inside_view ? Clipping::none : Clipping::clip;
  if (instance.view_model == 1) {
    draw_textured(pass, prepared, positions, colours, clip, Clipping::clip_first_person, model.skin);
  } else if (pass.vision_mode == ViewMode::InfraredVision) {
    for_each_model_triangle(pass, prepared, positions, colours, clip, clipping,
                            [&](const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
                              draw_triangle_colour_opaque(pass.target, a, b, c);
                            });
  } else {
    draw_textured(pass, prepared, positions, colours, clip, clipping, model_instance_skin(model, instance));
    // The fire is added over the textured pass and overwrites colours, so it runs after the
    // textured draw and needs a full caustics texture.
    if (instance.burning > 0 && pass.caustics_frames.size() >= kCausticsTextureBytes) {
      apply_burning_colours(prepared, pass.time, pass.caustics_frames, pass.fire_scale, colours);
      for_each_model_triangle(pass, prepared, positions, colours, clip, clipping,
                              [&](const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
                                draw_triangle_colour_add(pass.target, a, b, c);
                              });
    }
  }
  // Counts all triangles of the model, including any skipped or clipped away.
  ++statistics.visible_models;
  statistics.visible_model_triangles += static_cast<std::uint32_t>(model.triangles.size());
}

}  // namespace vb
