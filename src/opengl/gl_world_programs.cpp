/*
 * Holds the GLSL sources of the world renderer and compiles them into the GlWorldPrograms record.
 * Sources that several programs share are split into a head (helpers, inputs and uniforms) and a
 * main, which joined() glues behind one "#version 330" line before each build_gl_program call.
 * gl_world_program_list pairs each built program with its name, and delete_gl_world_programs frees
 * the same sixteen. All three walk the programs in the record's order, so a new program has to be
 * added to the struct, to each of the three and to kGlWorldProgramCount.
 */
#include "opengl/gl_world_programs.h"

#include <initializer_list>
#include <string>

#include "opengl/gl_full_screen_triangle.h"

namespace vb {

// Has external linkage, unlike the sources below, so other passes can pair it with their own
// fragment stages. It draws one triangle from gl_VertexID 0..2 with no vertex buffer. f_position
// is the clip-space corner, which fragment stages read as a screen position.
const char kFullScreenTriangleVertexSource[] = R"(#version 330
const vec2 kCorners[3] = vec2[3](vec2(-1.1, -1.1), vec2(3.1, -1.1), vec2(-1.0, 3.1));
out vec2 f_position;
void main() {
  f_position = kCorners[gl_VertexID];
  gl_Position = vec4(f_position, 0.0, 1.0);
}
)";

namespace {

// The heads below have no version line, because "#version" must come before everything else in a
// shader. joined() puts this line in front of them.
constexpr std::string_view kVersion = "#version 330\n";

// Programs 1, 2, 3 and 5.
constexpr std::string_view kWorldVertexSource = R"(#version 330
layout(location = 0) in vec3 v_position;
layout(location = 1) in vec3 v_texture_coordinates;
layout(location = 2) in vec4 v_light;
uniform mat4 vu_matrix;
uniform vec3 vu_light_add;
uniform vec3 vu_light_scale;
out vec2 f_texture_coordinates;
flat out float f_texture_layer;
out vec3 f_light;
void main() {
  gl_Position = vec4(v_position, 1.0) * vu_matrix;
  f_texture_coordinates = v_texture_coordinates.xy;
  f_texture_layer = v_texture_coordinates.z;
  f_light = vu_light_add + v_light.rgb * vu_light_scale;
}
)";

// What the fragment stages of programs 1, 2, 3 and 5 share.
constexpr std::string_view kWorldFragmentHead = R"(
uniform sampler2DArray fu_texture;
in vec2 f_texture_coordinates;
flat in float f_texture_layer;
in vec3 f_light;
out vec4 color;
vec4 world_texel() {
  return texture(fu_texture, vec3(f_texture_coordinates, f_texture_layer));
}
)";

// Opaque world surface: the texel colour times the per-vertex light, with its alpha forced to 1.
constexpr std::string_view kWorldFragmentMain = R"(
void main() {
  color = vec4(world_texel().rgb * f_light, 1.0);
}
)";

// The same colour, but with the alpha the pass sets for the mirror surface.
constexpr std::string_view kWorldMirrorFragmentMain = R"(
uniform float fu_mirror_alpha;
void main() {
  color = vec4(world_texel().rgb * f_light, fu_mirror_alpha);
}
)";

// The red channel of the caustics volume, read at the surface's own texture coordinates, scales
// the light by 0.5 + 2 x caustics. That factor runs from 0.5 for a dark caustic texel (r = 0) to
// 2.5 for a full one (r = 1).
constexpr std::string_view kWorldWaterCausticsFragmentMain = R"(
uniform sampler3D fu_caustics_texture;
uniform float fu_caustics_layer;
void main() {
  float caustics = texture(fu_caustics_texture, vec3(f_texture_coordinates, fu_caustics_layer)).r;
  color = vec4(world_texel().rgb * f_light * (0.5 + 2.0 * caustics), 1.0);
}
)";

// Texels with alpha below one half are discarded and the rest are drawn opaque, so no sorting or
// blending is needed.
constexpr std::string_view kWorldAlphaTestedFragmentMain = R"(
void main() {
  vec4 texel = world_texel();
  if (texel.a < 0.5) discard;
  color = vec4(texel.rgb * f_light, 1.0);
}
)";

