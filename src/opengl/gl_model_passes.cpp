/*
 * Culls, lights and draws the model instances of a view. collect_model_draw_items places each
 * instance by yaw and pitch, drops those rejected by the visible-leaf test or a clip plane, and
 * computes spherical-harmonics light from level and dynamic lights. It queues a ModelDrawItem for
 * each, putting view models in a separate list. gl_draw_model_passes sorts items by model name, so
 * consecutive items share bound geometry and texture, then draws a textured pass followed by
 * overlay and burning passes at equal depth. View models gathered by earlier passes are drawn
 * later by gl_view_model_pass, with a depth-only pass before their colour pass; a stop callback
 * can abandon the work and mark the frame as given up.
 */
#include "opengl/gl_model_passes.h"

#include <algorithm>
#include <array>
#include <utility>

#include "common/f32_math.h"
#include "opengl/gl_state.h"
#include "opengl/gl_map_data.h"

namespace vb {
namespace {

// model_placement multiplies a view model's y axis by this factor.
constexpr float kViewModelDepthScale = 0.5f;
// The smallest constant light term each channel of a view model keeps after point and dynamic
// lights are added.
constexpr float kViewModelLeastConstant = 1.0f / 16.0f;
// The fu_texture_layer values draw_overlays uses: the first for overlay_kind 1, the second for any
// other nonzero kind.
constexpr float kOverlayLayerKind1 = 134.0f;
constexpr float kOverlayLayerOther = 135.0f;

using Matrix3 = std::array<float, 9>;

// Row-major 3×3 product a·b: out[r][c] is row r of a dotted with column c of b.
Matrix3 multiply3(const Matrix3& a, const Matrix3& b) {
  Matrix3 out{};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) out[3 * r + c] = a[3 * r] * b[c] + a[3 * r + 1] * b[3 + c] + a[3 * r + 2] * b[6 + c];
  }
  return out;
}

// Rᵀ · v: a world direction in the model's frame.
Vec3 to_model_frame(const Matrix3& r, const Vec3& v) {
  return Vec3{r[0] * v[0] + r[3] * v[1] + r[6] * v[2], r[1] * v[0] + r[4] * v[1] + r[7] * v[2],
              r[2] * v[0] + r[5] * v[1] + r[8] * v[2]};
}

// The 8 corners of a box: corner k takes max x with bit 0, max y with bit 1, max z with bit 2.
void box_corners(const GlFrameBounds& box, Vec3 (&corners)[8]) {
  for (int k = 0; k < 8; ++k) {
    corners[k] = Vec3{(k & 1) != 0 ? box.max[0] : box.min[0], (k & 2) != 0 ? box.max[1] : box.min[1],
                      (k & 4) != 0 ? box.max[2] : box.min[2]};
  }
}

// True when some single plane has all 8 points on its negative side (dot + d below zero). A NaN
// distance also counts as outside. A box outside only across two or more planes is kept.
bool points_outside_a_plane(const GlFrustumPlanes& planes, const Vec3 (&points)[8]) {
  for (const GlPlane& plane : planes) {
    bool all_outside = true;
    for (const Vec3& p : points) {
      if (!(vector_math::dot(plane.normal, p) + plane.d >= 0)) {
        all_outside = false;
        break;
      }
    }
    if (all_outside) return true;
  }
  return false;
}

// The union box covers both blended frames, so an item between two poses is culled and lit by the
// space of both.
GlFrameBounds union_of(const GlFrameBounds& a, const GlFrameBounds& b) {
  GlFrameBounds out;
  for (int i = 0; i < 3; ++i) {
    out.min[i] = std::min(a.min[i], b.min[i]);
    out.max[i] = std::max(a.max[i], b.max[i]);
  }
  return out;
}

// A frame number at or past the frame count falls back to 0, and a model with zero frames also
// reads frame 0.
std::uint32_t frame_in_model(std::uint32_t frame, const GlModel& model) { return frame < model.frame_count ? frame : 0; }

// Adds a directional term along `direction` scaled by `weight`, and `constant` to the w term.
void add_channel_light(ShChannel& channel, const Vec3& direction, float weight, float constant) {
  for (int j = 0; j < 3; ++j) channel[j] += direction[j] * weight;
  channel[3] += constant;
}

