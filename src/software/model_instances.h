#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/vec3.h"
#include "raster/raster_target.h"
#include "scene/cluster_visibility.h"
#include "scene/model_instance.h"
#include "software/software_model.h"
#include "software/world_view.h"

// Placing one model instance of a frame in a pass: its matrix, its two key frames, culling
// against the visible room clusters and the pass's planes, and its vertices in view space.
namespace vb {

// 4 x 4, column-major: element 4 c + r is row r of column c.
using ModelMatrix = std::array<float, 16>;

// How a value of a vertex is taken from the instance's two key frames.
enum class KeyFrameChoice : std::uint8_t { frame_a, frame_b, blend };

// Frame a alone when the frames are equal or the weight is at most 0.001, frame b alone from
// 0.999 on, else (1 - w) a + w b.
KeyFrameChoice key_frame_choice(std::uint32_t frame_a, std::uint32_t frame_b, float weight);

// translation · Rz(yaw) · Rx(pitch); a first-person model's y axis is halved before turning.
ModelMatrix model_to_world_matrix(const ModelInstance& instance);

// The world-to-model rotation: the transpose of the instance's turn, without the first-person
// halving, with (0, 0, 0, 1) as last column.
ModelMatrix world_to_model_rotation(const ModelInstance& instance);

// (1 - w) a + w b of the records of two key frames, vertex by vertex.
struct KeyFrameBlend {
  std::span<const ModelVertexNormal> a;
  std::span<const ModelVertexNormal> b;
  float w = 0;

  Vec3 position(std::size_t i) const {
    const float u = 1.0f - w;
    return Vec3{u * a[i].x + w * b[i].x, u * a[i].y + w * b[i].y, u * a[i].z + w * b[i].z};
  }
  // The signed normal bytes blended, not normalised.
  Vec3 normal(std::size_t i) const {
    const float u = 1.0f - w;
    return Vec3{u * static_cast<float>(a[i].normal_x) + w * static_cast<float>(b[i].normal_x),
                u * static_cast<float>(a[i].normal_y) + w * static_cast<float>(b[i].normal_y),
                u * static_cast<float>(a[i].normal_z) + w * static_cast<float>(b[i].normal_z)};
  }
};

// An instance that survived culling, as the lighting and the triangles read it.
struct PreparedModel {
  const ModelInstance* instance = nullptr;
  const SoftwareModel* model = nullptr;
  std::uint32_t frame_a = 0;  // both below the model's frame count
  std::uint32_t frame_b = 0;
  float weight = 0;  // of frame b
  KeyFrameChoice choice = KeyFrameChoice::frame_a;
  ModelMatrix model_to_world{};
  Vec3 box_min{};  // model space, the union of both frames' boxes
  Vec3 box_max{};
  // The box lies wholly inside all five planes, so no triangle needs clipping; never for a
  // first-person model.
  bool inside_view = false;

  std::span<const ModelVertexNormal> frame_vertices(std::uint32_t frame) const {
    return std::span<const ModelVertexNormal>(model->vertices).subspan(std::size_t{frame} * model->vertex_count,
                                                                       model->vertex_count);
  }
  // The records of the one frame drawn when the choice is not a blend.
  std::span<const ModelVertexNormal> single_frame() const {
    return frame_vertices(choice == KeyFrameChoice::frame_b ? frame_b : frame_a);
  }
  KeyFrameBlend blend() const { return KeyFrameBlend{frame_vertices(frame_a), frame_vertices(frame_b), weight}; }
};

// What culling reads of a pass. The visibility record is the drawing thread's own: its walk
// stack serves the room-cluster test.
struct ModelCulling {
  ClusterVisibility& visibility;
  const BoxPlanes& box_planes;
  bool main_pass = true;
};

// The instance prepared, or nothing when it is skipped: a first-person model outside the main
// pass, a model the map does not hold (or one that breaks its own list sizes), a box outside
// the visible clusters (unless the instance skips that test) or outside one plane. Frame
// numbers past the model's frames stand for frame 0.
std::optional<PreparedModel> prepare_model_instance(const ModelCulling& culling, const SoftwareModelMap& models,
                                                    const ModelInstance& instance);

// world_to_view · model_to_world, rows 0..2 (the fourth row copies the third).
ViewMatrix model_to_view_matrix(const ViewMatrix& world_to_view, const ModelMatrix& model_to_world);

// The first vertex_count entries of `positions` (already that long): each vertex of the chosen
// frames in view space, not divided by depth.
void compute_view_positions(const ViewMatrix& world_to_view, const PreparedModel& prepared,
                            std::span<ViewPoint> positions);

}  // namespace vb
