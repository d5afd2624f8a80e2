#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "opengl/display/gl_test_window.h"
#include "opengl/gl_anisotropy.h"
#include "opengl/gl_model.h"
#include "opengl/gl_program.h"
#include "opengl/gl_shader_parts.h"
#include "support/run_program.h"

namespace vb {
namespace {

// Window pixels in, the texture coordinates through to the game's sampling fragment program.
constexpr char kWindowPixelVertexSource[] = R"(#version 330
layout(location = 0) in vec2 v_window_position;
layout(location = 1) in vec2 v_texture_coordinates;
out vec2 f_texture_coordinates;
void main() {
  gl_Position = vec4(v_window_position / vec2(320.0, 240.0) - 1.0, 0.0, 1.0);
  f_texture_coordinates = v_texture_coordinates;
}
)";

// x, y in window pixels of 640 x 480, then u, v.
using Corner = std::array<float, 4>;
using Triangle = std::array<Corner, 3>;

// A textured triangle 20 pixels wide and 0.002 high over a row of pixel centres: its texture
// coordinates change by half the texture within it, which is what an edge-on face of a model
// gives.
constexpr Triangle kSliver = {Corner{290.8f, 240.50192f, 0.0f, 0.0f}, Corner{310.8f, 240.50192f, 1.0f, 0.0f},
                              Corner{301.54f, 240.50392f, 1.0f, 0.5f}};
constexpr Triangle kPlain = {Corner{100.0f, 100.0f, 0.0f, 0.0f}, Corner{300.0f, 100.0f, 1.0f, 0.0f},
                             Corner{200.0f, 300.0f, 1.0f, 0.5f}};

// A 128 x 128 skin of palette stripes, uploaded with mipmaps and filtered as the game's models
// are, under the settings given and the anisotropy limit the back end finds for the driver.
GlTexture model_texture(const Settings& settings) {
  ModelTextureLevel skin;
  skin.width = 128;
  skin.height = 128;
  skin.pixels.resize(128 * 128);
  for (std::size_t i = 0; i < skin.pixels.size(); ++i) skin.pixels[i] = static_cast<std::uint8_t>(i * 7 / 3);
  for (std::size_t i = 0; i < skin.palette.size(); ++i) skin.palette[i] = static_cast<std::uint8_t>(i * 31);
  ConsoleLog log;
  test::CapturedStdout quiet;
  return build_gl_model_texture(skin, settings, query_gl_anisotropy_limit(log));
}

// Reading a pixel back waits until the draw is done.
void draw_and_finish(const Triangle& triangle) {
  glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof triangle, triangle.data());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  std::array<std::uint8_t, 4> pixel{};
  glReadPixels(300, 240, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
}

// Run only as the child of the test below: draws the sliver with the game's model texture set-up
// (trilinear, anisotropy setting 8) and is ended by SIGALRM when the draw does not finish within
// a second. A first, plain triangle with the same state makes the driver build its shaders before
// the clock runs.
TEST(AnisotropicSliverChild, DISABLED_DrawsTheSliver) {
  VB_OPEN_GL_TEST_WINDOW(window, PixelSize{640, 480});
  const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (renderer.find("llvmpipe") == std::string::npos) GTEST_SKIP() << "not llvmpipe: " << renderer;
  Settings settings;
  settings.r_texture_anisotropy = 8;
  settings.r_texture_trilinear_filter = true;
  GlTexture texture = model_texture(settings);
  GlProgram program = build_gl_program(kWindowPixelVertexSource, kSampledTextureFragmentSource);
  glUseProgram(program.program);
  glUniform1i(gl_uniform_location(program, "fu_texture"), 0);
  GLuint vertex_array = 0;
  glGenVertexArrays(1, &vertex_array);
  glBindVertexArray(vertex_array);
  GlBuffer buffer = create_gl_buffer(GL_ARRAY_BUFFER, sizeof(Triangle), GL_DYNAMIC_DRAW);
  set_gl_vertex_attribute(0, 2, GL_FLOAT, false, sizeof(Corner), 0);
  set_gl_vertex_attribute(1, 2, GL_FLOAT, false, sizeof(Corner), 2 * sizeof(float));
  glViewport(0, 0, 640, 480);
  draw_and_finish(kPlain);

  std::puts("sliver draw starts");
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  ::alarm(1);
  draw_and_finish(kSliver);
  ::alarm(0);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  std::printf("sliver drawn in %lld ms\n", static_cast<long long>(took.count()));
  std::fflush(stdout);
  delete_gl_buffer(buffer);
  delete_gl_vertex_array(vertex_array);
  delete_gl_program(program);
  delete_gl_texture(texture);
}

// Under anisotropic filtering llvmpipe keeps a thread busy for minutes on such a sliver while the
// game's main thread waits on it. The draw runs in a process of its own, so that a stall ends in
// a failure after a second rather than holding the suite.
TEST(AnisotropicSliver, ADrawOnLlvmpipeFinishesWithinASecond) {
  const test::ProgramRun run =
      test::run_program({"/proc/self/exe", "--gtest_also_run_disabled_tests",
                         "--gtest_filter=AnisotropicSliverChild.DISABLED_DrawsTheSliver"},
                        ".", test::ProgramLimits{.seconds = 300});
  const std::string report = run.standard_output + run.standard_error;
  if (report.find("[  SKIPPED ]") != std::string::npos) GTEST_SKIP() << report;
  ASSERT_NE(report.find("sliver draw starts"), std::string::npos) << report;
  EXPECT_NE(report.find("sliver drawn in"), std::string::npos) << "the draw stalled\n" << report;
  EXPECT_EQ(run.exit_status, 0) << report;
}

}  // namespace
}  // namespace vb
