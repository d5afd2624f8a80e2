/*
 * Checks how model instances are placed, lit and collected for drawing. model_placement yields a
 * rotation and a matrix that place_model_point applies. light_model turns dynamic and level lights
 * into four-term red, green and blue channels in the model's own frame, and apply_light_pair
 * scales and offsets those channels. collect_model_draw_items looks each instance up in a
 * GlModelCache, culls it by its frame box against the frustum planes unless it is a view model,
 * and fills one of two item lists, which sort_model_draw_items orders by name.
 */
#include "opengl/gl_model_passes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vb {
namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

void expect_near_vec(const Vec3& actual, const Vec3& expected, float tolerance = 1e-5f) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

void expect_near_channel(const ShChannel& actual, const ShChannel& expected, float tolerance = 1e-5f) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

// MODEL.3DO is also the one name ModelCollectionTest caches, so instances built here are found
// unless they are renamed.
ModelInstance instance_at(const Vec3& position, float yaw = 0, float pitch = 0) {
  ModelInstance instance;
  instance.model_file = copy_upper_file_name("MODEL.3DO");
  instance.position = position;
  instance.yaw = yaw;
  instance.pitch = pitch;
  return instance;
}

TEST(ModelPlacementTest, TurnsAboutZThenXAndMovesToThePosition) {
  struct Case {
    const char* name;
    float yaw;
    float pitch;
    std::uint8_t view_model;
    Vec3 point;
    Vec3 expected;
  };
  // Points are turned, then moved by the position (10, 20, 30). A view model's y is halved, so (0,
  // 4, 0) ends at 20 + 2 = 22.
  const Case cases[] = {
      {"unturned", 0, 0, 0, {1, 2, 3}, {11, 22, 33}},
      {"yaw quarter: x to +y", kHalfPi, 0, 0, {1, 0, 0}, {10, 21, 30}},
      {"yaw quarter: y to -x", kHalfPi, 0, 0, {0, 1, 0}, {9, 20, 30}},
      {"pitch quarter: y to +z", 0, kHalfPi, 0, {0, 1, 0}, {10, 20, 31}},
      {"pitch quarter: z to -y", 0, kHalfPi, 0, {0, 0, 1}, {10, 19, 30}},
      // The pitch turns first: y goes to +z, which the yaw leaves alone.
      {"pitch then yaw", kHalfPi, kHalfPi, 0, {0, 1, 0}, {10, 20, 31}},
      {"view model: half depth", 0, 0, 1, {0, 4, 0}, {10, 22, 30}},
      {"view model: x and z whole", 0, 0, 1, {4, 0, 4}, {14, 20, 34}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelInstance instance = instance_at({10, 20, 30}, c.yaw, c.pitch);
    instance.view_model = c.view_model;
    expect_near_vec(place_model_point(model_placement(instance), c.point), c.expected);
  }
}

// Every row of the rotation stays unit length for a view model, so the halving reaches placed
// points but not the rotation.
TEST(ModelPlacementTest, RotationOmitsTheViewModelSqueeze) {
  ModelInstance instance = instance_at({0, 0, 0}, 0.3f, -0.2f);
  instance.view_model = 1;
  const ModelPlacement placement = model_placement(instance);
  const auto& r = placement.rotation;
  for (int row = 0; row < 3; ++row) {
    const float length = std::sqrt(r[3 * row] * r[3 * row] + r[3 * row + 1] * r[3 * row + 1] +
                                   r[3 * row + 2] * r[3 * row + 2]);
    EXPECT_NEAR(length, 1.0f, 1e-6f);
  }
}

// Only colour slot 3 is filled, and the lights below use 3 as their last field. Divided by 255,
// its bytes give red 1.0, green 0.4 and blue 0.2.
struct ModelLightTest : ::testing::Test {
  std::array<ColourBytes, kLightColourCount> colours{};
  GlModelLightSources sources;
  GlFrameBounds box{{-1, -1, -1}, {1, 1, 1}};  // radius sqrt(3)

  ModelLightTest() {
    colours[3] = ColourBytes{51, 102, 255};  // blue, green, red
    sources.light_colours = &colours;
  }
};

TEST_F(ModelLightTest, DynamicLightStrengthIsCappedAtThree) {
  struct Case {
    float power;
    float strength;
  };
  // The four pairs fit strength = power − 0.5, held between 0 and 3; for example, power 10 gives
  // 9.5, which is capped at 3.
  for (const Case c : {Case{3, 2.5f}, Case{10, 3}, Case{0.5f, 0}, Case{1.5f, 1}}) {
    SCOPED_TRACE(c.power);
    // The light sits one unit from the model, inside the box radius.
    const std::vector<DynamicLight> lights{{Vec3{1, 0, 0}, c.power, 3}};
    sources.dynamic_lights = lights;
    const ModelLight light = light_model(sources, model_placement(instance_at({0, 0, 0})), box, false);
    // The constant term of each channel is strength × colour / 255; red is the third byte.
    EXPECT_NEAR(light.red[3], c.strength * 1.0f, 1e-5f);
    EXPECT_NEAR(light.green[3], c.strength * 0.4f, 1e-5f);
    EXPECT_NEAR(light.blue[3], c.strength * 0.2f, 1e-5f);
  }
}

TEST_F(ModelLightTest, DynamicLightDirectionIsInTheModelsFrameAndEvenInsideTheRadius) {
  // Model turned a quarter about z: its x axis faces world +y, where the light is.
  const ModelPlacement placement = model_placement(instance_at({0, 0, 0}, kHalfPi));
  // Power 1000 is capped at strength 3, which appears both as the constant and wholly on the
  // model's x term.
  const std::vector<DynamicLight> far_light{{Vec3{0, 10, 0}, 1000, 3}};
  sources.dynamic_lights = far_light;
  const ModelLight far = light_model(sources, placement, box, false);
  expect_near_channel(far.red, {3, 0, 0, 3});

  // One unit away, inside the radius sqrt(3): the direction is weighted by 1 / sqrt(3).
  const std::vector<DynamicLight> near_light{{Vec3{0, 1, 0}, 3, 3}};
  sources.dynamic_lights = near_light;
  const ModelLight near = light_model(sources, placement, box, false);
  // The constant keeps the full 2.5, and only the direction term is weighted.
  expect_near_channel(near.red, {2.5f / std::sqrt(3.0f), 0, 0, 2.5f});
}

TEST_F(ModelLightTest, StaticLightIsTurnedIntoTheModelsFrame) {
  const std::vector<LevelLight> lights{{Vec3{0, 5, 0}, 100, 255, 128, 0}};
  const MapBoxTree no_boxes;
  sources.level_lights = lights;
  sources.object_tree = &no_boxes;
  // The unturned reference uses the identity matrix, so its direction is given in world axes.
  const PointLighting world = light_at_point(lights, {}, {}, std::sqrt(3.0f), no_boxes, Vec3{0, 0, 0},
                                             kIdentityLightMatrix);
  ASSERT_GT(world.red.direction[1], 0);

  const ModelLight turned = light_model(sources, model_placement(instance_at({0, 0, 0}, kHalfPi)), box, false);
  // World +y is the turned model's +x.
  expect_near_channel(turned.red, {world.red.direction[1], 0, 0, world.red.constant});
  expect_near_channel(turned.green, {world.green.direction[1], 0, 0, world.green.constant});
}

// With no lights the constant is 0, but a view model's channels get at least 1/16.
TEST_F(ModelLightTest, ViewModelsKeepALeastConstantTerm) {
  const ModelPlacement placement = model_placement(instance_at({0, 0, 0}));
  EXPECT_EQ(light_model(sources, placement, box, false).red[3], 0.0f);
  const ModelLight view = light_model(sources, placement, box, true);
  for (const ShChannel* channel : {&view.red, &view.green, &view.blue}) EXPECT_EQ((*channel)[3], 1.0f / 16.0f);
}

// The pair's second vector scales each channel's four terms, and its first vector adds to the
// constant. Red {1, 2, 3, 4} × 2 = {2, 4, 6, 8}, and adding 0.5 gives 8.5; blue's constant is 2 ×
// 0.5 + 1 = 2.
TEST(ModelLightPairTest, ScalesEveryTermAndAddsToTheConstant) {
  const ModelLight light{{1, 2, 3, 4}, {1, 1, 1, 1}, {0, 0, 0, 2}};
  const LightTransform pair{{0.5f, 0, 1}, {2, 3, 0.5f}};
  const ModelLight out = apply_light_pair(light, pair);
  expect_near_channel(out.red, {2, 4, 6, 8.5f});
  expect_near_channel(out.green, {3, 3, 3, 3});
  expect_near_channel(out.blue, {0, 0, 0, 2});
}

// A cache entry with the frame data the collection reads (no GL names).
GlModel cpu_model(std::uint32_t frames) {
  GlModel model;
  model.frame_count = frames;
  model.triangle_count = 1;
  // Frame f's box has half size f + 1, so frame 0 spans −1 to 1 on each axis.
  for (std::uint32_t f = 0; f < frames; ++f) {
    const float s = static_cast<float>(f + 1);
    model.frame_bounds.push_back(GlFrameBounds{{-s, -s, -s}, {s, s, s}});
  }
  return model;
}

struct ModelCollectionTest : ::testing::Test {
  GlModelCache cache;
  // The matrix is column-major, with the move in element 14.
  GlMatrix view_projection{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1};  // moves 5 along z
  // Everything at x above 100 lies outside (a x + d >= 0 for x >= 100).
  GlFrustumPlanes planes{{{{1, 0, 0}, -100}, {{0, 0, 0}, -1}, {{0, 0, 0}, -1}, {{0, 0, 0}, -1}, {{0, 0, 0}, -1}}};
  std::vector<ModelDrawItem> items;
  std::vector<ModelDrawItem> view_items;

  ModelCollectionTest() { cache.emplace(copy_upper_file_name("MODEL.3DO"), cpu_model(2)); }

  ModelCollection collection() { return ModelCollection{cache, view_projection, planes, nullptr, {}, {}, {}}; }

  void collect(std::span<const ModelInstance> instances) {
    collect_model_draw_items(collection(), instances, items, view_items);
  }
};

// Frame 2 is past the last frame and falls back to 0, while frame 1 is kept; wound_level arrives
// as overlay_kind.
TEST_F(ModelCollectionTest, CopiesTheInstanceAndClampsFramesPastTheModel) {
  ModelInstance instance = instance_at({1, 2, 3});
  instance.frames = FrameBlend{2, 1, 0.25f};  // frame 2 of a two-frame model draws frame 0
  instance.wound_level = 2;
  instance.burning = 0.5f;
  collect(std::vector<ModelInstance>{instance});
  ASSERT_EQ(items.size(), 1u);
  EXPECT_TRUE(view_items.empty());
  const ModelDrawItem& item = items[0];
  EXPECT_EQ(item.model_name, instance.model_file);
  EXPECT_EQ(item.frame0, 0u);
  EXPECT_EQ(item.frame1, 1u);
  EXPECT_EQ(item.frame_mix, 0.25f);
  EXPECT_EQ(item.overlay_kind, 2);
  EXPECT_EQ(item.burning_strength, 0.5f);
  // The model matrix first, then the view-projection's move.
  GlMatrix expected = model_placement(instance).matrix;
  expected[14] += 5;
  EXPECT_EQ(item.mvp, expected);
}

// Frame 0's box has half size 1. The model at 200 reaches back only to 199 and is culled, and the
// one at 100.5 reaches 99.5 and is kept. The missing name is skipped, and the view model at 500
// goes to the second list.
TEST_F(ModelCollectionTest, SkipsUncachedModelsAndCullsByThePlanes) {
  ModelInstance missing = instance_at({0, 0, 0});
  missing.model_file = copy_upper_file_name("GONE.3DO");
  ModelInstance outside = instance_at({200, 0, 0});
  outside.always_visible = 1;  // the room test is skipped, the planes still apply
  ModelInstance straddling = instance_at({100.5f, 0, 0});  // its box reaches back to x 99.5
  ModelInstance view_model = instance_at({500, 0, 0});
  view_model.view_model = 1;
  collect(std::vector<ModelInstance>{missing, outside, straddling, view_model});
  ASSERT_EQ(items.size(), 1u);
  // mvp[12] is the x move, which tells the surviving instances apart.
  EXPECT_EQ(items[0].mvp[12], 100.5f);
  ASSERT_EQ(view_items.size(), 1u);  // never culled
  EXPECT_EQ(view_items[0].mvp[12], 500.0f);
}

// An unlit instance carries constant 1 in each channel, so with scale 1 the pair's offsets give
// 1.1, 1.2 and 1.3.
TEST_F(ModelCollectionTest, UnlitInstancesGetTheConstantLightThroughTheirPair) {
  ModelInstance unlit = instance_at({0, 0, 0});
  unlit.uniform_light = 1;
  ModelCollection c = collection();
  c.models_pair = LightTransform{{0.1f, 0.2f, 0.3f}, {1, 1, 1}};
  collect_model_draw_items(c, std::vector<ModelInstance>{unlit}, items, view_items);
  ASSERT_EQ(items.size(), 1u);
  expect_near_channel(items[0].sh_red, {0, 0, 0, 1.1f});
  expect_near_channel(items[0].sh_green, {0, 0, 0, 1.2f});
  expect_near_channel(items[0].sh_blue, {0, 0, 0, 1.3f});
}

// The two A.3DO items keep their order, frame 1 and then frame 2, so equal names stay stable;
// B.3DO follows them, and the 0xE0 name comes last.
TEST(ModelDrawItemSortTest, NamesAscendByUnsignedBytesAndEqualNamesKeepTheirOrder) {
  std::vector<ModelDrawItem> items(4);
  items[0].model_name = copy_upper_file_name("B.3DO");
  items[1].model_name = copy_upper_file_name("A.3DO");
  items[1].frame0 = 1;
  items[2].model_name.bytes[0] = 0xE0;  // above every letter when compared unsigned
  items[3].model_name = copy_upper_file_name("A.3DO");
  items[3].frame0 = 2;
  sort_model_draw_items(items.begin(), items.end());
  EXPECT_EQ(items[0].frame0, 1u);
  EXPECT_EQ(items[1].frame0, 2u);
  EXPECT_EQ(items[2].model_name, copy_upper_file_name("B.3DO"));
  EXPECT_EQ(items[3].model_name.bytes[0], 0xE0);
}

}  // namespace
}  // namespace vb