ShChannel channel_of(const ChannelLighting& lighting) {
  return ShChannel{lighting.direction[0], lighting.direction[1], lighting.direction[2], lighting.constant};
}

void set_uniform4(const GlProgram& program, const char* name, const ShChannel& v) {
  glUniform4f(gl_uniform_location(program, name), v[0], v[1], v[2], v[3]);
}

// Reads from whatever buffer is bound to GL_ARRAY_BUFFER, at the model vertex stride; the byte
// offset is passed as the pointer argument, as glVertexAttribPointer expects.
void set_attribute(GLuint location, GLint components, GLenum type, bool normalized, std::size_t offset) {
  glVertexAttribPointer(location, components, type, normalized ? GL_TRUE : GL_FALSE,
                        static_cast<GLsizei>(kGlModelVertexBytes), reinterpret_cast<const void*>(offset));
}

// Points the two frames' positions and normals at the item's frames; a model of one frame
// keeps the attributes of its upload.
void point_frame_attributes(const GlModel& model, const ModelDrawItem& item) {
  // Frame f starts at f × vertices_per_frame vertices, so frame 3 of a 100-vertex model starts 300
  // vertices in. The pointers are stored in the vertex array bound by bind_model_geometry, so that
  // call must come first.
  if (model.frame_count <= 1) return;
  model.vertex_buffer.bind();
  const std::size_t offset0 = gl_model_frame_offset(model, item.frame0);
  const std::size_t offset1 = gl_model_frame_offset(model, item.frame1);
  const std::size_t normal = offsetof(ModelVertexNormal, normal_x);
  set_attribute(1, 3, GL_FLOAT, false, offset0);
  set_attribute(2, 3, GL_FLOAT, false, offset1);
  set_attribute(3, 3, GL_BYTE, true, offset0 + normal);
  set_attribute(4, 3, GL_BYTE, true, offset1 + normal);
}

// Binding the vertex array restores the attribute pointers last stored in it, including frame
// offsets left by the previous item of this model.
void bind_model_geometry(const GlModel& model) {
  glBindVertexArray(model.vao);
  model.index_buffer.bind();
}

// The index count is formed in 64 bits before narrowing to GLsizei; drawing starts at offset 0 of
// the bound index buffer.
void draw_model_triangles(const GlModel& model) {
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(std::uint64_t{model.triangle_count} * 3), GL_UNSIGNED_SHORT,
                 nullptr);
}

void set_item_light(const GlProgram& program, const ModelDrawItem& item) {
  set_uniform4(program, "fu_light_spherical_harmonics_r", item.sh_red);
  set_uniform4(program, "fu_light_spherical_harmonics_g", item.sh_green);
  set_uniform4(program, "fu_light_spherical_harmonics_b", item.sh_blue);
}

void set_item_pose(const GlProgram& program, const ModelDrawItem& item) {
  gl_set_matrix(program, "vu_matrix", item.mvp);
  glUniform1f(gl_uniform_location(program, "vu_frame_mix"), item.frame_mix);
}

// State, program and its texture on unit 0 of a pass over the items.
void begin_model_pass(const GlState& state, bool mirrored, GlTexture texture, const GlProgram& program) {
  // gl_cull_switched gives the state adjusted for a mirrored view; the texture goes on unit 0,
  // which the fu_texture sampler is set to read.
  apply_gl_state(gl_cull_switched(state, mirrored));
  glActiveTexture(GL_TEXTURE0);
  texture.bind();
  glUseProgram(program.program);
  glUniform1i(gl_uniform_location(program, "fu_texture"), 0);
}