// Carries the untransformed position through so the fragment stage can measure its distance to the
// light in the same space as fu_light_position.
constexpr std::string_view kDynamicLightVertexSource = R"(#version 330
layout(location = 0) in vec3 v_position;
layout(location = 1) in vec3 v_texture_coordinates;
uniform mat4 vu_matrix;
out vec3 f_world_position;
out vec2 f_texture_coordinates;
flat out float f_texture_layer;
void main() {
  gl_Position = vec4(v_position, 1.0) * vu_matrix;
  f_world_position = v_position;
  f_texture_coordinates = v_texture_coordinates.xy;
  f_texture_layer = v_texture_coordinates.z;
}
)";

// Intensity falls off as power over squared distance, with that distance held at 1 or more so it
// never divides by zero. Fragments at or below 0.5 are dropped, and the rest get (intensity - 0.5)
// x colour, scaled down so no channel passes 3. Example with a white light: power 10 at squared
// distance 4 gives 2.5, so the light is 2.0. Power 100 at squared distance 1 gives 99.5, which is
// scaled down to 3.
constexpr std::string_view kDynamicLightFragmentSource = R"(#version 330
uniform sampler2DArray fu_texture;
uniform vec3 fu_light_position;
uniform float fu_light_power;
uniform vec3 fu_light_color;
in vec3 f_world_position;
in vec2 f_texture_coordinates;
flat in float f_texture_layer;
out vec4 color;
void main() {
  vec3 to_light = f_world_position - fu_light_position;
  float intensity = fu_light_power / max(1.0, dot(to_light, to_light));
  if (intensity <= 0.5) discard;
  vec3 light = (intensity - 0.5) * fu_light_color;
  float strongest = max(light.r, max(light.g, light.b));
  if (strongest > 3.0) light *= 3.0 / strongest;
  vec4 texel = texture(fu_texture, vec3(f_texture_coordinates, f_texture_layer));
  color = vec4(texel.rgb * light, 1.0);
}
)";

// What the vertex stages of programs 6, 7 and 8 share: two key frames mixed.
constexpr std::string_view kModelVertexHead = R"(
layout(location = 0) in vec2 v_texture_coordinates;
layout(location = 1) in vec3 v_position0;
layout(location = 2) in vec3 v_position1;
layout(location = 3) in vec3 v_normal0;
layout(location = 4) in vec3 v_normal1;
uniform mat4 vu_matrix;
uniform float vu_frame_mix;
out vec3 f_normal;
vec3 mixed_position() {
  vec3 position = mix(v_position0, v_position1, vu_frame_mix);
  gl_Position = vec4(position, 1.0) * vu_matrix;
  f_normal = mix(v_normal0, v_normal1, vu_frame_mix);
  return position;
}
)";

// mixed_position() writes gl_Position and f_normal as side effects, so every main built on this
// head must call it. vu_frame_mix 0 gives key frame 0, 1 gives frame 1, and 0.25 gives a quarter
// of the way.
constexpr std::string_view kModelVertexMain = R"(
out vec2 f_texture_coordinates;
void main() {
  mixed_position();
  f_texture_coordinates = v_texture_coordinates;
}
)";

// The burning program takes the mixed position in place of the texture coordinates.
constexpr std::string_view kModelEffectsVertexMain = R"(
out vec3 f_position;
void main() {
  f_position = mixed_position();
}
)";

// The spherical-harmonics light of programs 6 and 7.
constexpr std::string_view kModelLightHead = R"(
uniform vec4 fu_light_spherical_harmonics_r;
uniform vec4 fu_light_spherical_harmonics_g;
uniform vec4 fu_light_spherical_harmonics_b;
in vec2 f_texture_coordinates;
in vec3 f_normal;
out vec4 color;
vec3 model_light() {
  vec3 n = f_normal * inversesqrt(0.00001 + dot(f_normal, f_normal));
  return vec3(dot(n, fu_light_spherical_harmonics_r.xyz) + fu_light_spherical_harmonics_r.w,
              dot(n, fu_light_spherical_harmonics_g.xyz) + fu_light_spherical_harmonics_g.w,
              dot(n, fu_light_spherical_harmonics_b.xyz) + fu_light_spherical_harmonics_b.w);
}
)";

// The model texture modulated by the spherical-harmonics light. The tiny epsilon inside
// model_light keeps a zero normal from dividing by zero.
constexpr std::string_view kModelFragmentMain = R"(
uniform sampler2D fu_texture;
void main() {
  color = vec4(texture(fu_texture, f_texture_coordinates).rgb * model_light(), 1.0);
}
)";

