#include <gtest/gtest.h>

#include <cmath>

#include "model_scene.h"
#include "scene/room_cluster_bsp.h"
#include "software/model_instances.h"
#include "support/room_cluster_map.h"

namespace vb {
namespace {

Vec3 to_world(const ModelMatrix& m, const Vec3& p) {
  return Vec3{m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12], m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
              m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]};
}

void expect_near(const Vec3& got, const Vec3& want, const char* what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << what << " axis " << i;
}

TEST(ModelInstances, KeyFrameChoiceAtTheThresholds) {
  struct Case {
    std::uint32_t a, b;
    float w;
    KeyFrameChoice want;
  };
  const Case cases[] = {
      {2, 2, 0.5f, KeyFrameChoice::frame_a},    {0, 1, 0.001f, KeyFrameChoice::frame_a},
      {0, 1, 0.0011f, KeyFrameChoice::blend},   {0, 1, 0.5f, KeyFrameChoice::blend},
      {0, 1, 0.9989f, KeyFrameChoice::blend},   {0, 1, 0.999f, KeyFrameChoice::frame_b},
      {0, 1, -1.0f, KeyFrameChoice::frame_a},   {0, 1, 2.0f, KeyFrameChoice::frame_b},
      {1, 1, 1.0f, KeyFrameChoice::frame_a},
  };
  for (const Case& c : cases) EXPECT_EQ(key_frame_choice(c.a, c.b, c.w), c.want) << c.a << " " << c.b << " " << c.w;
}