// Redraws items with a nonzero overlay_kind using the map's texture array and premultiplied
// blending at equal depth, so the overlay lands only on surfaces the opaque pass drew.
void draw_overlays(const ModelPassTargets& targets, std::span<const ModelDrawItem> items) {
  const GlProgram& program = targets.programs.model_layered;
  begin_model_pass(gl_state_equal_premultiplied, targets.mirrored, targets.map_texture_array, program);
  const ShortFileName* bound = nullptr;
  for (const ModelDrawItem& item : items) {
    if (item.overlay_kind == 0) continue;
    const GlModel* model = find_gl_model(targets.models, item.model_name);
    if (model == nullptr) continue;
    // Geometry is rebound only when the model name changes, which pays off because the items are
    // sorted by name.
    if (bound == nullptr || !(*bound == item.model_name)) {
      bind_model_geometry(*model);
      // The pointer refers into `items`, which stays alive for the whole loop.
      bound = &item.model_name;
    }
    point_frame_attributes(*model, item);
    glUniform1f(gl_uniform_location(program, "fu_texture_layer"),
                item.overlay_kind == 1 ? kOverlayLayerKind1 : kOverlayLayerOther);
    set_item_pose(program, item);
    set_item_light(program, item);
    draw_model_triangles(*model);
  }
}

// Adds the animated caustics texture onto items whose burning_strength is positive, at equal
// depth; geometry is bound again for every item.
void draw_burning(const ModelPassTargets& targets, std::span<const ModelDrawItem> items) {
  const GlProgram& program = targets.programs.model_effects;
  begin_model_pass(gl_state_equal_additive, targets.mirrored, targets.caustics_texture, program);
  glUniform3f(gl_uniform_location(program, "fu_light_scale"), targets.models_scale[0], targets.models_scale[1],
              targets.models_scale[2]);
  // Both values move with time; at time 3, the offset is 2 and the layer is 2.25.
  glUniform1f(gl_uniform_location(program, "fu_texture_offset_y"), 2.0f * targets.time / 3.0f);
  glUniform1f(gl_uniform_location(program, "fu_texture_layer"), 0.75f * targets.time);
  for (const ModelDrawItem& item : items) {
    // Zero, negative and NaN strengths are skipped.
    if (!(item.burning_strength > 0)) continue;
    const GlModel* model = find_gl_model(targets.models, item.model_name);
    if (model == nullptr) continue;
    bind_model_geometry(*model);
    point_frame_attributes(*model, item);
    set_item_pose(program, item);
    glUniform1f(gl_uniform_location(program, "fu_burning_strength"), std::min(item.burning_strength, 1.0f));
    draw_model_triangles(*model);
  }
}

// The name of the model's last skin, or 0 when it has none, which binds GL's default texture.
GLuint last_skin(const GlModel& model) { return model.textures.empty() ? 0 : model.textures.back().name; }

}  // namespace

// The rotation is R = Rz(yaw)·Rx(pitch). In the row-vector matrix, a view model's y axis is scaled
// by kViewModelDepthScale, and the last row holds the position.
ModelPlacement model_placement(const ModelInstance& instance) {
  const float cz = f32_cos(instance.yaw);
  const float sz = f32_sin(instance.yaw);
  const float cx = f32_cos(instance.pitch);
  const float sx = f32_sin(instance.pitch);
  const Matrix3 rz{cz, -sz, 0, sz, cz, 0, 0, 0, 1};
  const Matrix3 rx{1, 0, 0, 0, cx, -sx, 0, sx, cx};
  ModelPlacement placement;
  placement.rotation = multiply3(rz, rx);
  const Matrix3& r = placement.rotation;
  const float k = instance.view_model != 0 ? kViewModelDepthScale : 1.0f;
  // Row i of the row-vector matrix is the image of model axis i: column i of R.
  placement.matrix = GlMatrix{r[0],     r[3],     r[6],     0,  //
                              k * r[1], k * r[4], k * r[7], 0,  //
                              r[2],     r[5],     r[8],     0,  //
                              instance.position[0], instance.position[1], instance.position[2], 1};
  return placement;
}

// Row-vector product p·M: columns 0 to 2 of rows 0 to 2, plus the translation in m[12..14].
Vec3 place_model_point(const ModelPlacement& placement, const Vec3& p) {
  const GlMatrix& m = placement.matrix;
  Vec3 out{};
  for (int c = 0; c < 3; ++c) out[c] = p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + m[12 + c];
  return out;
}