// Like the plain model program, but the texture is a layer of an array chosen by a uniform, and
// the texel's alpha is kept for blending.
constexpr std::string_view kModelLayeredFragmentMain = R"(
uniform sampler2DArray fu_texture;
uniform float fu_texture_layer;
void main() {
  vec4 texel = texture(fu_texture, vec3(f_texture_coordinates, fu_texture_layer));
  color = vec4(texel.rgb * model_light(), texel.a);
}
)";

// The burning colour ramp; its mix factors are not clamped, so a power past 2 goes on beyond
// dark (the framebuffer clamps the negative colour).
constexpr std::string_view kModelEffectsFragmentSource = R"(#version 330
uniform sampler3D fu_texture;
uniform vec3 fu_light_scale;
uniform float fu_texture_offset_y;
uniform float fu_texture_layer;
uniform float fu_burning_strength;
in vec3 f_position;
in vec3 f_normal;
out vec4 color;
const vec3 kDark = vec3(0.0, 0.0, 0.0);
const vec3 kBlue = vec3(0.0, 0.0, 0.4);
const vec3 kOrange = vec3(0.5, 0.3, 0.1);
const vec3 kYellow = vec3(0.8, 0.8, 0.2);
void main() {
  vec3 n = f_normal * inversesqrt(0.00001 + dot(f_normal, f_normal));
  float side = max(0.0, -0.6 * n.z + 0.4);
  vec3 tc = f_position * vec3(1.0 / 32.0, 1.0 / 32.0, 1.0 / 64.0);
  tc.z += fu_texture_offset_y;
  float q = max(0.00001, f_normal.x * f_normal.x + f_normal.y * f_normal.y);
  float w0 = f_normal.y * f_normal.y / q;
  float w1 = f_normal.x * f_normal.x / q;
  float t = texture(fu_texture, vec3(tc.x, tc.z, fu_texture_layer)).r * w0 +
            texture(fu_texture, vec3(tc.y, tc.z, fu_texture_layer)).r * w1;
  float f = t * side * 2.0 * fu_burning_strength;
  vec3 ramp;
  if (f < 0.1) {
    ramp = mix(kDark, kBlue, f / 0.1);
  } else if (f < 0.6) {
    ramp = mix(kBlue, kOrange, (f - 0.1) / 0.5);
  } else if (f < 1.1) {
    ramp = mix(kOrange, kYellow, (f - 0.6) / 0.5);
  } else {
    ramp = mix(kYellow, kDark, (f - 1.1) / 0.9);
  }
  color = vec4(ramp * fu_light_scale, 1.0);
}
)";

// Programs 9 and 10.
constexpr std::string_view kSkyVertexSource = R"(#version 330
layout(location = 0) in vec3 v_position;
layout(location = 1) in vec3 v_color;
uniform mat4 vu_matrix;
uniform vec3 vu_light_scale;
out vec2 f_texture_coordinates;
out vec3 f_color;
void main() {
  gl_Position = vec4(v_position, 1.0) * vu_matrix;
  f_texture_coordinates = normalize(vec3(v_position.x, v_position.y, 3.0 * v_position.z)).xy;
  f_color = v_color * vu_light_scale;
}
)";

// The texture layer and shift default to zero, so a pass that never sets them samples layer 0
// unshifted. The texture coordinates come from the vertex stage's normalised direction, with z
// tripled to flatten the dome.
constexpr std::string_view kSkyFragmentHead = R"(
uniform sampler2DArray fu_texture;
uniform float fu_texture_layer = 0.0;
uniform vec2 fu_texture_shift = vec2(0.0, 0.0);
in vec2 f_texture_coordinates;
in vec3 f_color;
out vec4 color;
vec3 sky_texel(vec2 shift, float layer) {
  return texture(fu_texture, vec3(f_texture_coordinates + shift, layer)).rgb;
}
)";

// One sky layer, shifted and tinted by the per-vertex colour scaled by vu_light_scale.
constexpr std::string_view kSkyFragmentMain = R"(
void main() {
  color = vec4(sky_texel(fu_texture_shift, fu_texture_layer) * f_color, 1.0);
}
)";

