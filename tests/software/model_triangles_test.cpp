/*
 * The square_model plate is drawn straight through draw_model_triangles into a 32 x 32 colour and
 * depth canvas. View positions are given directly as pixel times depth, so no camera, culling or
 * lighting runs. Draw holds every input a pass takes; each test changes a few fields, calls run()
 * and checks coverage, colours, depths or statistics. The skin choice, fire colour and burning
 * colour helpers are also called on their own, with tables of inputs and expected outputs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model_scene.h"
#include "raster/triangle_setup.h"
#include "scene/caustics_texture.h"
#include "software/model_triangles.h"

namespace vb {
namespace {

constexpr std::uint32_t kSize = 32;
constexpr std::uint32_t kSkin = 0xFF20A040u;

struct Canvas {
  std::vector<std::uint32_t> colour = std::vector<std::uint32_t>(kSize * kSize, 0);
  std::vector<float> depth = std::vector<float>(kSize * kSize, 0.0f);
  RasterTarget target() {
    RasterTarget t;
    t.width = t.height = t.pitch = kSize;
    t.colour = colour.data();
    t.colour_length = colour.size();
    t.depth = depth.data();
    t.depth_length = depth.size();
    return t;
  }
  // Depth is cleared to 0, so this counts the pixels whose depth a triangle wrote above 0.
  std::size_t covered() const {
    return static_cast<std::size_t>(std::count_if(depth.begin(), depth.end(), [](float d) { return d > 0; }));
  }
};

// The plate's four vertices at pixels (4, 4), (28, 4), (28, 28), (4, 28), view depth 10.
std::vector<ViewPoint> plate_positions(float z = 10) {
  std::vector<ViewPoint> p;
  for (const auto& [x, y] : {std::pair{4.0f, 4.0f}, std::pair{28.0f, 4.0f}, std::pair{28.0f, 28.0f}, std::pair{4.0f, 28.0f}}) {
    // x and y are multiplied by z, so dividing by z lands on the listed pixel. A negative z puts
    // the plate behind the viewer.
    p.push_back(ViewPoint{x * z, y * z, z});
  }
  return p;
}

struct Draw {
  SoftwareModel model = test::square_model(0, 0, 1, 1, kSkin);
  ModelInstance instance;
  bool inside_view = true;
  ViewMode vision = ViewMode::Normal;
  bool mirrored = false;
  // Every caustics intensity is 255, which makes the caustics factor of the burning colours 1.
  std::vector<std::uint8_t> caustics = std::vector<std::uint8_t>(kCausticsTextureBytes, 255);
  // White vertex colours with w 0, as lighting leaves them when no fog applies.
  std::vector<VertexColour> colours = std::vector<VertexColour>(4, VertexColour{1, 1, 1, 0});
  std::vector<ViewPoint> positions = plate_positions();
  FrameStatistics statistics;

  Canvas run() {
    Canvas canvas;
    const RasterTarget target = canvas.target();
    const ClipPlanes planes = view_clip_planes(kSize, kSize);
    PreparedModel prepared;
    prepared.instance = &instance;
    prepared.model = &model;
    // When inside_view is true the pass may skip clipping. The later tests set it false to force
    // clipping.
    prepared.inside_view = inside_view;
    const ModelTrianglePass pass{target, planes, mirrored, vision, 0.5f, caustics, {1, 1, 1}};
    // The clip scratch and the canvas are made fresh on each run, so nothing carries over between
    // runs of one Draw.
    ClipScratch clip;
    draw_model_triangles(pass, prepared, positions, colours, clip, statistics);
    return canvas;
  }
};

TEST(ModelTriangles, TexturedModelCoversItsPixelsInTheSkin) {
  Draw d;
  const Canvas canvas = d.run();
  EXPECT_GT(canvas.covered(), 500u);
  // Pixel 16, 16 lies inside the plate. The alpha byte is masked off before comparing with the
  // skin texel.
  EXPECT_EQ(canvas.colour[16 * kSize + 16] & 0x00FFFFFFu, kSkin & 0x00FFFFFFu);
  EXPECT_EQ(d.statistics.visible_models, 1u);
  // All four triangles are counted, although only one of each back-to-back pair faces the screen.
  EXPECT_EQ(d.statistics.visible_model_triangles, 4u);
}

TEST(ModelTriangles, MirroredPassSwapsTheFirstTwoVertices) {
  // One triangle, clockwise on the screen: drawn in the main pass, dropped when swapped.
  Draw d;
  d.model.triangles = {{0, 1, 2}};
  EXPECT_GT(d.run().covered(), 0u);
  d.mirrored = true;
  EXPECT_EQ(d.run().covered(), 0u);
  // With the first two indices reversed by hand, the mirrored pass swaps them back to the
  // clockwise order that is drawn.
  d.model.triangles = {{1, 0, 2}};
  EXPECT_GT(d.run().covered(), 0u);
}

TEST(ModelTriangles, ClippingOnlyWhenTheBoxCrossesAPlane) {
  // Wholly inside the view, clipping leaves the triangles as they are.
  Draw clipped;
  clipped.inside_view = false;
  Draw direct;
  EXPECT_EQ(clipped.run().colour, direct.run().colour);
  // A triangle wholly behind the near plane is dropped by clipping but still counted.
  Draw behind;
  behind.inside_view = false;
  behind.positions = plate_positions(-10);
  EXPECT_EQ(behind.run().covered(), 0u);
  // The triangles are counted before clipping drops them.
  EXPECT_EQ(behind.statistics.visible_model_triangles, 4u);
}

TEST(ModelTriangles, FirstPersonModelKeepsItsFootprintAt64TimesTheDepth) {
  Draw plain;
  plain.inside_view = false;
  const Canvas expected = plain.run();
  Draw held;
  held.instance.view_model = 1;
  // The wound level and variant b are set to show that a held model keeps the base skin.
  held.inside_view = true;  // not consulted: always clipped
  held.instance.wound_level = 2;
  held.model.has_skin_variants = true;
  held.model.skin_variant_b = make_sized_mip_texture(MipTextureSize::Size128);  // ignored when held
  const Canvas got = held.run();
  EXPECT_EQ(got.colour, expected.colour);
  // Every pixel's depth is exactly 64 times the plain draw's, and uncovered pixels stay 0 in both.
  for (std::size_t i = 0; i < got.depth.size(); ++i) EXPECT_EQ(got.depth[i], 64 * expected.depth[i]) << i;
}

TEST(ModelTriangles, InfraredDrawsUntexturedWithoutFireButHeldModelsStayTextured) {
  Draw infrared;
  infrared.vision = ViewMode::InfraredVision;
  infrared.instance.burning = 1;
  infrared.colours.assign(4, VertexColour{0.25f, 0.5f, 1.0f, 0});
  const Canvas got = infrared.run();
  Canvas expected;
  const std::vector<ViewPoint> p = plate_positions();
  // The reference uses the vertex colours alone, with no texture coordinates. Only the two
  // triangles facing the screen are drawn, and the burning flag adds no fire in infrared.
  const auto v = [&](int i) { return RasterVertex{p[i].x, p[i].y, p[i].z, 0, 0, 0.25f, 0.5f, 1.0f, 0}; };
  draw_triangle_colour_opaque(expected.target(), v(0), v(1), v(2));
  draw_triangle_colour_opaque(expected.target(), v(0), v(2), v(3));
  EXPECT_EQ(got.colour, expected.colour);

  Draw held;
  held.vision = ViewMode::InfraredVision;
  held.instance.view_model = 1;
  EXPECT_EQ(held.run().colour[16 * kSize + 16] & 0x00FFFFFFu, kSkin & 0x00FFFFFFu);
}

TEST(ModelTriangles, SkinVariantsOnlyOnModelsThatHaveThem) {
  SoftwareModel model = test::square_model(0, 0, 1, 1, kSkin);
  struct Case {
    bool has_variants;
    std::uint8_t wound;
    const SizedMipTexture* want;
  };
  // Wound level 0 picks the base skin, 1 picks variant a, and 2 or more picks variant b. Without
  // has_skin_variants the base skin is always returned. The check compares addresses, so the
  // result must be the model's own member.
  const Case cases[] = {{true, 0, &model.skin},           {true, 1, &model.skin_variant_a},
                        {true, 2, &model.skin_variant_b}, {true, 3, &model.skin_variant_b},
                        {false, 1, &model.skin},          {false, 3, &model.skin}};
  for (const Case& c : cases) {
    model.has_skin_variants = c.has_variants;
    ModelInstance instance;
    instance.wound_level = c.wound;
    EXPECT_EQ(&model_instance_skin(model, instance), c.want) << c.has_variants << " " << int{c.wound};
  }
}

TEST(ModelTriangles, FireColourStops) {
  struct Case {
    float power;
    std::array<float, 3> rgb;
  };
  // Colours are interpolated linearly between the stops. For example 0.05 lies half way to the 0.1
  // stop, giving blue 0.2, and 1.55 lies half way from 1.1 to 2.0. Below 0 the first segment is
  // extrapolated, giving -0.2. At 2.0 and beyond the colour is black.
  const Case cases[] = {
      {0, {0, 0, 0}},          {0.05f, {0, 0, 0.2f}},         {0.1f, {0, 0, 0.4f}},
      {0.6f, {0.5f, 0.3f, 0.1f}}, {1.1f, {0.8f, 0.8f, 0.2f}}, {1.55f, {0.4f, 0.4f, 0.1f}},
      {2.0f, {0, 0, 0}},       {7.0f, {0, 0, 0}},             {-0.05f, {0, 0, -0.2f}},
  };
  for (const Case& c : cases) {
    const std::array<float, 3> got = fire_colour(c.power);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.rgb[i], 1e-6f) << c.power << " channel " << i;
  }
  EXPECT_EQ(fire_colour(0.6f), (std::array<float, 3>{0.5f, 0.3f, 0.1f})) << "exactly the stop";
  EXPECT_EQ(fire_colour(std::numeric_limits<float>::quiet_NaN()), (std::array<float, 3>{0, 0, 0}));
}

// A plate whose normals lie in the x-y plane: the caustics texture counts fully (T = 1 when
// every intensity is 255) and the facing scale is 0.4.
Draw sideways_burning(float strength) {
  Draw d;
  for (ModelVertexNormal& v : d.model.vertices) {
    // A normal of 127 along x with z 0 lies in the x-y plane.
    v.normal_x = 127;
    v.normal_z = 0;
  }
  d.instance.burning = strength;
  return d;
}

TEST(ModelTriangles, BurningColoursFromNormalsCausticsStrengthAndFog) {
  Draw d = sideways_burning(0.75f);  // P = 1 * 0.4 * 2 * 0.75 = 0.6
  std::vector<VertexColour> colours(4, VertexColour{9, 9, 9, 0.5f});
  PreparedModel prepared;
  prepared.instance = &d.instance;
  prepared.model = &d.model;
  // The 9s are replaced and w stays 0.5. Channel c0 takes blue 0.1 of fire_colour(0.6), c1 green
  // 0.3 and c2 red 0.5, each times its entry of {1, 2, 4} and a factor of 0.5.
  apply_burning_colours(prepared, 0.5f, d.caustics, {1, 2, 4}, colours);
  for (const VertexColour& c : colours) {
    EXPECT_EQ(c, (VertexColour{0.1f * 1 * 0.5f, 0.3f * 2 * 0.5f, 0.5f * 4 * 0.5f, 0.5f}));
  }
  // Facing down (z grows downward) gives no fire; facing up the most.
  for (const std::int8_t z : {127, -127}) {
    for (ModelVertexNormal& v : d.model.vertices) {
      v.normal_x = 90;
      v.normal_z = z;
    }
    apply_burning_colours(prepared, 0.5f, d.caustics, {1, 1, 1}, colours);
    if (z > 0) {
      EXPECT_EQ(colours[0], (VertexColour{0, 0, 0, 0.5f}));
    } else {
      EXPECT_GT(colours[0].c2, 0);
    }
  }
  // Dark caustics give no fire.
  std::fill(d.caustics.begin(), d.caustics.end(), 0);
  apply_burning_colours(prepared, 0.5f, d.caustics, {1, 1, 1}, colours);
  EXPECT_EQ(colours[0], (VertexColour{0, 0, 0, 0.5f}));
}

// A plate with no skin draws no textured triangles, yet the burning pass still adds fire. A
// strength of 0, a negative strength or NaN adds nothing, and the model is counted in every case.
TEST(ModelTriangles, BurningPassAddsFireEvenWithoutATexture) {
  struct Case {
    float strength;
    bool fire;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Case& c : {Case{1, true}, Case{0, false}, Case{-1, false}, Case{nan, false}}) {
    Draw d = sideways_burning(c.strength);
    // An empty SizedMipTexture has no size, so the textured draw has nothing to sample.
    d.model.skin = SizedMipTexture{};  // no texture of any size: no textured triangles
    const Canvas canvas = d.run();
    const std::uint32_t pixel = canvas.colour[16 * kSize + 16];
    if (c.fire) {
      // P = 0.8: red 0.62, green 0.5, blue 0.14, added to black.
      EXPECT_GT(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF);
      EXPECT_GT(pixel >> 8 & 0xFF, pixel & 0xFF);
      EXPECT_GT(pixel & 0xFF, 0u);
    } else {
      EXPECT_EQ(pixel, 0u) << c.strength;
    }
    EXPECT_EQ(d.statistics.visible_models, 1u);
  }
}

}  // namespace
}  // namespace vb