// The centre is the box middle placed in the world, and the radius is half the box diagonal. For
// example, a box from (−1,−1,0) to (1,1,2) gives middle (0,0,1) and radius √12/2 ≈ 1.73. Without
// an object tree, the static light is left as ModelLight default-constructs it.
ModelLight light_model(const GlModelLightSources& sources, const ModelPlacement& placement, const GlFrameBounds& box,
                       bool view_model) {
  const Vec3 middle{(box.min[0] + box.max[0]) * 0.5f, (box.min[1] + box.max[1]) * 0.5f,
                    (box.min[2] + box.max[2]) * 0.5f};
  const Vec3 centre = place_model_point(placement, middle);
  const Vec3 diagonal{box.max[0] - box.min[0], box.max[1] - box.min[1], box.max[2] - box.min[2]};
  const float radius = 0.5f * f32_sqrt(vector_math::dot(diagonal, diagonal));

  // light_at_point turns a world direction n into n_x row0 + n_y row1 + n_z row2: rows of R
  // give Rᵀ n, the direction in the model's frame.
  const Matrix3& r = placement.rotation;
  const LightMatrix to_model{r[0], r[1], r[2], 0, r[3], r[4], r[5], 0, r[6], r[7], r[8], 0, 0, 0, 0, 1};
  ModelLight light;
  if (sources.object_tree != nullptr) {
    const PointLighting lighting = light_at_point(sources.level_lights, sources.map_objects, sources.ambient_grids,
                                                  radius, *sources.object_tree, centre, to_model);
    light = ModelLight{channel_of(lighting.red), channel_of(lighting.green), channel_of(lighting.blue)};
  }

  for (const DynamicLight& dynamic : sources.dynamic_lights) {
    const Vec3 d = vector_math::sub(dynamic.position, centre);
    // m is the squared distance, floored at 1. The intensity is power/m − 0.5, capped at 3, so
    // power 10 at distance 2 gives 10/4 − 0.5 = 2. Lights whose intensity is not positive are
    // skipped.
    const float m = std::max(1.0f, vector_math::dot(d, d));
    const float intensity = std::min(3.0f, dynamic.power / m - 0.5f);
    if (!(intensity > 0)) continue;
    const float length = f32_sqrt(m);
    const Vec3 n = to_model_frame(r, vector_math::divide(d, length));
    // The directional weight shrinks only for a light inside the radius. A zero radius (a point
    // box) divides to infinity here, so k becomes 1.
    const float k = std::min(length / radius, 1.0f);
    ColourBytes colour{};
    // The colour table is indexed by the low 5 bits, and its bytes are read as blue, green, red.
    // Without a table the colour is zero, so the light adds nothing.
    if (sources.light_colours != nullptr) colour = (*sources.light_colours)[dynamic.colour & 31];
    const float red = static_cast<float>(colour[2]) / 255.0f;
    const float green = static_cast<float>(colour[1]) / 255.0f;
    const float blue = static_cast<float>(colour[0]) / 255.0f;
    add_channel_light(light.red, n, k * intensity * red, intensity * red);
    add_channel_light(light.green, n, k * intensity * green, intensity * green);
    add_channel_light(light.blue, n, k * intensity * blue, intensity * blue);
  }

  if (view_model) {
    for (ShChannel* channel : {&light.red, &light.green, &light.blue}) {
      (*channel)[3] = std::max((*channel)[3], kViewModelLeastConstant);
    }
  }
  return light;
}

// Each channel's four terms are scaled by scale[c], and add[c] is added to the constant
// afterwards. For example, constant 0.3 with scale 2 and add 0.1 becomes 0.7.
ModelLight apply_light_pair(const ModelLight& light, const LightTransform& pair) {
  ModelLight out;
  const ShChannel* in[3] = {&light.red, &light.green, &light.blue};
  ShChannel* result[3] = {&out.red, &out.green, &out.blue};
  for (int c = 0; c < 3; ++c) {
    const float scale = pair.scale[c];
    *result[c] = ShChannel{(*in[c])[0] * scale, (*in[c])[1] * scale, (*in[c])[2] * scale,
                           (*in[c])[3] * scale + pair.add[c]};
  }
  return out;
}