// The far layer is the next array layer and moves at twice the shift of the near one. The two are
// added, not blended, before the tint.
constexpr std::string_view kSkyTwoLayersFragmentMain = R"(
void main() {
  vec3 near_layer = sky_texel(fu_texture_shift, fu_texture_layer);
  vec3 far_layer = sky_texel(2.0 * fu_texture_shift, fu_texture_layer + 1.0);
  color = vec4((near_layer + far_layer) * f_color, 1.0);
}
)";

// Same transform and layered texture coordinates as the world stage, but without the per-vertex
// light.
constexpr std::string_view kSkyDecorationVertexSource = R"(#version 330
layout(location = 0) in vec3 v_position;
layout(location = 1) in vec3 v_texture_coordinates;
uniform mat4 vu_matrix;
out vec2 f_texture_coordinates;
flat out float f_texture_layer;
void main() {
  gl_Position = vec4(v_position, 1.0) * vu_matrix;
  f_texture_coordinates = v_texture_coordinates.xy;
  f_texture_layer = v_texture_coordinates.z;
}
)";

// Keeps the texel alpha so decorations blend over the sky. The only light is the uniform scale.
constexpr std::string_view kSkyDecorationFragmentSource = R"(#version 330
uniform sampler2DArray fu_texture;
uniform vec3 fu_light_scale;
in vec2 f_texture_coordinates;
flat in float f_texture_layer;
out vec4 color;
void main() {
  vec4 texel = texture(fu_texture, vec3(f_texture_coordinates, f_texture_layer));
  color = vec4(texel.rgb * fu_light_scale, texel.a);
}
)";

// v_fog_params is attribute 3 (the fog densities in SceneVertex). Only its first two bytes are
// used, as plain fog and additive fog. The light's alpha passes through to become the fragment's
// opacity.
constexpr std::string_view kWorldFogVertexSource = R"(#version 330
layout(location = 0) in vec3 v_position;
layout(location = 1) in vec3 v_texture_coordinates;
layout(location = 2) in vec4 v_light;
layout(location = 3) in vec4 v_fog_params;
uniform mat4 vu_matrix;
uniform vec3 vu_light_scale;
out vec2 f_texture_coordinates;
flat out float f_texture_layer;
out vec4 f_light;
out vec2 f_fog;
void main() {
  gl_Position = vec4(v_position, 1.0) * vu_matrix;
  f_texture_coordinates = v_texture_coordinates.xy;
  f_texture_layer = v_texture_coordinates.z;
  f_light = vec4(v_light.rgb * vu_light_scale, v_light.a);
  f_fog = v_fog_params.rg;
}
)";

// Premultiplied output: the fog colours are weighted by the fragment's own alpha.
constexpr std::string_view kWorldFogFragmentSource = R"(#version 330
uniform sampler2DArray fu_texture;
uniform vec3 fu_fog_color;
uniform vec3 fu_fog_color_additive;
in vec2 f_texture_coordinates;
flat in float f_texture_layer;
in vec4 f_light;
in vec2 f_fog;
out vec4 color;
void main() {
  vec4 texel = texture(fu_texture, vec3(f_texture_coordinates, f_texture_layer));
  float alpha = texel.a * f_light.a;
  vec3 own = texel.rgb * f_light.rgb;
  float fog = f_fog.r;
  float additive_fog = f_fog.g;
  color = vec4(own * (1.0 - fog) + fu_fog_color * (fog * alpha) + fu_fog_color_additive * (additive_fog * alpha),
               alpha);
}
)";

// Debug lines: the position transform plus an unlit per-vertex colour.
constexpr std::string_view kColorLinesVertexSource = R"(#version 330
layout(location = 0) in vec3 v_position;
layout(location = 1) in vec3 v_color;
uniform mat4 vu_matrix;
out vec3 f_color;
void main() {
  gl_Position = vec4(v_position, 1.0) * vu_matrix;
  f_color = v_color;
}
)";

// The line colour, fully opaque.
constexpr std::string_view kColorLinesFragmentSource = R"(#version 330
in vec3 f_color;
out vec4 color;
void main() {
  color = vec4(f_color, 1.0);
}
)";

