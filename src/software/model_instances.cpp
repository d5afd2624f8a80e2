/*
 * Turns a placed model instance into what the drawing code needs. It looks up the model, checks
 * its lists and clamps its two key frames, then chooses one frame or a blend. It builds the
 * model-to-world matrix and a box covering both frames' boxes, and culls that box against the
 * visible leaves and the pass's box planes. compute_view_positions then carries each vertex of the
 * chosen frame or blend into view space.
 */
#include "software/model_instances.h"

#include <algorithm>
#include <limits>

#include "common/f32_math.h"

namespace vb {
namespace {

Vec3 transform_point(const ModelMatrix& m, float x, float y, float z) {
  // The matrix is column-major, with the translation in m[12] to m[14].
  return Vec3{m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
              m[2] * x + m[6] * y + m[10] * z + m[14]};
}

// What the loader promises of every model; a model that breaks it is not drawn.
bool model_lists_fit(const SoftwareModel& model) {
  const std::uint64_t n = model.vertex_count;
  // n is 64-bit, so n times the frame count cannot wrap before the compare.
  return model.frame_count > 0 && model.frame_boxes.size() >= model.frame_count &&
         model.vertices.size() >= n * model.frame_count && model.texture_coords.size() >= n;
}

// Rows 0..2 of the turn: Rz(yaw) · Rx(pitch), row-major.
std::array<std::array<float, 3>, 3> turn_rows(const ModelInstance& instance) {
  const float s0 = f32_sin(instance.yaw);
  const float c0 = f32_cos(instance.yaw);
  const float s1 = f32_sin(instance.pitch);
  const float c1 = f32_cos(instance.pitch);
  return {{{c0, -s0 * c1, s0 * s1}, {s0, c0 * c1, -c0 * s1}, {0, s1, c1}}};
}

}  // namespace

KeyFrameChoice key_frame_choice(std::uint32_t frame_a, std::uint32_t frame_b, float weight) {
  // Equal frames pick frame_a whatever the weight; e.g. weights 0.0005 and 0.9995 pick frame_a and
  // frame_b, and a NaN weight falls through to blend.
  if (frame_a == frame_b || weight <= 0.001f) return KeyFrameChoice::frame_a;
  if (weight >= 0.999f) return KeyFrameChoice::frame_b;
  return KeyFrameChoice::blend;
}

ModelMatrix model_to_world_matrix(const ModelInstance& instance) {
  const auto rows = turn_rows(instance);
  // For view_model 1, the model's y column is halved.
  const float half = instance.view_model == 1 ? 0.5f : 1.0f;
  ModelMatrix m{};
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) m[4 * c + r] = c == 1 ? rows[r][c] * half : rows[r][c];
  }
  m[12] = instance.position[0];
  m[13] = instance.position[1];
  m[14] = instance.position[2];
  m[15] = 1;
  return m;
}

ModelMatrix world_to_model_rotation(const ModelInstance& instance) {
  // The turn is a rotation, so its transpose is its inverse; no translation is kept.
  const auto rows = turn_rows(instance);
  ModelMatrix m{};
  // Column c of the transpose is row c of the turn.
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) m[4 * c + r] = rows[c][r];
  }
  m[15] = 1;
  return m;
}