// Returns false as soon as the stop callback answers yes. Items queued until then remain in both
// vectors for the caller to clear.
bool collect_model_draw_items(const ModelCollection& collection, std::span<const ModelInstance> instances,
                              std::vector<ModelDrawItem>& items, std::vector<ModelDrawItem>& view_items) {
  // A crowd is culled and lit here before any of it is drawn: a quit need not wait for all of
  // it. Asked every few instances only, since an ask costs about half an instance's work.
  constexpr std::size_t kInstancesPerStopAsk = 64;
  // Only a stop callback that is set is asked at all.
  const bool stoppable = collection.stop != nullptr && *collection.stop;
  for (std::size_t i = 0; i < instances.size(); ++i) {
    // The callback is asked at instances 0, 64, 128 and so on.
    if (stoppable && i % kInstancesPerStopAsk == 0 && (*collection.stop)()) return false;
    const ModelInstance& instance = instances[i];
    const GlModel* model = find_gl_model(collection.models, instance.model_file);
    if (model == nullptr) continue;
    const std::uint32_t frame0 = frame_in_model(instance.frames.a, *model);
    const std::uint32_t frame1 = frame_in_model(instance.frames.b, *model);
    // A model without frames has no box; it is drawn as culling and light find it.
    const GlFrameBounds empty;
    const GlFrameBounds& bounds0 = frame0 < model->frame_bounds.size() ? model->frame_bounds[frame0] : empty;
    const GlFrameBounds& bounds1 = frame1 < model->frame_bounds.size() ? model->frame_bounds[frame1] : empty;
    const GlFrameBounds local_box = union_of(bounds0, bounds1);
    const ModelPlacement placement = model_placement(instance);
    const bool view_model = instance.view_model != 0;

    // View models skip both the visibility and the clip-plane tests and are always queued.
    if (!view_model) {
      Vec3 corners[8];
      box_corners(local_box, corners);
      for (Vec3& corner : corners) corner = place_model_point(placement, corner);
      // An always_visible instance, or a collection without visibility data, skips only the leaf
      // test; the clip planes still apply.
      if (instance.always_visible == 0 && collection.visibility != nullptr &&
          !box_touches_visible_leaf(*collection.visibility, corners)) {
        continue;
      }
      if (points_outside_a_plane(collection.clip_planes, corners)) continue;
    }

    ModelLight light;
    // A uniform_light of 1 gives every channel constant light 1 with no direction, before the
    // light pair is applied.
    if (instance.uniform_light == 1) {
      light.red = light.green = light.blue = ShChannel{0, 0, 0, 1};
    } else {
      light = light_model(collection.light, placement, local_box, view_model);
    }
    light = apply_light_pair(light, view_model ? collection.view_models_pair : collection.models_pair);

    ModelDrawItem item;
    item.model_name = instance.model_file;
    item.frame0 = frame0;
    item.frame1 = frame1;
    item.frame_mix = instance.frames.mix;
    // Row-vector order: the model matrix is applied first, then the view-projection.
    item.mvp = gl_multiply(placement.matrix, collection.view_projection);
    item.sh_red = light.red;
    item.sh_green = light.green;
    item.sh_blue = light.blue;
    item.burning_strength = instance.burning;
    item.overlay_kind = instance.wound_level;
    (view_model ? view_items : items).push_back(item);
  }
  return true;
}

// The stable sort keeps items with the same name in collection order while making them adjacent,
// so the draw loops rebind only when the name changes.
void sort_model_draw_items(std::vector<ModelDrawItem>::iterator first, std::vector<ModelDrawItem>::iterator end) {
  std::stable_sort(first, end, [](const ModelDrawItem& a, const ModelDrawItem& b) {
    return a.model_name.bytes < b.model_name.bytes;
  });
}

namespace {

// Waits until the driver has passed `fence`, in short slices between which `stop` is asked;
// false when it said yes first.
bool wait_for_fence(GLsync fence, const DrawStop& stop) {
  // A 5 ms slice, which bounds how long a stop request waits to be noticed.
  constexpr GLuint64 kSliceNs = 5'000'000;
  // Anything but a timeout (passed, or a lost context) ends the wait.
  while (glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kSliceNs) == GL_TIMEOUT_EXPIRED) {
    if (stop()) return false;
  }
  return true;
}