// Reconstructs each pixel's view-space point from the stored depth. gl_FragCoord.xy and the raw
// depth go straight into the matrix, so fu_inverse_projection_matrix must map window pixels and
// depth to view space itself. The alpha 1 - exp(distance x scale) lies in [0, 1) only for a
// negative scale. Example: scale -0.01 at distance 100 gives about 0.63.
constexpr std::string_view kDepthFogFragmentSource = R"(#version 330
uniform sampler2D fu_depth_texture;
uniform mat4 fu_inverse_projection_matrix;
uniform float fu_fog_distance_scale;
uniform vec3 fu_fog_color;
out vec4 color;
void main() {
  float depth = texelFetch(fu_depth_texture, ivec2(gl_FragCoord.xy), 0).r;
  vec4 q = vec4(gl_FragCoord.xy, depth, 1.0) * fu_inverse_projection_matrix;
  float fog_distance = length(q.xyz) / q.w;
  color = vec4(fu_fog_color, 1.0 - exp(fog_distance * fu_fog_distance_scale));
}
)";

// A cube of corners (+-1, +-1, +-1) from the vertex number: corner k has x = +1 from k = 4 on,
// y = +1 with bit 1 and z = +1 with bit 0.
constexpr std::string_view kFogVolumeVertexSource = R"(#version 330
uniform mat4 vu_matrix;
const int kCubeIndices[36] = int[36](0, 1, 3, 0, 3, 2, 5, 4, 7, 7, 4, 6, 0, 2, 4, 4, 2, 6,
                                     3, 1, 5, 3, 5, 7, 0, 4, 1, 1, 4, 5, 2, 3, 6, 3, 7, 6);
void main() {
  int k = kCubeIndices[gl_VertexID];
  vec3 corner = vec3(k >= 4 ? 1.0 : -1.0, (k & 2) != 0 ? 1.0 : -1.0, (k & 1) != 0 ? 1.0 : -1.0);
  gl_Position = vec4(corner, 1.0) * vu_matrix;
}
)";

// The fog between the camera and the stored depth inside a box (slabs) or the ellipsoid it
// holds (unit sphere in box space); meant for additive blending.
constexpr std::string_view kFogVolumeFragmentSource = R"(#version 330
uniform sampler2D fu_depth_texture;
uniform mat4 fu_box_space_matrix;
uniform vec3 fu_box_space_camera_position;
uniform bool fu_use_box_shaped_fog;
uniform vec3 fu_fog_color;
out vec4 color;
void main() {
  float depth = texelFetch(fu_depth_texture, ivec2(gl_FragCoord.xy), 0).r;
  vec4 q = vec4(gl_FragCoord.xy, depth, 1.0) * fu_box_space_matrix;
  vec3 camera = fu_box_space_camera_position;
  vec3 r = q.xyz / q.w - camera;
  float ray_length = length(r);
  vec3 d = r / ray_length;
  float near;
  float far;
  float scale;
  if (fu_use_box_shaped_fog) {
    near = -99999999.0;
    far = 99999999.0;
    for (int axis = 0; axis < 3; ++axis) {
      if (d[axis] == 0.0) {
        if (abs(camera[axis]) >= 1.0) {
          near = 99999999.0;
          far = -99999999.0;
        }
      } else {
        float t1 = (-1.0 - camera[axis]) / d[axis];
        float t2 = (1.0 - camera[axis]) / d[axis];
        near = max(near, min(t1, t2));
        far = min(far, max(t1, t2));
      }
    }
    scale = 0.5;
  } else {
    float h = length(cross(d, -camera));
    float side = sqrt(max(0.0, 1.0 - h * h));
    float t = dot(-camera, d);
    near = t - side;
    far = t + side;
    scale = 0.3 * (far - near);
  }
  float near_clamped = max(near, 0.0);
  float far_clamped = max(min(far, ray_length), near_clamped);
  color = vec4(fu_fog_color * ((far_clamped - near_clamped) * scale), 0.0);
}
)";

// Transparent at the screen centre, the full alpha towards the edges.
constexpr std::string_view kSolidColorFragmentSource = R"(#version 330
uniform vec4 fu_color;
in vec2 f_position;
out vec4 color;
void main() {
  color = vec4(fu_color.rgb, fu_color.a * min(1.0, dot(f_position, f_position)));
}
)";

// Concatenates the parts in the given order; an empty list gives an empty string.
std::string joined(std::initializer_list<std::string_view> parts) {
  std::string source;
  for (const std::string_view part : parts) source += part;
  return source;
}

}  // namespace

