#include "opengl/gl_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "opengl/gl_dynamic_light_pass.h"

namespace vb {
namespace {

std::array<float, 4> clip_of(const Vec3& p, const GlMatrix& m) { return gl_transform_point(p, m); }

TEST(GlProjection, NormalProjectionMapsNearAndFarToTheDepthRangeWithHorizontalFieldOfView) {
  const float fov = 1.5f;
  const float aspect = 16.0f / 9.0f;
  const GlMatrix p = gl_projection(fov, aspect);
  const float t = std::tan(fov / 2.0f);
  // Depth (view z) 4 is the near plane, 8192 the far one; w is the depth itself.
  const auto near = clip_of(Vec3{0, 0, 4}, p);
  const auto far = clip_of(Vec3{0, 0, 8192}, p);
  EXPECT_NEAR(near[2] / near[3], -1.0f, 1e-3f);
  EXPECT_NEAR(far[2] / far[3], 1.0f, 1e-3f);
  EXPECT_FLOAT_EQ(far[3], 8192.0f);
  // The side of the horizontal field of view lands on x = 1, the top of the vertical one on y = 1.
  const auto side = clip_of(Vec3{100 * t, 0, 100}, p);
  EXPECT_NEAR(side[0] / side[3], 1.0f, 1e-5f);
  const auto top = clip_of(Vec3{0, 100 * t / aspect, 100}, p);
  EXPECT_NEAR(top[1] / top[3], 1.0f, 1e-5f);
}

TEST(GlProjection, ObliqueProjectionPutsTheMirrorPlaneAtTheNearDepthAndKeepsXAndY) {
  const float fov = 1.2f;
  const float aspect = 1.5f;
  // A view-space plane tilted against the view: n . v + w = 0.
  const Vec3 n{0.3f, -0.2f, -0.9f};
  const float w = 150.0f;
  const GlMatrix oblique = gl_oblique_projection(fov, aspect, {n[0], n[1], n[2], w});
  const GlMatrix normal = gl_projection(fov, aspect);
  // Two points of the plane in front of the eye.
  for (const Vec3& on_plane : {Vec3{0, 0, w / 0.9f}, Vec3{10, 20, (w + 0.3f * 10 - 0.2f * 20) / 0.9f}}) {
    ASSERT_NEAR(vector_math::dot(n, on_plane) + w, 0.0f, 1e-3f);
    const auto c = clip_of(on_plane, oblique);
    EXPECT_NEAR(c[2] / c[3], -1.0f, 1e-4f);
    const auto d = clip_of(on_plane, normal);
    EXPECT_FLOAT_EQ(c[0], d[0]);
    EXPECT_FLOAT_EQ(c[1], d[1]);
    EXPECT_FLOAT_EQ(c[3], d[3]);
  }
  // Beyond the plane (the reflected room) depths lie inside the range; before it, outside.
  const auto beyond = clip_of(Vec3{0, 0, 400}, oblique);
  EXPECT_GT(beyond[2] / beyond[3], -1.0f);
  EXPECT_LT(beyond[2] / beyond[3], 1.0f);
  const auto before = clip_of(Vec3{0, 0, 50}, oblique);
  EXPECT_LT(before[2] / before[3], -1.0f);
}

TEST(GlProjection, ReflectionKeepsThePlaneAndMirrorsTheRest) {
  const MirrorPlane plane{0, 1, 0, -100};  // y = 100
  const GlMatrix r = gl_reflection(plane);
  const auto on = gl_transform_point(Vec3{5, 100, -7}, r);
  EXPECT_FLOAT_EQ(on[0], 5);
  EXPECT_FLOAT_EQ(on[1], 100);
  EXPECT_FLOAT_EQ(on[2], -7);
  const auto off = gl_transform_point(Vec3{1, 130, 2}, r);
  EXPECT_FLOAT_EQ(off[1], 70);
}

TEST(GlCamera, LooksAlongTheFrameDirectionWithRollTurningTheScreen) {
  FrameDescription frame;
  frame.camera_yaw = 0.7f;
  frame.camera_pitch = 0.3f;
  const GlMatrix rotation = gl_camera_rotation(frame);
  // The frame looks along (-sin yaw cos pitch, cos yaw cos pitch, sin pitch): depth 1, centred.
  const Vec3 ahead{-std::sin(0.7f) * std::cos(0.3f), std::cos(0.7f) * std::cos(0.3f), std::sin(0.3f)};
  const auto v = gl_transform_point(ahead, rotation);
  EXPECT_NEAR(v[0], 0.0f, 1e-6f);
  EXPECT_NEAR(v[1], 0.0f, 1e-6f);
  EXPECT_NEAR(v[2], 1.0f, 1e-6f);
  // Up the screen is against z (z grows downward).
  frame.camera_pitch = 0;
  frame.camera_yaw = 0;
  const auto up = gl_transform_point(Vec3{0, 0, -1}, gl_camera_rotation(frame));
  EXPECT_NEAR(up[1], 1.0f, 1e-6f);
}

TEST(GlCamera, FrustumPlanesKeepWhatTheProjectionShowsAndCullWhatItDoesNot) {
  FrameDescription frame;
  frame.camera_yaw = 0.4f;
  frame.camera_position = {100, 200, 50};
  const float fov = 1.5f;
  const float aspect = 2.0f;
  const GlMatrix rotation = gl_camera_rotation(frame);
  const GlFrustumPlanes planes = gl_frustum_planes(rotation, frame.camera_position, fov, aspect);
  const GlViewMatrices m = gl_view_matrices(kGlIdentity, rotation, frame.camera_position, gl_projection(fov, aspect), true);
  const Vec3 ahead{-std::sin(0.4f), std::cos(0.4f), 0};
  const auto point_at = [&](float distance) {
    return vector_math::add(frame.camera_position, vector_math::scale(ahead, distance));
  };
  const Vec3 inside = point_at(300);
  const Vec3 small{1, 1, 1};
  EXPECT_FALSE(gl_box_outside(planes, vector_math::sub(inside, small), vector_math::add(inside, small)));
  const auto c = gl_transform_point(inside, m.view_projection);
  EXPECT_LT(std::abs(c[0] / c[3]), 1.0f);
  const Vec3 behind = point_at(-300);
  EXPECT_TRUE(gl_box_outside(planes, vector_math::sub(behind, small), vector_math::add(behind, small)));
  const Vec3 too_near = point_at(2);  // nearer than the near plane at 4
  EXPECT_TRUE(gl_box_outside(planes, vector_math::sub(too_near, Vec3{0.5f, 0.5f, 0.5f}),
                             vector_math::add(too_near, Vec3{0.5f, 0.5f, 0.5f})));
  // Far to the side, outside the horizontal field of view.
  const Vec3 side = vector_math::add(point_at(100), vector_math::scale(Vec3{std::cos(0.4f), std::sin(0.4f), 0}, 400));
  EXPECT_TRUE(gl_box_outside(planes, vector_math::sub(side, small), vector_math::add(side, small)));
}

TEST(GlCamera, InverseProjectionTurnsDepthSamplesBackIntoCameraCentredPositions) {
  FrameDescription frame;
  frame.camera_yaw = -1.1f;
  frame.camera_pitch = 0.2f;
  frame.camera_position = {10, 20, 30};
  const GlMatrix rotation = gl_camera_rotation(frame);
  const GlViewMatrices m = gl_view_matrices(kGlIdentity, rotation, frame.camera_position, gl_projection(1.4f, 1.25f), true);
  const Vec3 world{-300, 90, 60};
  const auto clip = gl_transform_point(world, m.view_projection);
  // Window coordinates of a 640 x 512 viewport and the depth in 0..1, as the fog pass reads them.
  const float wx = (clip[0] / clip[3] + 1) * 320;
  const float wy = (clip[1] / clip[3] + 1) * 256;
  const float depth = (clip[2] / clip[3] + 1) / 2;
  const GlMatrix back = gl_multiply(gl_window_to_device(640, 512), m.inverse_projection);
  const auto q = gl_transform_point(Vec3{wx, wy, depth}, back);
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(q[axis] / q[3], world[axis] - frame.camera_position[axis], 0.05f) << axis;
  }
}

TEST(GlAnimatedRanges, FourFrameCyclesAndEightFramePingPongs) {
  // At 1 s: 16 & 3 = 0; t8 = 8 has bit 3 set, so 7 - 0.
  EXPECT_EQ(gl_four_frame_range(1.0f), 0u);
  EXPECT_EQ(gl_eight_frame_range(1.0f), 7u);
  const std::array<std::uint32_t, 17> eight{0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 0, 0};
  for (std::uint32_t step = 0; step < eight.size(); ++step) {
    EXPECT_EQ(gl_eight_frame_range(static_cast<float>(step) / 8.0f + 0.01f), eight[step]) << step;
  }
  EXPECT_EQ(gl_four_frame_range(0.13f), 2u);
  // A clock beyond what an int holds still names a range.
  EXPECT_LT(gl_four_frame_range(1e12f), 4u);
  EXPECT_LT(gl_eight_frame_range(std::nanf("")), 8u);
}

TEST(GlDynamicLight, RadiusColourAndState) {
  EXPECT_FLOAT_EQ(gl_light_radius(DynamicLight{{}, 800, 0}), 40.0f);
  EXPECT_FLOAT_EQ(gl_light_radius(DynamicLight{{}, 0, 0}), 0.0f);
  GameParams params;
  params.light_colours[3] = {51, 102, 255};  // as the table line gives them
  // Only the low 5 bits name the entry; red comes from the third byte.
  const std::array<float, 3> colour = gl_light_colour(params, DynamicLight{{}, 1, 32 + 3}, {1.0f, 2.0f, 0.5f});
  EXPECT_FLOAT_EQ(colour[0], 1.0f);
  EXPECT_FLOAT_EQ(colour[1], 0.8f);
  EXPECT_FLOAT_EQ(colour[2], 0.1f);
  const GlState state = gl_light_state(LightScissorRect{1, 2, 30, 40}, true);
  EXPECT_EQ(state.depth_func, static_cast<GLenum>(GL_EQUAL));
  EXPECT_EQ(state.cull_face, static_cast<GLenum>(GL_BACK));
  EXPECT_TRUE(state.scissor);
  EXPECT_EQ(state.scissor_rect, (std::array<GLint, 4>{1, 2, 30, 40}));
  EXPECT_EQ(gl_light_state(LightScissorRect{}, false).cull_face, static_cast<GLenum>(GL_FRONT));
}

}  // namespace
}  // namespace vb

#include "opengl/gl_world_passes.h"

namespace vb {
namespace {

TEST(GlStreamUpload, KeepsOnlyWholeTrianglesWhoseVerticesWereUploaded) {
  const SceneIndexList indices{0, 1, 2, 2, 3, 9, 4, 5, 6, 7, 8};
  struct Case {
    std::size_t index_capacity;
    std::size_t uploaded_vertices;
    SceneIndexList kept;
  };
  const Case cases[] = {
      {100, 100, {0, 1, 2, 2, 3, 9, 4, 5, 6}},  // the two trailing indices make no triangle
      {100, 9, {0, 1, 2, 4, 5, 6}},             // vertex 9 was not uploaded
      {5, 100, {0, 1, 2}},                      // the capacity cuts inside a triangle
      {100, 0, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gl_whole_uploaded_triangles(indices, c.index_capacity, c.uploaded_vertices), c.kept)
        << c.index_capacity << " " << c.uploaded_vertices;
  }
}

}  // namespace
}  // namespace vb