std::optional<PreparedModel> prepare_model_instance(const ModelCulling& culling, const SoftwareModelMap& models,
                                                    const ModelInstance& instance) {
  const bool first_person = instance.view_model == 1;
  // First-person models are drawn only in the main pass.
  if (first_person && !culling.main_pass) return std::nullopt;
  const SoftwareModel* model = find_software_model(models, instance.model_file);
  if (model == nullptr || !model_lists_fit(*model)) return std::nullopt;

  PreparedModel prepared;
  prepared.instance = &instance;
  prepared.model = model;
  // A frame index past the model's frames falls back to frame 0.
  prepared.frame_a = instance.frames.a < model->frame_count ? instance.frames.a : 0;
  prepared.frame_b = instance.frames.b < model->frame_count ? instance.frames.b : 0;
  prepared.weight = instance.frames.mix;
  prepared.choice = key_frame_choice(prepared.frame_a, prepared.frame_b, prepared.weight);
  prepared.model_to_world = model_to_world_matrix(instance);
  const ModelFrameBox& a = model->frame_boxes[prepared.frame_a];
  const ModelFrameBox& b = model->frame_boxes[prepared.frame_b];
  // The box is the union of the two frames' boxes.
  for (int axis = 0; axis < 3; ++axis) {
    prepared.box_min[axis] = std::min(a.min[axis], b.min[axis]);
    prepared.box_max[axis] = std::max(a.max[axis], b.max[axis]);
  }
  if (first_person) return prepared;  // held in front of the camera: never culled

  Vec3 corners[8];
  for (int k = 0; k < 8; ++k) {
    // Bits 0, 1 and 2 of k pick the max x, y and z; e.g. k = 5 is (max x, min y, max z).
    const float x = (k & 1) != 0 ? prepared.box_max[0] : prepared.box_min[0];
    const float y = (k & 2) != 0 ? prepared.box_max[1] : prepared.box_min[1];
    const float z = (k & 4) != 0 ? prepared.box_max[2] : prepared.box_min[2];
    corners[k] = transform_point(prepared.model_to_world, x, y, z);
  }
  // always_visible skips only the leaf test; the plane test below still applies.
  if (instance.always_visible == 0 && !box_touches_visible_leaf(culling.visibility, corners)) return std::nullopt;
  bool inside = true;
  for (const ClipPlane& plane : culling.box_planes) {
    float smallest = std::numeric_limits<float>::infinity();
    float largest = -std::numeric_limits<float>::infinity();
    for (const Vec3& p : corners) {
      const float value = plane.a * p[0] + plane.b * p[1] + plane.c * p[2] + plane.d;
      if (value < smallest) smallest = value;
      if (value > largest) largest = value;
    }
    // A plane with every corner at or above 0 drops the instance. inside_view stays true only if
    // every corner is at or below 0 for every plane, so a NaN value clears it.
    if (smallest >= 0) return std::nullopt;
    if (!(largest <= 0)) inside = false;
  }
  prepared.inside_view = inside;
  return prepared;
}

ViewMatrix model_to_view_matrix(const ViewMatrix& world_to_view, const ModelMatrix& model_to_world) {
  ViewMatrix result;
  const auto& v = world_to_view.columns;
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 3; ++r) {
      // Only rows 0 to 2 of the product are computed, from all four entries of each model column;
      // the model's row 3 is 0, 0, 0, 1, so column 3 carries the translation.
      result.columns[c][r] = v[0][r] * model_to_world[4 * c] + v[1][r] * model_to_world[4 * c + 1] +
                             v[2][r] * model_to_world[4 * c + 2] + v[3][r] * model_to_world[4 * c + 3];
    }
    result.columns[c][3] = result.columns[c][2];
  }
  return result;
}

void compute_view_positions(const ViewMatrix& world_to_view, const PreparedModel& prepared,
                            std::span<ViewPoint> positions) {
  const ViewMatrix m = model_to_view_matrix(world_to_view, prepared.model_to_world);
  // The count is capped by the output span, so a short span receives only the first vertices.
  const std::size_t n = std::min<std::size_t>(prepared.model->vertex_count, positions.size());
  // The loops stay apart so that each is a straight run the compiler can widen.
  if (prepared.choice != KeyFrameChoice::blend) {
    const auto frame = prepared.single_frame();
    for (std::size_t i = 0; i < n; ++i) positions[i] = transform_point_to_view(m, frame[i].x, frame[i].y, frame[i].z);
    return;
  }
  const KeyFrameBlend blend = prepared.blend();
  for (std::size_t i = 0; i < n; ++i) {
    const Vec3 p = blend.position(i);
    positions[i] = transform_point_to_view(m, p[0], p[1], p[2]);
  }
}

}  // namespace vb