// Each shared head is joined to the version line once and reused. The model vertex stage is built
// once and serves both model and model_layered.
GlWorldPrograms build_gl_world_programs() {
  const std::string world_fragment_head = joined({kVersion, kWorldFragmentHead});
  const std::string model_vertex_head = joined({kVersion, kModelVertexHead});
  const std::string model_fragment_head = joined({kVersion, kModelLightHead});
  const std::string sky_fragment_head = joined({kVersion, kSkyFragmentHead});
  GlWorldPrograms programs;
  programs.world = build_gl_program(kWorldVertexSource, world_fragment_head + std::string(kWorldFragmentMain));
  programs.world_mirror =
      build_gl_program(kWorldVertexSource, world_fragment_head + std::string(kWorldMirrorFragmentMain));
  programs.world_water_caustics =
      build_gl_program(kWorldVertexSource, world_fragment_head + std::string(kWorldWaterCausticsFragmentMain));
  programs.dynamic_light = build_gl_program(kDynamicLightVertexSource, kDynamicLightFragmentSource);
  programs.world_alpha_tested =
      build_gl_program(kWorldVertexSource, world_fragment_head + std::string(kWorldAlphaTestedFragmentMain));
  const std::string model_vertex = model_vertex_head + std::string(kModelVertexMain);
  programs.model = build_gl_program(model_vertex, model_fragment_head + std::string(kModelFragmentMain));
  programs.model_layered = build_gl_program(model_vertex, model_fragment_head + std::string(kModelLayeredFragmentMain));
  programs.model_effects =
      build_gl_program(model_vertex_head + std::string(kModelEffectsVertexMain), kModelEffectsFragmentSource);
  programs.sky = build_gl_program(kSkyVertexSource, sky_fragment_head + std::string(kSkyFragmentMain));
  programs.sky_two_layers =
      build_gl_program(kSkyVertexSource, sky_fragment_head + std::string(kSkyTwoLayersFragmentMain));
  programs.sky_decoration = build_gl_program(kSkyDecorationVertexSource, kSkyDecorationFragmentSource);
  programs.world_fog = build_gl_program(kWorldFogVertexSource, kWorldFogFragmentSource);
  programs.color_lines = build_gl_program(kColorLinesVertexSource, kColorLinesFragmentSource);
  programs.depth_fog = build_gl_program(kFullScreenTriangleVertexSource, kDepthFogFragmentSource);
  programs.fog_volume = build_gl_program(kFogVolumeVertexSource, kFogVolumeFragmentSource);
  programs.solid_color = build_gl_program(kFullScreenTriangleVertexSource, kSolidColorFragmentSource);
  return programs;
}

// The pointers point into `p`, so the list is valid only while that record lives and is not moved.
// Each name matches its member's name.
std::array<std::pair<std::string_view, const GlProgram*>, kGlWorldProgramCount> gl_world_program_list(
    const GlWorldPrograms& p) {
  return {{{"world", &p.world},
           {"world_mirror", &p.world_mirror},
           {"world_water_caustics", &p.world_water_caustics},
           {"dynamic_light", &p.dynamic_light},
           {"world_alpha_tested", &p.world_alpha_tested},
           {"model", &p.model},
           {"model_layered", &p.model_layered},
           {"model_effects", &p.model_effects},
           {"sky", &p.sky},
           {"sky_two_layers", &p.sky_two_layers},
           {"sky_decoration", &p.sky_decoration},
           {"world_fog", &p.world_fog},
           {"color_lines", &p.color_lines},
           {"depth_fog", &p.depth_fog},
           {"fog_volume", &p.fog_volume},
           {"solid_color", &p.solid_color}}};
}

// Frees each of the sixteen programs through delete_gl_program.
void delete_gl_world_programs(GlWorldPrograms& programs) {
  for (GlProgram* program :
       {&programs.world, &programs.world_mirror, &programs.world_water_caustics, &programs.dynamic_light,
        &programs.world_alpha_tested, &programs.model, &programs.model_layered, &programs.model_effects, &programs.sky,
        &programs.sky_two_layers, &programs.sky_decoration, &programs.world_fog, &programs.color_lines,
        &programs.depth_fog, &programs.fog_volume, &programs.solid_color}) {
    delete_gl_program(*program);
  }
}

}  // namespace vb