// With a stop check, the models reach the driver in batches of this many, each closed by a
// fence, and a batch waits for the fence two before it: a frame given up leaves the driver at
// most two batches to draw. The context's release at the game's end waits for what is left,
// which a software rasterizer otherwise let grow to seconds of a crowd's models.
constexpr std::size_t kModelsPerFence = 256;

}  // namespace

void gl_draw_model_items(const GlModelCache& models, std::span<const ModelDrawItem> items, const GlProgram& program,
                         const GlTexture* texture_override, bool mirrored, FrameStatistics& statistics,
                         const DrawStop* stop) {
  const bool stoppable = stop != nullptr && *stop;
  apply_gl_state(gl_cull_switched(gl_state_opaque, mirrored));
  glUseProgram(program.program);
  glUniform1i(gl_uniform_location(program, "fu_texture"), 0);
  glActiveTexture(GL_TEXTURE0);
  const ShortFileName* bound = nullptr;
  std::array<GLsync, 2> fences{};  // the last two batches', older first
  std::size_t in_batch = 0;
  for (const ModelDrawItem& item : items) {
    // The callback is asked before every item. A yes sets given_up and ends the loop, leaving the
    // remaining items undrawn.
    if (stoppable && (*stop)()) {
      statistics.given_up = true;
      break;
    }
    // Every 256th item closes a batch. At the first and second closings fences[0] is still empty,
    // so nothing waits; from the third on, the wait is for the fence set two closings earlier,
    // which is then deleted.
    if (stoppable && ++in_batch == kModelsPerFence) {
      in_batch = 0;
      if (fences[0] != nullptr) {
        const bool passed = wait_for_fence(fences[0], *stop);
        glDeleteSync(std::exchange(fences[0], nullptr));
        if (!passed) {
          statistics.given_up = true;
          break;
        }
      }
      // The older slot takes the newer fence, and a new fence fills the newer slot.
      fences = {fences[1], glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)};
    }
    const GlModel* model = find_gl_model(models, item.model_name);
    if (model == nullptr) continue;
    if (bound == nullptr || !(*bound == item.model_name)) {
      // The texture override, if given, replaces each model's last skin; the texture is rebound
      // only together with the geometry.
      glBindTexture(GL_TEXTURE_2D, texture_override != nullptr ? texture_override->name : last_skin(*model));
      bind_model_geometry(*model);
      bound = &item.model_name;
    }
    point_frame_attributes(*model, item);
    set_item_pose(program, item);
    set_item_light(program, item);
    draw_model_triangles(*model);
    statistics.visible_models += 1;
    statistics.visible_model_triangles += model->triangle_count;
  }
  // Fences left at the end are deleted without waiting on them.
  for (const GLsync fence : fences) {
    if (fence != nullptr) glDeleteSync(fence);
  }
}

void gl_draw_model_passes(const ModelPassTargets& targets, std::vector<ModelDrawItem>& items,
                          FrameStatistics& statistics) {
  sort_model_draw_items(items.begin(), items.end());
  // Infrared vision draws every model with the white texture and skips the overlay and burning
  // passes, even when the frame was given up.
  if (targets.view_mode == ViewMode::InfraredVision) {
    gl_draw_model_items(targets.models, items, targets.programs.model, &targets.white_texture, targets.mirrored,
                        statistics, targets.stop);
  } else {
    gl_draw_model_items(targets.models, items, targets.programs.model, nullptr, targets.mirrored, statistics,
                        targets.stop);
    // A given-up frame skips the overlay and burning passes; the items are cleared on both paths.
    if (statistics.given_up) {
      items.clear();
      return;
    }
    draw_overlays(targets, items);
    draw_burning(targets, items);
  }
  items.clear();
}

