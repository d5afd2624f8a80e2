#include <gtest/gtest.h>

#include <cmath>

#include "model_scene.h"
#include "raster/vertex_stages.h"
#include "software/model_lighting.h"

namespace vb {
namespace {

constexpr LightTransform kIdentity{{0, 0, 0}, {1, 1, 1}};

// A map without static lights, rooms or light grid: only dynamic lights reach a model.
struct DarkMap {
  SoftwareMapData map;
  std::array<ColourBytes, kLightColourCount> colours{};
  SoftwareModelMap models;
  ClusterVisibility visibility = test::open_visibility();
  BoxPlanes planes{};
  ModelInstance instance;

  DarkMap() {
    map.object_tree = std::make_shared<MapBoxTree>();
    map.light_grid = std::make_shared<ZmapLem>();
    colours[5] = {255, 128, 0};  // blue, green, red
    // A plate x -10..10, y -10..10 (box centre at the origin, diagonal 20 sqrt 2) of two frames.
    SoftwareModel plate = test::square_model(-10, -10, 10, 10, 0xFF808080u, 2, 0);
    // Frame 1's normals point the other way, so that a half blend cancels them.
    for (std::size_t i = 4; i < 8; ++i) plate.vertices[i].normal_z = 127;
    insert_software_model(models, test::model_name("PLATE.MDL"), std::move(plate));
    for (ClipPlane& plane : planes) plane = ClipPlane{0, 0, 0, -1};
    instance.model_file = test::model_name("PLATE.MDL");
  }
  PreparedModel prepare() {
    return *prepare_model_instance(ModelCulling{visibility, planes, true}, models, instance);
  }
  ModelLightSources sources(std::span<const DynamicLight> lights) const { return ModelLightSources{map, lights, colours}; }
};

TEST(ModelLighting, UnlitInstancesTakeFullLightWhateverTheLights) {
  DarkMap dark;
  dark.instance.uniform_light = 1;
  const DynamicLight lights[] = {{{0, 0, 5}, 10000, 5}};
  std::vector<VertexColour> colours(4, VertexColour{9, 9, 9, 9});
  light_model_vertices(dark.sources(lights), kIdentity, dark.prepare(), colours);
  for (const VertexColour& c : colours) EXPECT_EQ(c, (VertexColour{1, 1, 1, 0}));
  const LightTransform odd{{0.5f, 0.25f, 0}, {2, 3, 4}};
  light_model_vertices(dark.sources(lights), odd, dark.prepare(), colours);
  EXPECT_EQ(colours[3], (VertexColour{2.5f, 3.25f, 4, 0}));
}

TEST(ModelLighting, DynamicLightStrengthDirectionAndColour) {
  struct Case {
    const char* what;
    Vec3 position;
    float power;
    std::uint32_t colour;
    float intensity;  // I, 0 when ignored
    float reach;      // f
  };
  const float rho = 0.5f * std::sqrt(800.0f);
  const Case cases[] = {
      {"power 100 at 10", {10, 0, 0}, 100, 5, 0.5f, std::min(10 / rho, 1.0f)},
      {"power 100 at 20: below 0", {20, 0, 0}, 100, 5, 0, 0},
      {"colour index 37 is entry 5", {0, 10, 0}, 100, 37, 0.5f, std::min(10 / rho, 1.0f)},
      {"closer than 1 counts as 1", {0, 0, 0.5f}, 2, 5, 1.5f, 1 / rho},
      {"capped at 3", {0, 0, 30}, 1e6f, 5, 3, 1},
  };
  for (const Case& c : cases) {
    DarkMap dark;
    const DynamicLight lights[] = {{c.position, c.power, c.colour}};
    const ModelLight light = compute_model_light(dark.sources(lights), dark.prepare());
    const float k[3] = {0.0f, 128.0f / 255.0f, 1.0f};  // red, green, blue of entry 5
    const ChannelLighting* groups[3] = {&light.red, &light.green, &light.blue};
    const Vec3 d = c.position;
    const float dist = std::max(1.0f, std::sqrt(vector_math::dot(d, d)));
    for (int g = 0; g < 3; ++g) {
      EXPECT_NEAR(groups[g]->constant, c.intensity * k[g], 1e-6f) << c.what << " group " << g;
      for (int axis = 0; axis < 3; ++axis) {
        const float m = d[axis] / dist;
        EXPECT_NEAR(groups[g]->direction[axis], c.reach * c.intensity * k[g] * m, 1e-6f) << c.what << " group " << g;
      }
    }
  }
}

TEST(ModelLighting, LightDirectionsAreInTheModelsOwnAxes) {
  DarkMap dark;
  dark.instance.yaw = 1.5707964f;  // model x points along world y
  const DynamicLight lights[] = {{{0, 10, 0}, 100, 5}};
  const ModelLight light = compute_model_light(dark.sources(lights), dark.prepare());
  EXPECT_GT(light.blue.direction[0], 0.3f);
  EXPECT_NEAR(light.blue.direction[1], 0, 1e-6f);
}

TEST(ModelLighting, DynamicLightsAddPastTheStaticLimitAndRespectTheList) {
  DarkMap dark;
  const DynamicLight lights[] = {{{0, 0, 2}, 1e6f, 5}, {{0, 0, 2}, 1e6f, 5}};
  EXPECT_NEAR(compute_model_light(dark.sources(lights), dark.prepare()).blue.constant, 6, 1e-5f);
  EXPECT_EQ(compute_model_light(dark.sources({}), dark.prepare()).blue.constant, 0);
}

TEST(ModelLighting, FirstPersonModelNeverGoesFullyDark) {
  DarkMap dark;
  dark.instance.view_model = 1;
  const ModelLight light = compute_model_light(dark.sources({}), dark.prepare());
  for (const ChannelLighting* g : {&light.red, &light.green, &light.blue}) EXPECT_EQ(g->constant, 0.0625f);
}

TEST(ModelLighting, PointBoxLightsWithFullDirection) {
  DarkMap dark;
  insert_software_model(dark.models, test::model_name("DOT.MDL"), test::square_model(0, 0, 0, 0, 0));
  dark.instance.model_file = test::model_name("DOT.MDL");
  const DynamicLight lights[] = {{{0, 0, 5}, 50, 5}};
  const ModelLight light = compute_model_light(dark.sources(lights), dark.prepare());
  const float intensity = 50.0f / 25.0f - 0.5f;
  EXPECT_FLOAT_EQ(light.blue.direction[2], intensity);  // f = 1 with a radius of 0
}

TEST(ModelLighting, VertexColoursFromNormalsOfOneFrameOrTheBlend) {
  DarkMap dark;
  // A light straight above (-z): the frame-0 normals (0, 0, -127) face it.
  const DynamicLight lights[] = {{{0, 0, -10}, 100, 5}};
  std::vector<VertexColour> colours(4);
  light_model_vertices(dark.sources(lights), kIdentity, dark.prepare(), colours);
  const ModelLight light = compute_model_light(dark.sources(lights), dark.prepare());
  const float nz = -127.0f / 128.0f;  // not renormalised
  EXPECT_FLOAT_EQ(colours[0].c0, light.blue.direction[2] * nz + light.blue.constant);
  EXPECT_FLOAT_EQ(colours[0].c1, light.green.direction[2] * nz + light.green.constant);
  EXPECT_FLOAT_EQ(colours[0].c2, 0);  // entry 5 has no red
  EXPECT_EQ(colours[0].w, 0);

  // Half way to frame 1, whose normals point down: the blend cancels and only the constant lights.
  dark.instance.frames = {0, 1, 0.5f};
  light_model_vertices(dark.sources(lights), kIdentity, dark.prepare(), colours);
  EXPECT_FLOAT_EQ(colours[1].c0, light.blue.constant);
  // A blend that does not cancel is renormalised.
  dark.instance.frames = {0, 1, 0.25f};
  light_model_vertices(dark.sources(lights), kIdentity, dark.prepare(), colours);
  EXPECT_FLOAT_EQ(colours[1].c0, -light.blue.direction[2] + light.blue.constant);
}

TEST(ModelLighting, FogOneFactorFarAwayPerVertexNearby) {
  DarkMap dark;
  // A plate 3 x 4 (diagonal 5, box centre (1.5, 2, 0)) whose two frames coincide.
  insert_software_model(dark.models, test::model_name("FOG.MDL"), test::square_model(0, 0, 3, 4, 0, 2, 0));
  dark.instance.model_file = test::model_name("FOG.MDL");
  dark.instance.uniform_light = 1;
  std::vector<VertexColour> colours(4);
  // Exactly six diagonals from the box centre: one factor for all.
  light_model_vertices(dark.sources({}), kIdentity, dark.prepare(), colours);
  fog_model_vertices(Vec3{31.5f, 2, 0}, dark.prepare(), colours);
  const float phi = distance_fog_factor(30);
  for (const VertexColour& c : colours) EXPECT_EQ(c, (VertexColour{phi, phi, phi, 1 - phi}));

  // Closer: each vertex by its own distance.
  const Vec3 near_eye{30.5f, 2, 0};
  light_model_vertices(dark.sources({}), kIdentity, dark.prepare(), colours);
  fog_model_vertices(near_eye, dark.prepare(), colours);
  const float f0 = distance_fog_factor(std::sqrt(30.5f * 30.5f + 4.0f));  // vertex (0, 0)
  const float f1 = distance_fog_factor(std::sqrt(27.5f * 27.5f + 4.0f));  // vertex (3, 0)
  EXPECT_EQ(colours[0], (VertexColour{f0, f0, f0, 1 - f0}));
  EXPECT_EQ(colours[1], (VertexColour{f1, f1, f1, 1 - f1}));

  // A blend fogs the blended positions: here the same ones.
  dark.instance.frames = {0, 1, 0.5f};
  std::vector<VertexColour> blended(4);
  light_model_vertices(dark.sources({}), kIdentity, dark.prepare(), blended);
  fog_model_vertices(near_eye, dark.prepare(), blended);
  EXPECT_EQ(blended, colours);
}

TEST(ModelLighting, VertexFogAtTheEndOfTheFogDistanceAndBeyond) {
  const ModelVertexNormal vertices[] = {{98304, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, {3 * 98304, 0, 0, 0, 0, 0, 0}};
  std::vector<VertexColour> colours(3, VertexColour{1, 1, 1, 0});
  ModelMatrix to_eye{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  apply_model_vertex_fog(vertices, colours, to_eye);
  EXPECT_EQ(colours[0], (VertexColour{0, 0, 0, 1}));
  EXPECT_EQ(colours[1], (VertexColour{1, 1, 1, 0}));
  EXPECT_GT(colours[2].c0, 1.0f) << "the base is not clamped: (1 - 3)^32";
  // Only the shorter of the two lists is touched.
  std::vector<VertexColour> two(2, VertexColour{1, 1, 1, 0});
  apply_model_vertex_fog(std::span(vertices, 1), two, to_eye);
  EXPECT_EQ(two[1], (VertexColour{1, 1, 1, 0}));
}

}  // namespace
}  // namespace vb