TEST(ModelInstances, MatrixTurnsAboutTheModelXAxisThenAboutZThenMoves) {
  struct Case {
    float yaw, pitch;
    std::uint8_t first_person;
    Vec3 model, world;  // relative to the position
  };
  const float q = 1.5707964f;
  const Case cases[] = {
      {0, 0, 0, {1, 2, 3}, {1, 2, 3}},
      {q, 0, 0, {1, 0, 0}, {0, 1, 0}},
      {q, 0, 0, {0, 1, 0}, {-1, 0, 0}},
      {0, q, 0, {0, 1, 0}, {0, 0, 1}},
      {0, q, 0, {0, 0, 1}, {0, -1, 0}},
      {q, q, 0, {0, 1, 0}, {0, 0, 1}},   // the pitch first: y goes to z, which the yaw keeps
      {q, q, 0, {0, 0, 1}, {1, 0, 0}},
      {0, 0, 1, {0, 2, 0}, {0, 1, 0}},   // the first-person model's y axis is halved
      {q, 0, 1, {0, 2, 0}, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    ModelInstance instance;
    instance.position = {100, 200, 300};
    instance.yaw = c.yaw;
    instance.pitch = c.pitch;
    instance.view_model = c.first_person;
    const ModelMatrix m = model_to_world_matrix(instance);
    expect_near(to_world(m, c.model), vector_math::add(instance.position, c.world), "model to world");
    // The world-to-model rotation undoes the turn, without the halving.
    const ModelMatrix r = world_to_model_rotation(instance);
    instance.view_model = 0;
    const ModelMatrix full = model_to_world_matrix(instance);
    const Vec3 turned = vector_math::sub(to_world(full, c.model), instance.position);
    expect_near(to_world(r, turned), c.model, "world to model");
  }
}

struct Culling {
  SoftwareModelMap models;
  ClusterVisibility visibility = test::open_visibility();
  BoxPlanes planes{};
  ModelInstance instance;

  Culling() {
    // A plate x 0..10, y 0..20 of two frames (frame 1 moved 5 along x); planes that keep
    // everything unless a test changes them.
    insert_software_model(models, test::model_name("PLATE.MDL"), test::square_model(0, 0, 10, 20, 0xFF0000FFu, 2, 5));
    for (ClipPlane& plane : planes) plane = ClipPlane{0, 0, 0, -1};
    instance.model_file = test::model_name("PLATE.MDL");
  }
  std::optional<PreparedModel> prepare(bool main_pass = true) {
    return prepare_model_instance(ModelCulling{visibility, planes, main_pass}, models, instance);
  }
};

TEST(ModelInstances, FramesPastTheModelStandForFrameZeroAndTheBoxJoinsBothFrames) {
  Culling c;
  c.instance.frames = {3, 1, 0.25f};
  const std::optional<PreparedModel> prepared = c.prepare();
  ASSERT_TRUE(prepared);
  EXPECT_EQ(prepared->frame_a, 0u);
  EXPECT_EQ(prepared->frame_b, 1u);
  EXPECT_EQ(prepared->choice, KeyFrameChoice::blend);
  EXPECT_EQ(prepared->box_min, (Vec3{0, 0, 0}));
  EXPECT_EQ(prepared->box_max, (Vec3{15, 20, 0}));

  c.instance.frames = {1, 7, 0.25f};  // b becomes 0
  const std::optional<PreparedModel> other = c.prepare();
  ASSERT_TRUE(other);
  EXPECT_EQ(other->frame_b, 0u);
}

TEST(ModelInstances, SkippedInstances) {
  Culling c;
  c.instance.model_file = test::model_name("GONE.MDL");
  EXPECT_FALSE(c.prepare());

  Culling first_person;
  first_person.instance.view_model = 1;
  // Far outside every plane: a first-person model is neither plane- nor cluster-tested.
  for (ClipPlane& plane : first_person.planes) plane = ClipPlane{0, 0, 0, 1};
  const std::optional<PreparedModel> held = first_person.prepare();
  ASSERT_TRUE(held);
  EXPECT_FALSE(held->inside_view);
  EXPECT_FALSE(first_person.prepare(false)) << "never in a mirror";

  Culling broken;
  broken.models.begin()->second.vertices.pop_back();  // fewer records than frames x vertices
  EXPECT_FALSE(broken.prepare());
}

TEST(ModelInstances, PlaneCullingAtExactlyZero) {
  struct Case {
    ClipPlane plane;  // plane 0; the others keep everything
    bool kept;
    bool inside;
  };
  // The box is x 0..10, y 0..20, z 0 at position (100, 0, 0): x 100..110.
  const Case cases[] = {
      {{1, 0, 0, -100}, false, false},    // touching from outside: smallest value exactly 0
      {{1, 0, 0, -100.5f}, true, false},  // crosses the plane
      {{-1, 0, 0, 100}, true, true},      // largest value exactly 0: inside
      {{-1, 0, 0, 101}, true, false},
      {{0, 0, 0, 0}, false, false},       // every value 0
  };
  for (const Case& k : cases) {
    Culling c;
    c.instance.position = {100, 0, 0};
    c.planes[0] = k.plane;
    const std::optional<PreparedModel> prepared = c.prepare();
    EXPECT_EQ(prepared.has_value(), k.kept) << k.plane.a << " " << k.plane.d;
    if (prepared) {
      EXPECT_EQ(prepared->inside_view, k.inside) << k.plane.a << " " << k.plane.d;
    }
  }
}

TEST(ModelInstances, RoomClusterTestUnlessSkipped) {
  // Two rooms side by side; the record has reached no leaf.
  const std::vector<MapObject> boxes{test::room_box({0, 0, 0}, {256, 256, 128}),
                                     test::room_box({256, 0, 0}, {512, 256, 128})};
  Culling c;
  c.visibility = init_cluster_visibility(std::make_shared<const RoomClusterBsp>(build_room_cluster_bsp(boxes)));
  ASSERT_FALSE(c.visibility.tree->nodes.empty());
  c.instance.position = {50, 50, 50};
  EXPECT_FALSE(c.prepare());
  c.instance.always_visible = 1;
  EXPECT_TRUE(c.prepare());
  // Once its leaf is reached the instance is kept without the flag.
  c.instance.always_visible = 0;
  for (std::size_t leaf = 0; leaf < c.visibility.tree->leaves.size(); ++leaf) {
    const Box3& box = c.visibility.tree->leaves[leaf].box;
    if (box.min_x <= 50 && 50 <= box.max_x) c.visibility.leaf_slots[leaf].visible = true;
  }
  EXPECT_TRUE(c.prepare());
}

TEST(ModelInstances, ViewPositionsOfOneFrameOrTheBlend) {
  struct Case {
    FrameBlend frames;
    float x0;  // model x of vertex 0
  };
  const Case cases[] = {{{0, 1, 0.001f}, 0}, {{0, 1, 0.999f}, 5}, {{0, 1, 0.5f}, 2.5f}, {{0, 1, -3}, 0},
                        {{0, 1, 4}, 5},      {{1, 1, 0.5f}, 5}};
  for (const Case& k : cases) {
    Culling c;
    c.instance.frames = k.frames;
    c.instance.position = {1, 2, 3};
    const std::optional<PreparedModel> prepared = c.prepare();
    ASSERT_TRUE(prepared);
    // A view that swaps y and z and moves everything by (10, 20, 30).
    ViewMatrix view;
    view.columns[0] = {1, 0, 0, 0};
    view.columns[1] = {0, 0, 1, 1};
    view.columns[2] = {0, 1, 0, 0};
    view.columns[3] = {10, 20, 30, 30};
    std::vector<ViewPoint> positions(4);
    compute_view_positions(view, *prepared, positions);
    EXPECT_FLOAT_EQ(positions[0].x, k.x0 + 1 + 10) << k.frames.mix;
    EXPECT_FLOAT_EQ(positions[0].y, 3 + 20);
    EXPECT_FLOAT_EQ(positions[0].z, 2 + 30);
    EXPECT_FLOAT_EQ(positions[2].z, 20 + 2 + 30);
  }
}

}  // namespace
}  // namespace vb
