/*
 * Checks the world renderer right after construction, on a test window. Every shader program must
 * link without driver notes and offer exactly the uniforms listed in expected_uniforms.
 * Construction without a billboards file must log the failure and still fill its tables. A draw
 * with no map loaded must clear the window and report zero statistics. Each test opens its window
 * before building the renderer, since the constructor makes OpenGL calls and so needs a current
 * context.
 */
#include "opengl/gl_world_renderer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "data/log_lines.h"
#include "opengl/display/gl_test_window.h"
#include "opengl/gl_state.h"

namespace vb {
namespace {

using test::kept_lines;
using ::testing::Contains;
using ::testing::IsEmpty;

// Reads one integer program property; value starts at 0, so a query that writes nothing reads as 0
// and never as GL_TRUE.
GLint program_parameter(GLuint program, GLenum parameter) {
  GLint value = 0;
  glGetProgramiv(program, parameter, &value);
  return value;
}

// The uniforms each program must offer its passes (every one of them is used by its sources).
const std::map<std::string_view, std::set<std::string>>& expected_uniforms() {
  // Keyed by the names gl_world_program_list yields; at() throws for a program missing here, so
  // the test fails instead of skipping that program's check.
  static const std::map<std::string_view, std::set<std::string>> uniforms = {
      {"world", {"vu_matrix", "vu_light_add", "vu_light_scale", "fu_texture"}},
      {"world_mirror", {"vu_matrix", "vu_light_add", "vu_light_scale", "fu_texture", "fu_mirror_alpha"}},
      {"world_water_caustics",
       {"vu_matrix", "vu_light_add", "vu_light_scale", "fu_texture", "fu_caustics_texture", "fu_caustics_layer"}},
      {"dynamic_light", {"vu_matrix", "fu_texture", "fu_light_position", "fu_light_power", "fu_light_color"}},
      {"world_alpha_tested", {"vu_matrix", "vu_light_add", "vu_light_scale", "fu_texture"}},
      {"model",
       {"vu_matrix", "vu_frame_mix", "fu_texture", "fu_light_spherical_harmonics_r", "fu_light_spherical_harmonics_g",
        "fu_light_spherical_harmonics_b"}},
      {"model_layered",
       {"vu_matrix", "vu_frame_mix", "fu_texture", "fu_texture_layer", "fu_light_spherical_harmonics_r",
        "fu_light_spherical_harmonics_g", "fu_light_spherical_harmonics_b"}},
      {"model_effects",
       {"vu_matrix", "vu_frame_mix", "fu_texture", "fu_light_scale", "fu_texture_offset_y", "fu_texture_layer",
        "fu_burning_strength"}},
      {"sky", {"vu_matrix", "vu_light_scale", "fu_texture", "fu_texture_layer", "fu_texture_shift"}},
      {"sky_two_layers", {"vu_matrix", "vu_light_scale", "fu_texture", "fu_texture_layer", "fu_texture_shift"}},
      {"sky_decoration", {"vu_matrix", "fu_texture", "fu_light_scale"}},
      {"world_fog", {"vu_matrix", "vu_light_scale", "fu_texture", "fu_fog_color", "fu_fog_color_additive"}},
      {"color_lines", {"vu_matrix"}},
      {"depth_fog", {"fu_depth_texture", "fu_inverse_projection_matrix", "fu_fog_distance_scale", "fu_fog_color"}},
      {"fog_volume",
       {"vu_matrix", "fu_depth_texture", "fu_box_space_matrix", "fu_box_space_camera_position", "fu_use_box_shaped_fog",
        "fu_fog_color"}},
      {"solid_color", {"fu_color"}},
  };
  return uniforms;
}

struct WorldRendererFixture : ::testing::Test {
  test::GameDirectoryBuilder game;
  std::shared_ptr<SharedSettings> settings = std::make_shared<SharedSettings>();
};

TEST_F(WorldRendererFixture, EveryProgramCompilesAndLinksWithoutNotesAndOffersItsUniforms) {
  // The loose BLIKI.STD gives the constructor a billboards description, so this log lacks the
  // missing-file line that the next test expects.
  game.loose("BLIKI.STD", "blik 1 2 3 4 5 6 7 8 9\n");
  VB_OPEN_GL_TEST_WINDOW(window, PixelSize{64, 48});
  test::TestGameData data(game);
  // Captures standard error across construction; any message written there makes the take() below
  // non-empty.
  test::CapturedStderr notes;
  auto renderer = std::make_unique<GlWorldRenderer>(settings, data.loader, data.log, 1, PixelSize{64, 48});
  EXPECT_THAT(notes.take(), IsEmpty());

  for (const auto& [name, program] : gl_world_program_list(renderer->programs)) {
    SCOPED_TRACE(std::string(name));
    EXPECT_EQ(program_parameter(program->program, GL_LINK_STATUS), GL_TRUE);
    std::set<std::string> names;
    for (const auto& [uniform, location] : program->uniforms) {
      names.insert(uniform);
      EXPECT_GE(location, 0);
    }
    // Compared as whole sets, so a uniform missing from the program and an extra one not listed
    // here both fail.
    EXPECT_EQ(names, expected_uniforms().at(name));
  }
}

TEST_F(WorldRendererFixture, MissingBillboardsAreLoggedAndConstructionGoesOn) {
  VB_OPEN_GL_TEST_WINDOW(window, PixelSize{64, 48});
  test::TestGameData data(game);
  test::CapturedStdout quiet;
  // Viewport 128 x 96 differs from the 64 x 48 window on purpose, to show the renderer keeps the
  // size it is given; the 16 passed here is the anisotropy limit read back below.
  GlWorldRenderer renderer(settings, data.loader, data.log, 16, PixelSize{128, 96});

  EXPECT_THAT(kept_lines(*data.log), Contains("Failed to read billboards description file! Error: not_found!"));
  EXPECT_TRUE(renderer.billboards.empty());
  EXPECT_EQ(renderer.viewport_size, (PixelSize{128, 96}));
  EXPECT_EQ(renderer.current_map_number, 0u);
  EXPECT_NE(renderer.game_params, nullptr);
  EXPECT_NE(renderer.map_list, nullptr);
  EXPECT_NE(renderer.material_table, nullptr);
  EXPECT_EQ(renderer.translucent_mesh.vertex_capacity, 24000u);
  EXPECT_EQ(renderer.translucent_mesh.index_capacity, 36000u);
  EXPECT_EQ(renderer.anisotropy_limit, 16u);
}

TEST_F(WorldRendererFixture, AFrameWithoutMapDataIsTheDarkBrownClearWithZeroStatistics) {
  VB_OPEN_GL_TEST_WINDOW(window, PixelSize{64, 48});
  test::TestGameData data(game);
  test::CapturedStdout quiet;
  GlWorldRenderer renderer(settings, data.loader, data.log, 1, PixelSize{64, 48});
  // The window is cleared white first, so finding the expected colour proves that the renderer's
  // draw cleared the frame itself.
  window->clear(RgbaColour{255, 255, 255, 255});

  FrameDescription frame;
  frame.blend_colour = {255, 0, 0, 255};  // no overlay without map data
  EXPECT_EQ(renderer.draw(frame), FrameStatistics{});

  const RgbaImage shot = window->take_screenshot();
  // Corners (0, 0) and (63, 47) span the whole 64 x 48 window.
  EXPECT_EQ(test::rgb_of(test::pixel_at(shot, 0, 0)), (test::Rgba{32, 16, 8, 0}));
  EXPECT_EQ(test::rgb_of(test::pixel_at(shot, 63, 47)), (test::Rgba{32, 16, 8, 0}));
}

}  // namespace
}  // namespace vb