// A depth-only pass first lays down every view model's depth; then gl_draw_model_items draws
// colour with each item's own light. No stop callback is passed, so once begun, view models are
// always drawn in full.
void gl_draw_view_models(const ModelPassTargets& targets, std::vector<ModelDrawItem>& view_items,
                         FrameStatistics& statistics) {
  sort_model_draw_items(view_items.begin(), view_items.end());
  const GlProgram& program = targets.programs.model;
  apply_gl_state(gl_state_depth_only);
  glUseProgram(program.program);
  glUniform1i(gl_uniform_location(program, "fu_texture"), 0);
  glActiveTexture(GL_TEXTURE0);
  // Constant light uniforms, set once, serve the whole depth pass, because that loop never sets
  // per-item light.
  set_uniform4(program, "fu_light_spherical_harmonics_r", ShChannel{0, 0, 0, 1});
  set_uniform4(program, "fu_light_spherical_harmonics_g", ShChannel{0, 0, 0, 0});
  set_uniform4(program, "fu_light_spherical_harmonics_b", ShChannel{0, 0, 0, 1});
  for (const ModelDrawItem& item : view_items) {
    const GlModel* model = find_gl_model(targets.models, item.model_name);
    if (model == nullptr) continue;
    glBindTexture(GL_TEXTURE_2D, last_skin(*model));
    bind_model_geometry(*model);
    point_frame_attributes(*model, item);
    set_item_pose(program, item);
    draw_model_triangles(*model);
  }
  gl_draw_model_items(targets.models, view_items, program, nullptr, targets.mirrored, statistics);
  view_items.clear();
}

// Returns without collecting when there is no map data or this view has no visibility entry.
void gl_model_pass(GlWorldRenderer& renderer, const FrameDescription& frame, const GlViewPass& pass,
                   FrameStatistics& statistics) {
  if (!renderer.map_data || pass.view_index >= renderer.map_data->cluster_visibility.size()) return;
  GlMapData& map = *renderer.map_data;
  // Dynamic lights reach the models only when the setting enables them.
  const bool dynamic_lights = renderer.settings->borrow()->r_dynamic_lights_enabled;
  GlModelLightSources sources;
  sources.level_lights = map.level_lights;
  sources.map_objects = map.map_objects;
  if (map.light_grid) sources.ambient_grids = map.light_grid->records;
  sources.object_tree = map.object_tree.get();
  if (dynamic_lights) sources.dynamic_lights = frame.dynamic_lights;
  if (renderer.game_params) sources.light_colours = &renderer.game_params->light_colours;
  const ModelCollection collection{renderer.model_cache,
                                   pass.matrices.view_projection,
                                   pass.clip_planes,
                                   &map.cluster_visibility[pass.view_index],
                                   sources,
                                   pass.light.models,
                                   pass.light.view_models,
                                   &renderer.draw_stop};
  // View items from earlier passes stay in the list; this count marks where this pass's additions
  // begin.
  const std::size_t view_models_before = renderer.view_model_draw_items.size();
  if (collect_model_draw_items(collection, frame.models, renderer.model_draw_items,
                               renderer.view_model_draw_items)) {
    // Only the main view draws view models: a reflection's would be drawn there with the mirror
    // view's matrix.
    if (!pass.draw_view_models) renderer.view_model_draw_items.resize(view_models_before);
    const ModelPassTargets targets{renderer.model_cache,      renderer.programs,       renderer.white_texture,
                                   renderer.caustics_texture, map.texture_array,       frame.time,
                                   frame.view_mode,           pass.light.models.scale, pass.mirrored,
                                   &renderer.draw_stop};
    gl_draw_model_passes(targets, renderer.model_draw_items, statistics);
  } else {
    // A stop during collection gives the frame up, and this pass's queued items are discarded
    // undrawn.
    statistics.given_up = true;
    renderer.model_draw_items.clear();
  }
  // A frame given up draws no view models: the next frame collects its own.
  if (statistics.given_up) renderer.view_model_draw_items.clear();
}

// Without map data, a texture array with name 0 stands in for the map's. No stop callback is set
// in these targets.
void gl_view_model_pass(GlWorldRenderer& renderer, const FrameDescription& frame, const GlViewPass& pass,
                        FrameStatistics& statistics) {
  const GlTexture no_texture_array{0, GL_TEXTURE_2D_ARRAY};
  const ModelPassTargets targets{renderer.model_cache,
                                 renderer.programs,
                                 renderer.white_texture,
                                 renderer.caustics_texture,
                                 renderer.map_data ? renderer.map_data->texture_array : no_texture_array,
                                 frame.time,
                                 frame.view_mode,
                                 pass.light.models.scale,
                                 pass.mirrored};
  gl_draw_view_models(targets, renderer.view_model_draw_items, statistics);
}

}  // namespace vb
